// The painter: draws the laid-out elements of a window's document into its DC, on
// screen and on paper: text runs in their fonts with link colours and the selection
// highlight, images with their placeholders, frames, ALT texts and crosses, rules,
// and when printing pictures of the form controls, read from the live controls.
#include <windows.h>

#include <stdint.h>
#include <string.h>

#include <string>

#include "browser/shell/ControlWindow.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "Dither.h"
#include "FontProvider.h"
#include "Form.h"
#include "Image.h"
#include "Layout.h"
#include "Painter.h"
#include "StyleSheet.h"

namespace {

// Painter_DrawDocument walks the element chain by index, moves each element that meets the area
// from document to window coordinates, and hands it to the draw function for its type. One Canvas
// lives for the whole call: it holds the colours, scroll origin and border width the draw
// functions share, and its destructor puts the DC back as it was. The layout must be current
// before the walk, so a pending relayout runs first. Draw functions that change ink or alignment
// go back to the normal ones before returning, because the next element starts from that state.
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kCross = RGB(255, 0, 0);

// Coordinate sums are made in 64 bits and saturated here, so an element far outside the window
// ends at the 32-bit limit instead of wrapping round to a visible position.
int32_t clamp32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Guards row heights and row counts that are used as divisors or loop bounds: 0 or a negative
// value becomes 1.
int32_t at_least_one(int32_t value) { return value < 1 ? 1 : value; }

// Also ends the walk: a next index of -1 fails the range check.
bool valid(const Document* d, int32_t i) { return d->elements && i >= 0 && i < d->elementCount; }

// The element's text in the pool, cut to what the pool holds.
const char* text_of(const Document* d, const Element& e, int32_t* length) {
    *length = 0;
    // An offset equal to poolUsed passes and yields length 0. The returned pointer is not
    // terminated at the run's end, so callers must go by the length.
    if (!d->pool || e.textOffset < 0 || e.textOffset > d->poolUsed) return "";
    // With poolUsed 100, an offset of 90 and a textLength of 20, room is 10 and the run is cut to
    // 10 characters.
    int32_t room = d->poolUsed - e.textOffset;
    *length = e.textLength < room ? e.textLength : room;
    return d->pool + e.textOffset;
}

// Moves all four sides inward. A box narrower than twice the distance comes out inverted (0 to 3
// inset by 2 gives 2 to 1), which cross refuses to draw.
RECT inset(RECT box, int32_t by) {
    box.left = clamp32(static_cast<int64_t>(box.left) + by);
    box.top = clamp32(static_cast<int64_t>(box.top) + by);
    box.right = clamp32(static_cast<int64_t>(box.right) - by);
    box.bottom = clamp32(static_cast<int64_t>(box.bottom) - by);
    return box;
}

// One call's drawing state: the DC, the scroll position, the colours and modes that
// normal text goes back to.
class Canvas {
public:
    // Each setter returns the DC's previous value, which is kept for the destructor. Without a
    // style sheet the border is 0, and frame then draws nothing.
    Canvas(BrowserWindow* window, Document* d, int opaque)
        : window_(window), d_(d), dc_(window->dc), opaque_(opaque) {
        windowText_ = GetSysColor(COLOR_WINDOWTEXT);
        highlight_ = GetSysColor(COLOR_HIGHLIGHT);
        highlightText_ = GetSysColor(COLOR_HIGHLIGHTTEXT);
        background_ = Prefs_WindowColor();
        border_ = d->styleSheet ? d->styleSheet->imageBorder : 0;
        oldText_ = SetTextColor(dc_, windowText_);
        oldMode_ = SetBkMode(dc_, opaque ? OPAQUE : TRANSPARENT);
        // DrawText needs this alignment, and the run and ALT text code passes the top left corner
        // of the text to TextOut.
        oldAlign_ = SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        // Opaque text fills with the page's own colour, so that a selection repaint
        // leaves no white boxes on a grey page.
        oldBack_ = SetBkColor(dc_, background_);
    }
    // The font is put back only if one was selected; otherwise oldFont_ holds no font of the DC's.
    ~Canvas() {
        if (fontChanged_) Font_Select(dc_, oldFont_);
        SetTextColor(dc_, oldText_);
        SetBkMode(dc_, oldMode_);
        SetTextAlign(dc_, oldAlign_);
        SetBkColor(dc_, oldBack_);
    }
    // A copy would restore the DC a second time, so copying is ruled out.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    const Document* document() const { return d_; }
    int32_t border() const { return border_; }
    COLORREF windowText() const { return windowText_; }

