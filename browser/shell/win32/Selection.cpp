// Text selection's Windows side: the highlight as a region inverted where it
// changed, the painter's repaint of the ranges, scrolling to a point, and the mouse
// with its capture and auto-scroll timer.
#include <windows.h>

#include <vector>

#include "browser/document/include/Painter.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Selection.h"

namespace {

// Turns mouse presses, moves, releases and timer ticks into a selection kept in the Document. A
// press takes the capture and starts a timer; the first move far enough sets an empty selection,
// and later moves and ticks extend it through drag_to. DocWin_SetSelection is where these steps
// meet: it takes the highlighted region before and after the change and inverts the difference.
// gMouseSelection holds the state of the drag between messages.
Document* document_of(BrowserWindow* window) { return window ? window->currentDocument : nullptr; }

bool valid(const Document* d, int32_t i) { return d && i >= 0 && i < d->elementCount; }

// A null document fails the first test, so the second never reads through it.
bool has_selection(const Document* d) { return valid(d, d ? d->selStartElement : -1) && valid(d, d->selEndElement); }

RECT client_of(BrowserWindow* window) {
    RECT client = {0, 0, 0, 0};
    if (window && window->window) GetClientRect(window->window, &client);
    return client;
}

TextPosition start_of(const Document* d) { return TextPosition{d->selStartElement, d->selStartOffset}; }
TextPosition end_of(const Document* d) { return TextPosition{d->selEndElement, d->selEndOffset}; }

// The range's runs again, opaque, with the document's present selection.
void paint_range(BrowserWindow* window, TextPosition first, TextPosition last) {
    if (first.element < 0 || last.element < 0 || !window->window) return;
    RECT client = client_of(window);
    Painter_DrawDocument(window, &client, 0, first.element, last.element, 1, 1);
}

// Inverting twice restores the pixels, so only the difference is inverted. When a selection of
// three lines grows to four, the fourth alone changes; with one region null, the other is inverted
// whole.
void flip(BrowserWindow* window, HRGN before, HRGN now) {
    if (!window->dc) return;
    if (before && now) {
        HRGN changed = CreateRectRgn(0, 0, 0, 0);
        if (changed && CombineRgn(changed, before, now, RGN_XOR) != ERROR) InvertRgn(window->dc, changed);
        if (changed) DeleteObject(changed);
    } else if (before || now) {
        InvertRgn(window->dc, before ? before : now);
    }
}

// The fixed end of the selection: where the drag began.
TextPosition fixed_end(const Document* d) { return d->selForward ? start_of(d) : end_of(d); }

// With scrollY 500, client y 20 is document y 520.
POINT to_document(BrowserWindow* window, POINT client) {
    POINT p = {client.x + window->scrollX, client.y + window->scrollY};
    return p;
}

// A drag step at the client point: the point clamped into the client, the selection
// from its fixed end to the text there, scrolled toward the outside when asked.
void drag_to(BrowserWindow* window, POINT point, int repaint, bool scroll) {
    Document* d = document_of(window);
    if (!has_selection(d)) return;
    RECT client = client_of(window);
    int32_t dx = 0, dy = 0;
    Selection_ClampToClient(&client, &point, &dx, &dy);
    if (!scroll) dx = dy = 0;
    TextPosition anchor = fixed_end(d);
    POINT at = to_document(window, point);
    // Text before the anchor is hit for a start position, other text for an end position. A miss
    // gives an invalid element, which makes DocWin_SetSelection clear the selection.
    TextPosition hit = Selection_BeforeAnchor(d, anchor, gMouseSelection.anchor.x, at)
                           ? DocWin_HitTestStart(window, d, at)
                           : DocWin_HitTestEnd(window, d, at);
    DocWin_SetSelection(window, anchor, hit, repaint, dx, dy);
}

}  // namespace

