// Text selection without windows: points mapped to text positions, positions
// ordered, the highlight's rectangles and the drag's tests. Coordinates are signed
// 32-bit document pixels, so pages past 65535 px select what is under the pointer.
#include "browser/shell/include/Selection.h"

#include "browser/document/include/FontProvider.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/Preferences.h"

// Maps document points to text positions and back, orders two positions, and turns the document's
// stored selection into client rectangles. A position is an element index with a character offset
// into that run, and width_of does the measuring for all of them, so hits and highlights agree on
// where a character lies. Runs are followed by their next links, not by index, and each walk stops
// after elementCount steps, so a chain that loops still ends. Scrolling enters only in
// Selection_Rectangles; the hit tests compare the point with the element boxes directly.
MouseSelection gMouseSelection;

namespace {

// A negative element means no hit; the hit tests check for it before using their fallback.
const TextPosition kNone = {-1, 0};

bool valid(const Document* d, int32_t i) { return d && i >= 0 && i < d->elementCount; }

bool is_text(const Element& e) { return e.type == ELE_TEXT; }

// Only as much as the pool holds: a damaged run measures short, never past the pool.
int32_t text_length(const Document* d, const Element& e) {
    if (e.textOffset < 0 || e.textOffset > d->poolUsed) return 0;
    int32_t room = d->poolUsed - e.textOffset;
    // With 100 characters in the pool, a run at offset 90 that claims 20 measures as 10.
    return e.textLength < room ? e.textLength : room;
}

int32_t width_of(HDC dc, const Document* d, const Element& e, int32_t length) {
    int32_t whole = text_length(d, e);
    if (length > whole) length = whole;
    if (length <= 0) return 0;
    int bits = e.fontBits;
    // The link font bits can select another variant with other widths, so a link has to be
    // measured with them.
    if (e.flags & ELEFLAG_LINK) bits |= gPrefs.linkFontBits;
    FontVariant* variant = StyleSheet_GetFont(d->styleSheet, e.style, bits & (FONT_VARIANTS - 1));
    SIZE size;
    Font_TextExtent(dc, variant ? variant->font : nullptr, d->pool + e.textOffset, length, &size);
    return size.cx;
}

// The first prefix length in 1..length whose width exceeds limit; length when none.
// Widths grow with the prefix, so halving finds the one the count would.
int32_t first_wider(HDC dc, const Document* d, const Element& e, int32_t length, int32_t limit) {
    int32_t low = 1, high = length;
    // Settles the case where nothing exceeds the limit, so the search below always has an answer
    // between low and high.
    if (length <= 0 || width_of(dc, d, e, length) <= limit) return length;
    while (low < high) {
        // With five characters of 10 px and a limit of 25, middle 3 measures 30 and lowers high to
        // 3, middle 2 measures 20 and raises low to 3, and 3 is returned.
        int32_t middle = low + (high - low) / 2;
        if (width_of(dc, d, e, middle) > limit) high = middle;
        else low = middle + 1;
    }
    return low;
}

// The largest prefix length, from length down to 0, whose width is at most limit.
int32_t last_within(HDC dc, const Document* d, const Element& e, int32_t length, int32_t limit) {
    if (limit < 0) return 0;
    int32_t wider = first_wider(dc, d, e, length, limit);
    // first_wider answers length both when nothing is too wide and when only the whole run is, so
    // the whole is measured again. With five 10 px characters, a limit of 50 gives 5 and a limit
    // of 45 gives 4.
    return wider == length && width_of(dc, d, e, length) <= limit ? length : wider - 1;
}

// The text runs in chain order while visit answers true.
template <typename Visit>
void walk_texts(const Document* d, Visit visit) {
    for (int32_t i = 0, steps = 0; valid(d, i) && steps < d->elementCount; i = d->elements[i].next, steps++)
        if (is_text(d->elements[i]) && !visit(i, d->elements[i])) return;
}

}  // namespace