    // Document to window coordinates.
    RECT box_of(const Element& e) const {
        RECT box = {x(e.left), y(e.top), x(e.right), y(e.bottom)};
        return box;
    }
    // Subtracts the scroll position: document x 500 with scrollX 120 is window x 380.
    int32_t x(int32_t documentX) const { return clamp32(static_cast<int64_t>(documentX) - window_->scrollX); }
    int32_t y(int32_t documentY) const { return clamp32(static_cast<int64_t>(documentY) - window_->scrollY); }

    // Only the first selection records the font to restore; later ones would return a font of this
    // painter's own. A null variant leaves the current font in place.
    void select_font(FontVariant* variant) {
        if (!variant) return;
        HFONT before = Font_Select(dc_, variant->font);
        if (!fontChanged_) {
            oldFont_ = before;
            fontChanged_ = true;
        }
    }
    // Undoes highlighted() completely: ink, background colour and background mode, the mode being
    // the one asked for by the caller of the painter.
    void normal(COLORREF ink) {
        SetTextColor(dc_, ink);
        SetBkColor(dc_, background_);
        SetBkMode(dc_, opaque_ ? OPAQUE : TRANSPARENT);
    }
    // The mode is opaque even in a transparent call, since the highlight colour shows only where
    // the text background is filled.
    void highlighted() {
        SetTextColor(dc_, highlightText_);
        SetBkColor(dc_, highlight_);
        SetBkMode(dc_, OPAQUE);
    }

private:
    BrowserWindow* window_;
    Document* d_;
    HDC dc_;
    int opaque_;
    int32_t border_;
    COLORREF windowText_, highlight_, highlightText_, background_;
    COLORREF oldText_, oldBack_;
    int oldMode_;
    UINT oldAlign_;
    HFONT oldFont_ = nullptr;
    bool fontChanged_ = false;
};

COLORREF link_colour(const Element& e) {
    return (e.flags & ELEFLAG_VISITED) ? gPrefs.visitedLinkColor : gPrefs.linkColor;
}

// Empty or inverted strips are skipped. FillRect leaves out the right and bottom edges, so strips
// that share a coordinate do not overlap.
void fill(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, HBRUSH brush) {
    RECT part = {left, top, right, bottom};
    if (right > left && bottom > top) FillRect(dc, &part, brush);
}

// A frame `width` pixels wide inside the box.
void frame(HDC dc, const RECT& box, int32_t width, COLORREF colour) {
    // The frame is four filled strips. For a box from 0 to 10 and width 2 they cover 0 to 2 and 8
    // to 10 on each axis; the corners are painted twice in the same solid colour.
    if (width <= 0) return;
    HBRUSH brush = CreateSolidBrush(colour);
    int32_t w = width;
    fill(dc, box.left, box.top, box.right, clamp32(static_cast<int64_t>(box.top) + w), brush);
    fill(dc, box.left, clamp32(static_cast<int64_t>(box.bottom) - w), box.right, box.bottom, brush);
    fill(dc, box.left, box.top, clamp32(static_cast<int64_t>(box.left) + w), box.bottom, brush);
    fill(dc, clamp32(static_cast<int64_t>(box.right) - w), box.top, box.right, box.bottom, brush);
    DeleteObject(brush);
}

// LineTo leaves out its end point, so callers pass an end one pixel beyond the last one wanted.
void line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Corner to corner of the box, with a one-pixel red pen.
void cross(HDC dc, const RECT& box) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    HPEN pen = CreatePen(PS_SOLID, 1, kCross);
    HGDIOBJ old = SelectObject(dc, pen);
    line(dc, box.left, box.top, box.right, box.bottom);
    // Starts at right - 1 and aims at left - 1 because the end point is not drawn: in a box from 0
    // to 10 the line covers (9, 0) to (0, 9), mirroring the first one.
    line(dc, box.right - 1, box.top, box.left - 1, box.bottom);
    // The pen must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void stretch(HDC dc, const RECT& into, const ImageInfo* image, UINT usage) {
    // An image without pixels or display header draws nothing, so callers need not check
    // placeholders first.
    if (!image->pixels || !image->display) return;
    StretchDIBits(dc, into.left, into.top, into.right - into.left, into.bottom - into.top, 0, 0, image->width,
                  image->height, image->pixels, image->display, usage, SRCCOPY);
}