// The region is in client coordinates and belongs to the caller, who deletes it. Null means no
// selection, no window or no region from GDI.
HRGN DocWin_SelectionRegion(BrowserWindow* window) {
    Document* d = document_of(window);
    if (!has_selection(d) || !window->window) return nullptr;
    RECT client = client_of(window);
    std::vector<RECT> rectangles;
    Selection_Rectangles(window->dc, d, window->scrollX, window->scrollY, &client, &rectangles);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region) return nullptr;
    for (const RECT& r : rectangles) {
        HRGN one = CreateRectRgnIndirect(&r);
        if (!one) continue;
        CombineRgn(region, region, one, RGN_OR);
        DeleteObject(one);
    }
    return region;
}

void DocWin_SetSelection(BrowserWindow* window, TextPosition a, TextPosition b, int repaint, int dx, int dy) {
    Document* d = document_of(window);
    if (!d || !window->window) return;
    TextPosition oldStart = start_of(d), oldEnd = end_of(d);
    // Taken before the scroll and before the new ends are stored, since it is worked out from
    // both.
    HRGN before = DocWin_SelectionRegion(window);
    if (dx || dy) {
        int32_t x = window->scrollX, y = window->scrollY;
        DocWin_ScrollTo(window, x + dx, y + dy);
        int32_t movedX = window->scrollX - x, movedY = window->scrollY - y;
        if (before && (movedX || movedY)) {
            // ScrollWindow moved the inverted pixels along, so the region follows. Scrolling 40
            // down in a client 400 high shifts it up by 40 and keeps rows 0 to 359.
            OffsetRgn(before, -movedX, -movedY);
            // What scrolled in was painted afresh, without the inversion.
            RECT client = client_of(window);
            RECT kept = client;
            OffsetRect(&kept, -movedX, -movedY);
            IntersectRect(&kept, &kept, &client);
            HRGN keep = CreateRectRgnIndirect(&kept);
            if (keep) {
                CombineRgn(before, before, keep, RGN_AND);
                DeleteObject(keep);
            }
        }
    }
    if (!valid(d, a.element) || !valid(d, b.element)) {
        if (before) {
            // The clearing repaints the range; the inversion must not stay under it.
            if (window->selecting) flip(window, before, nullptr);
            DeleteObject(before);
        }
        DocWin_ClearSelection(window);
        return;
    }
    TextPosition start, end;
    // Sorts the two ends into document order. selForward records which of them was a, so that
    // fixed_end can find it again at the next step.
    d->selForward = Selection_Order(d, a, b, &start, &end);
    d->selStartElement = start.element;
    d->selStartOffset = start.offset;
    d->selEndElement = end.element;
    d->selEndOffset = end.offset;
    HRGN now = DocWin_SelectionRegion(window);
    flip(window, before, now);
    if (before) DeleteObject(before);
    if (now) DeleteObject(now);
    if (repaint) {
        // The document already holds the new selection, so painting the old range removes the
        // highlight from text that left it.
        paint_range(window, oldStart, oldEnd);
        paint_range(window, start, end);
    }
}

void DocWin_ClearSelection(BrowserWindow* window) {
    Document* d = document_of(window);
    if (!d || d->selStartElement < 0 || d->selEndElement < 0) return;
    TextPosition oldStart = start_of(d), oldEnd = end_of(d);
    // Cleared before painting, so that the old range is drawn unselected; its ends were saved
    // above for that.
    d->selStartElement = d->selEndElement = -1;
    d->selStartOffset = d->selEndOffset = 0;
    if (window->window) paint_range(window, oldStart, oldEnd);
}