int32_t Selection_PrefixWidth(HDC dc, const Document* document, int32_t element, int32_t length) {
    return valid(document, element) ? width_of(dc, document, document->elements[element], length) : 0;
}

POINT Selection_PositionPoint(HDC dc, const Document* document, TextPosition position) {
    POINT p = {0, 0};
    if (!valid(document, position.element)) return p;
    const Element& e = document->elements[position.element];
    p.x = e.left + width_of(dc, document, e, position.offset);
    p.y = e.baseline;
    return p;
}

// Passes runs above the point and runs to its left on the same line, and stops at the first run
// that holds the point or lies beyond it. A point between runs therefore selects from the start of
// the next run; one past all the text gives the start of the last run.
TextPosition DocWin_HitTestStart(BrowserWindow* window, const Document* document, POINT point) {
    HDC dc = window ? window->dc : nullptr;
    int32_t last = -1;
    TextPosition hit = kNone;
    walk_texts(document, [&](int32_t i, const Element& e) {
        last = i;
        if (point.y >= e.bottom) return true;
        bool band = point.y >= e.top;
        if (band && point.x >= e.left && point.x < e.right) {
            int32_t n = first_wider(dc, document, e, text_length(document, e), point.x - e.left);
            // The first prefix wider than the distance ends with the character under the point: 25
            // px into 10 px characters gives n = 3, so offset 2.
            hit = TextPosition{i, n > 0 ? n - 1 : 0};
            return false;
        }
        return band && point.x >= e.right;
    });
    if (hit.element >= 0 || last < 0) return hit;
    return TextPosition{last, 0};
}

// Finds where a selection ends, with the offset counting the characters before it. When the walk
// stops at a run below or to the right of the point, the answer is the end of the last run passed,
// or the start of the stopping run if none was passed.
TextPosition DocWin_HitTestEnd(BrowserWindow* window, const Document* document, POINT point) {
    HDC dc = window ? window->dc : nullptr;
    int32_t passed = -1;
    TextPosition hit = kNone;
    walk_texts(document, [&](int32_t i, const Element& e) {
        if (point.y <= e.bottom) {
            if (point.y < e.top || point.x < e.left) {
                // If a run was passed, hit stays empty on purpose and the code after the walk uses
                // that run's end.
                if (passed < 0) hit = TextPosition{i, 0};
                return false;
            }
            if (point.x < e.right) {
                // A character counts once the point reaches its right edge: 25 px into 10 px
                // characters gives 2, 30 px gives 3.
                hit = TextPosition{i, last_within(dc, document, e, text_length(document, e), point.x - e.left)};
                return false;
            }
        }
        passed = i;
        return true;
    });
    if (hit.element >= 0 || passed < 0) return hit;
    return TextPosition{passed, text_length(document, document->elements[passed])};
}

int Selection_Order(const Document* document, TextPosition a, TextPosition b, TextPosition* start,
                    TextPosition* end) {
    int forward;
    if (a.element == b.element) {
        // Equal positions count as forward.
        forward = b.offset >= a.offset;
    } else {
        forward = a.element < b.element;   // when the chain holds neither
        // Whichever element the chain reaches first is the earlier one; in a chain 0, 5, 2 element
        // 5 precedes 2 despite its higher index.
        for (int32_t i = 0, steps = 0; valid(document, i) && steps < document->elementCount;
             i = document->elements[i].next, steps++) {
            if (i == a.element || i == b.element) {
                forward = i == a.element;
                break;
            }
        }
    }
    // a and b are copies, so start and end may point at the caller's own positions.
    if (start) *start = forward ? a : b;
    if (end) *end = forward ? b : a;
    return forward;
}