// The text run, in parts when the selection starts or ends inside it.
void draw_run(Canvas& c, const Element& e, int32_t index, bool inside, bool selecting) {
    const Document* d = c.document();
    int32_t length = 0;
    const char* text = text_of(d, e, &length);
    RECT box = c.box_of(e);
    COLORREF ink = (e.flags & ELEFLAG_LINK) ? link_colour(e) : c.windowText();
    // Only the elements holding an end of the selection need splitting; any other run is wholly
    // lit or wholly plain, as the walk's inside flag says.
    bool boundary = index == d->selStartElement || index == d->selEndElement;
    auto part = [&](int32_t from, int32_t to, bool lit) {
        if (to <= from) return;
        if (lit) {
            c.highlighted();
        } else {
            c.normal(ink);
        }
        // The part begins after the measured width of the text before it, so the run's font must
        // already be selected in the DC.
        int32_t before = from > 0 ? Layout_MeasureText(c.dc(), text, from).cx : 0;
        TextOutA(c.dc(), clamp32(static_cast<int64_t>(box.left) + before), box.top, text + from, to - from);
    };
    // While a selection is still being made the whole run is drawn plain, even when it holds a
    // selection end.
    if (selecting || !boundary) {
        part(0, length, !selecting && inside);
    } else {
        // Offsets beyond the run (a stale selection) are cut to its length.
        auto cut = [length](int32_t offset) { return offset < 0 ? 0 : offset > length ? length : offset; };
        bool starts = index == d->selStartElement, ends = index == d->selEndElement;
        // A run holding only the start is lit from there to its end, one holding only the end from
        // 0 up to it. With both, offsets 3 and 7 in a run of 10 give the parts 0-3, 3-7 and 7-10.
        int32_t start = starts ? cut(d->selStartOffset) : 0;
        int32_t end = ends ? cut(d->selEndOffset) : length;
        // An end before the start lights nothing, and the text is still drawn once in full.
        if (end < start) end = start;
        part(0, start, false);
        part(start, end, true);
        part(end, length, false);
    }
    c.normal(c.windowText());
}