// Limits the target to the document's range: at 980 with a maximum of 1000, a request for 1020
// moves by 20. DocWin_SetSelection therefore reads the scroll position back to learn the real
// distance.
void DocWin_ScrollTo(BrowserWindow* window, int32_t x, int32_t y) {
    Document* d = document_of(window);
    if (!d || !window->window) return;
    x = x < 0 ? 0 : x > d->scrollMaxX ? d->scrollMaxX : x;
    y = y < 0 ? 0 : y > d->scrollMaxY ? d->scrollMaxY : y;
    int32_t movedX = x - window->scrollX, movedY = y - window->scrollY;
    if (!movedX && !movedY) return;
    window->scrollX = x;
    window->scrollY = y;
    ScrollWindow(window->window, -movedX, -movedY, nullptr, nullptr);
    if (movedX) SetScrollPos(window->window, SB_HORZ, x, TRUE);
    // The vertical bar counts in units: y 120 with a unit of 12 is position 10. A unit of 0 counts
    // as 1.
    if (movedY) SetScrollPos(window->window, SB_VERT, y / (d->scrollUnitY > 0 ? d->scrollUnitY : 1), TRUE);
    // Paints the uncovered strip now, because DocWin_SetSelection inverts right afterwards and
    // expects fresh pixels there.
    UpdateWindow(window->window);
}

void DocWin_OnLButtonDown(BrowserWindow* window, POINT point, int shift) {
    if (!window || !window->window) return;
    // With the capture, moves and the release arrive even when the mouse is outside the window.
    SetCapture(window->window);
    window->selecting = 1;
    gMouseSelection.buttonDown = 1;
    gMouseSelection.last = point;
    SetTimer(window->window, SELECTION_TIMER, SELECTION_TIMER_MS, nullptr);
    Document* d = document_of(window);
    if (shift && has_selection(d)) {
        gMouseSelection.dragging = 1;
        // Shift continues the existing selection, so the anchor is its fixed end and not the point
        // pressed.
        gMouseSelection.anchor = Selection_PositionPoint(window->dc, d, fixed_end(d));
    } else {
        // In document coordinates, so that the drag's direction holds when scrolled sideways.
        gMouseSelection.dragging = 0;
        gMouseSelection.anchor = to_document(window, point);
    }
}

void DocWin_OnSelectionMove(BrowserWindow* window, POINT point) {
    if (!window || !gMouseSelection.buttonDown) return;
    gMouseSelection.last = point;
    if (gMouseSelection.dragging) {
        drag_to(window, point, 0, true);
        return;
    }
    POINT at = to_document(window, point);
    if (!Selection_DragStarts(gMouseSelection.anchor, at)) return;
    gMouseSelection.dragging = 1;
    Document* d = document_of(window);
    TextPosition p = DocWin_HitTestEnd(window, d, at);
    // The empty selection gives drag_to a fixed end to extend. If no text was hit, later moves
    // find no selection and do nothing.
    if (p.element >= 0) DocWin_SetSelection(window, p, p, 1, 0, 0);
}

// Returns 0 for a plain click and 1 when the release ended a drag or belongs to no press here.
int DocWin_OnSelectionEnd(BrowserWindow* window, POINT point) {
    // A release without a press here (it began in another window) is no click.
    if (!window || !gMouseSelection.buttonDown) return 1;
    ReleaseCapture();
    window->selecting = 0;
    if (window->window) KillTimer(window->window, SELECTION_TIMER);
    gMouseSelection.buttonDown = 0;
    if (!gMouseSelection.dragging) return 0;
    gMouseSelection.dragging = 0;
    drag_to(window, point, 1, false);
    return 1;
}

// Repeats the last move while the mouse rests outside the client, so that scrolling and selecting
// go on. Inside, real moves are enough. A tick without a pressed button stops the timer.
void DocWin_OnTimer(BrowserWindow* window, UINT timer) {
    if (!window || timer != SELECTION_TIMER) return;
    if (!gMouseSelection.buttonDown) {
        if (window->window) KillTimer(window->window, SELECTION_TIMER);
        return;
    }
    RECT client = client_of(window);
    if (PtInRect(&client, gMouseSelection.last)) return;
    DocWin_OnSelectionMove(window, gMouseSelection.last);
}