// Expects the stored start to come before the stored end in the chain, because the walk begins at
// one and stops at the other. The results are in client coordinates, one rectangle for each
// visible run.
void Selection_Rectangles(HDC dc, const Document* document, int32_t scrollX, int32_t scrollY, const RECT* client,
                          std::vector<RECT>* out) {
    if (!out) return;
    out->clear();
    if (!document || !client || !valid(document, document->selStartElement) ||
        !valid(document, document->selEndElement))
        return;
    // Widened to 64 bits before adding, so a large scroll position cannot overflow.
    int64_t visibleLeft = static_cast<int64_t>(client->left) + scrollX;
    int64_t visibleTop = static_cast<int64_t>(client->top) + scrollY;
    int64_t visibleRight = static_cast<int64_t>(client->right) + scrollX;
    int64_t visibleBottom = static_cast<int64_t>(client->bottom) + scrollY;
    for (int32_t i = document->selStartElement, steps = 0; valid(document, i) && steps < document->elementCount;
         i = document->elements[i].next, steps++) {
        const Element& e = document->elements[i];
        // Runs outside the visible area are skipped before any text is measured.
        if (is_text(e) && e.right > visibleLeft && e.left < visibleRight && e.bottom > visibleTop &&
            e.top < visibleBottom) {
            int64_t left = e.left, right = e.right;
            if (i == document->selStartElement && document->selStartOffset > 0)
                left = e.left + width_of(dc, document, e, document->selStartOffset);
            // Start and end may share a run: with left 100, 10 px characters and offsets 2 and 5,
            // the rectangle spans 120 to 150. An end offset of 0 leaves no width, and the test
            // below drops it.
            if (i == document->selEndElement) right = e.left + width_of(dc, document, e, document->selEndOffset);
            left -= scrollX;
            right -= scrollX;
            int64_t top = static_cast<int64_t>(e.top) - scrollY, bottom = static_cast<int64_t>(e.bottom) - scrollY;
            if (left < client->left) left = client->left;
            if (right > client->right) right = client->right;
            if (top < client->top) top = client->top;
            if (bottom > client->bottom) bottom = client->bottom;
            if (left < right && top < bottom) {
                RECT r = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                          static_cast<LONG>(bottom)};
                out->push_back(r);
            }
        }
        // Stands outside the visibility test so that an end scrolled out of view still stops the
        // walk.
        if (i == document->selEndElement) break;
    }
}

int Selection_DragStarts(POINT press, POINT now) {
    int64_t dx = static_cast<int64_t>(now.x) - press.x, dy = static_cast<int64_t>(now.y) - press.y;
    // Compares squares, so no root is needed: 3 px across and 4 px down count as 25.
    return dx * dx + dy * dy >= SELECTION_DRAG_DISTANCE2;
}

void Selection_ClampToClient(const RECT* client, POINT* point, int32_t* dx, int32_t* dy) {
    int32_t moveX = 0, moveY = 0;
    if (client && point) {
        int32_t width = client->right - client->left, height = client->bottom - client->top;
        if (point->x < client->left) {
            point->x = client->left;
            // The step is an eighth of the client size, negative toward the left or top: 800 px
            // wide gives -100 here. Below 8 px it is 0.
            moveX = -width / 8;
        } else if (point->x >= client->right) {
            // right is exclusive, so the last pixel inside is right - 1; an empty client falls
            // back to its left edge.
            point->x = client->right > client->left ? client->right - 1 : client->left;
            moveX = width / 8;
        }
        if (point->y < client->top) {
            point->y = client->top;
            moveY = -height / 8;
        } else if (point->y >= client->bottom) {
            point->y = client->bottom > client->top ? client->bottom - 1 : client->top;
            moveY = height / 8;
        }
    }
    // Written even when client or point is null, so the caller gets zeros rather than stale
    // values.
    if (dx) *dx = moveX;
    if (dy) *dy = moveY;
}

int Selection_BeforeAnchor(const Document* document, TextPosition anchor, int32_t anchorX, POINT point) {
    if (!valid(document, anchor.element)) return 0;
    const Element& e = document->elements[anchor.element];
    if (point.y < e.top) return 1;
    // On the anchor's own line x decides; a point at or below the run's bottom is not before the
    // anchor.
    return point.y < e.bottom && point.x < anchorX;
}