void draw_image(Canvas& c, const Element& e, int screen) {
    const ImageInfo* image = e.image;
    if (!image) return;
    HDC dc = c.dc();
    RECT box = c.box_of(e);
    int32_t border = c.border();
    bool framed = (e.flags & (ELEFLAG_LINK | ELEFLAG_USEMAP)) != 0;
    // Linked and mapped images give up the border's width on each side, so the frame does not
    // cover the picture.
    RECT inner = framed ? inset(box, border) : box;
    // A ready image that has lost its display form shows as failed.
    bool ready = Image_IsReady(image) != 0;
    int state = ready && !image->display ? IMAGE_FAILED : image->state;
    if (ready && image->display) {
        if (screen) {
            // A dithered image's colour table holds palette indexes, not RGB values, so it depends
            // on the palette selected in the DC before the walk.
            stretch(dc, inner, image, (state & IMAGE_DITHERED) ? DIB_PAL_COLORS : DIB_RGB_COLORS);
        } else {
            RECT source = {0, 0, image->width, image->height};
            Image_DrawForPrinter(dc, &inner, &source, image);
        }
        if (framed) frame(dc, box, border, link_colour(e));
        return;
    }
    int32_t altLength = 0;
    const char* alt = text_of(c.document(), e, &altLength);
    // ALT text takes precedence over a placeholder. With a border of 2 the text starts 4 pixels in
    // and the cross 3 pixels in, clear of the frame.
    if (altLength > 0) {
        frame(dc, box, border, framed ? link_colour(e) : kBlack);
        c.select_font(StyleSheet_GetFont(c.document()->styleSheet, STYLE_NORMAL, 0));
        c.normal(c.windowText());
        TextOutA(dc, clamp32(static_cast<int64_t>(box.left) + 2 * static_cast<int64_t>(border)),
                 clamp32(static_cast<int64_t>(box.top) + 2 * static_cast<int64_t>(border)), alt, altLength);
        // An image merely not loaded yet is no failure.
        if (!(state & IMAGE_NOT_LOADED)) cross(dc, inset(box, border + 1));
        return;
    }
    // The not-loaded bit is tested first and wins when both bits are set; a state with neither
    // gets the failed picture.
    int which = (state & IMAGE_NOT_LOADED)          ? PLACEHOLDER_NOT_LOADED
                : (state & IMAGE_SECOND_PLACEHOLDER) ? PLACEHOLDER_SECOND
                                                      : PLACEHOLDER_FAILED;
    stretch(dc, inner, &gPlaceholders[which], DIB_RGB_COLORS);
    if (framed) frame(dc, box, border, link_colour(e));
}

void draw_rule(Canvas& c, const Element& e) {
    // Halves the height before scrolling: a rule from 100 to 130 is drawn at document y 115.
    int32_t middle = c.y(clamp32(static_cast<int64_t>(e.top) + (static_cast<int64_t>(e.bottom) - e.top) / 2));
    line(c.dc(), c.x(e.left), middle, c.x(e.right), middle);
}

void draw_text_in(HDC dc, const std::string& text, RECT box, UINT format) {
    if (!text.empty()) DrawTextA(dc, text.data(), static_cast<int>(text.size()), &box, format);
}

// Shapes drawn with the DC's pen and no fill.
class Hollow {
public:
    // The stock brush needs no deletion; the destructor only selects the old brush back.
    explicit Hollow(HDC dc) : dc_(dc), old_(SelectObject(dc, GetStockObject(NULL_BRUSH))) {}
    ~Hollow() { SelectObject(dc_, old_); }
    Hollow(const Hollow&) = delete;
    Hollow& operator=(const Hollow&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

void draw_list(Canvas& c, const Element& e, HWND control, int screen) {
    HDC dc = c.dc();
    RECT box = c.box_of(e);
    int32_t itemHeight = at_least_one(ControlWindow_ItemHeight(control));
    int32_t visible = at_least_one(ControlWindow_Size(control).cy / itemHeight);
    // On paper the live control's row count is kept and the rows are stretched to the box: a
    // control 80 high with items of 16 shows 5 rows, so a box 400 high gets rows of 80.
    int32_t item = screen ? itemHeight : at_least_one((box.bottom - box.top) / visible);
    int32_t bottom = clamp32(static_cast<int64_t>(box.top) + static_cast<int64_t>(visible) * item);
    RECT outline = {box.left, box.top, box.right, bottom};
    Painter_Rectangle(dc, &outline);
    // A strip as wide as a row is high stands for the scroll bar; item text is clipped at its left
    // edge.
    RECT column = {clamp32(static_cast<int64_t>(box.right) - item), box.top, box.right, bottom};
    Painter_Rectangle(dc, &column);
    int32_t top = ControlWindow_TopIndex(control);
    int32_t count = ControlWindow_ItemCount(control);
    SetTextAlign(dc, TA_LEFT | TA_BOTTOM | TA_NOUPDATECP);
    // Starts at the control's own top index, so the picture shows the items scrolled into view.
    // Rows past the last item stay blank.
    for (int32_t k = 0; k < visible && static_cast<int64_t>(top) + k < count; k++) {
        int32_t index = top + k;
        RECT row = {box.left, clamp32(static_cast<int64_t>(box.top) + static_cast<int64_t>(k) * item), column.left,
                    clamp32(static_cast<int64_t>(box.top) + static_cast<int64_t>(k + 1) * item)};
        std::string text = ControlWindow_ItemText(control, index);
        UINT options = ETO_CLIPPED;
        if (ControlWindow_ItemSelected(control, index)) {
            SetTextColor(dc, kWhite);
            SetBkColor(dc, kBlack);
            SetBkMode(dc, OPAQUE);
            // Fills the whole row with the background colour, not just the cells behind the text.
            options |= ETO_OPAQUE;
        } else {
            c.normal(c.windowText());
        }
        ExtTextOutA(dc, clamp32(static_cast<int64_t>(row.left) + item / 8), row.bottom - 1, options, &row, text.data(),
                    static_cast<UINT>(text.size()), nullptr);
    }
    // The rows were aligned by their bottom edge; later text drawing counts on top alignment.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    c.normal(c.windowText());
}

// A form control's picture from the state of its window.
void draw_control(Canvas& c, const Element& e, int screen) {
    HWND control = e.control ? e.control->window : nullptr;
    if (!control) return;
    HDC dc = c.dc();
    RECT box = c.box_of(e);
    int32_t height = box.bottom - box.top;
    // Check boxes and radio buttons use only a square at the left of their box, its side the box's
    // height.
    RECT square = {box.left, box.top, clamp32(static_cast<int64_t>(box.left) + height), box.bottom};
    switch (e.type) {
    case ELE_EDIT:
    case ELE_PASSWORD: {
        Painter_Rectangle(dc, &box);
        std::string text = ControlWindow_Text(control);
        bool password = e.type == ELE_PASSWORD;
        // One asterisk per character replaces the text before anything is drawn.
        if (password) text.assign(text.size(), '*');
        RECT inside = box;
        inside.left = clamp32(static_cast<int64_t>(inside.left) + height / 8);
        // Vertical centring works only with DT_SINGLELINE, so multi-line fields wrap from the top
        // instead. Passwords take the single-line form in either case.
        UINT format = !password && e.control->multiLine ? DT_NOPREFIX | DT_WORDBREAK
                                                         : DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER;
        draw_text_in(dc, text, inside, format);
        break;
    }
    case ELE_CHECKBOX:
        Painter_Rectangle(dc, &square);
        if (ControlWindow_Checked(control)) {
            line(dc, square.left, square.top, square.right, square.bottom);
            line(dc, square.right - 1, square.top, square.left - 1, square.bottom);
        }
        break;
    case ELE_RADIO: {
        {
            // The inner scope puts the old brush back before the dot selects the black one.
            Hollow hollow(dc);
            Ellipse(dc, square.left, square.top, square.right, square.bottom);
        }
        if (ControlWindow_Checked(control)) {
            // For a height of 20 the dot is inset by 4 on each side and is 12 pixels across.
            RECT dot = inset(square, height / 5);
            HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, dot.left, dot.top, dot.right, dot.bottom);
            SelectObject(dc, brush);
        }
        break;
    }
    case ELE_SUBMIT:
    case ELE_RESET: {
        {
            Hollow hollow(dc);
            RoundRect(dc, box.left, box.top, box.right, box.bottom, height / 3, height / 3);
        }
        draw_text_in(dc, ControlWindow_Text(control), box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case ELE_COMBO: {
        int selected = ControlWindow_CurrentSelection(control);
        // A combo box with nothing selected is left out altogether, its outline included.
        if (selected < 0) break;
        Painter_Rectangle(dc, &box);
        // The second rectangle stops one box height short of the right edge, leaving a square
        // there for the drop-down button.
        RECT field = {box.left, box.top, clamp32(static_cast<int64_t>(box.right) - height), box.bottom};
        Painter_Rectangle(dc, &field);
        field.left = clamp32(static_cast<int64_t>(field.left) + height / 8);
        draw_text_in(dc, ControlWindow_ComboItemText(control, selected), field,
                     DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        break;
    }
    case ELE_LIST:
    case ELE_MULTILIST:
        draw_list(c, e, control, screen);
        break;
    case ELE_TEXTAREA:
        Painter_Rectangle(dc, &box);
        draw_text_in(dc, ControlWindow_Text(control), box, DT_NOPREFIX | DT_WORDBREAK);
        break;
    default:
        break;
    }
}

// Comparisons are strict, so an element whose bottom is 100 does not meet an area whose top is
// 100.
bool meets(const Element& e, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return e.left < right && e.right > left && e.top < bottom && e.bottom > top;
}

}  // namespace

void Painter_DrawDocument(BrowserWindow* window, const RECT* area, int drawControls, int32_t first, int32_t last,
                          int opaque, int screen) {
    if (!window || window->loading || !area) return;
    Document* d = window->currentDocument;
    // A document in the middle of a layout is not drawn, since its rectangles are still changing.
    if (!d || d->layoutBusy || !window->dc) return;
    if (d->needsRelayout) {
        Layout_Reformat(window, area);
        DocWin_UpdateScrollRanges(window);
    }
    HDC dc = window->dc;
    Palette_Select(dc);
    Canvas c(window, d, opaque);
    // The area in document coordinates.
    int64_t left = static_cast<int64_t>(area->left) + window->scrollX;
    int64_t top = static_cast<int64_t>(area->top) + window->scrollY;
    int64_t right = static_cast<int64_t>(area->right) + window->scrollX;
    int64_t bottom = static_cast<int64_t>(area->bottom) + window->scrollY;

    bool full = first < 0 && last < 0;
    // A full walk resets the first painted element: 0 at the top of the page, otherwise -1 until
    // the walk meets one. A bounded walk keeps the earlier value.
    if (full) d->firstPainted = window->scrollY == 0 ? 0 : -1;
    bool inside = false;
    // The step count ends the walk after elementCount elements even if the next links form a loop.
    for (int32_t i = first < 0 ? 0 : first, steps = 0; valid(d, i) && steps < d->elementCount;
         i = d->elements[i].next, steps++) {
        const Element& e = d->elements[i];
        // Updated before the area test, so a selection that starts above the area still lights the
        // runs within it. An element holding both ends leaves the flag off and is split by
        // draw_run.
        if (i == d->selStartElement) inside = true;
        if (i == d->selEndElement) inside = false;
        if (meets(e, left, top, right, bottom)) {
            if (d->firstPainted == -1) d->firstPainted = i;
            int bits = e.fontBits;
            if (e.flags & ELEFLAG_LINK) bits |= gPrefs.linkFontBits;
            // The mask keeps the index within the 32 variants: bold (1) from the element and
            // underline (4) from the link preference give slot 5.
            c.select_font(StyleSheet_GetFont(d->styleSheet, e.style, bits & (FONT_VARIANTS - 1)));
            switch (e.type) {
            case ELE_TEXT:
                draw_run(c, e, i, inside, window->selecting != 0);
                break;
            case ELE_IMAGE:
            case ELE_FORMIMAGE:
                draw_image(c, e, screen);
                break;
            case ELE_HR:
                draw_rule(c, e);
                break;
            default:
                if (drawControls) draw_control(c, e, screen);
                break;
            }
        }
        if (i == last && last > 0) break;
    }
    // A repaint that met nothing leaves the top of the page, never an index of none.
    if (d->firstPainted == -1) d->firstPainted = 0;
}

// Outlines with the DC's current pen and leaves the inside untouched. Empty or inverted rectangles
// draw nothing.
void Painter_Rectangle(HDC dc, const RECT* rectangle) {
    if (!dc || !rectangle || rectangle->right <= rectangle->left || rectangle->bottom <= rectangle->top) return;
    Hollow hollow(dc);
    Rectangle(dc, rectangle->left, rectangle->top, rectangle->right, rectangle->bottom);
}
