// The document window's arithmetic and walks without windows: scroll ranges and
// steps, what a click on the page follows, and the form controls' Tab and Enter.
#include "browser/shell/include/DocWin.h"

#include <stdio.h>
#include <string.h>

#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/StyleSheet.h"
#include "generic/shared/HTAlloc.h"

namespace {

// Answers questions about a laid-out document by walking its elements along their next links, and
// does the arithmetic of the scroll bars. Elements are named by index, with -1 for none, and a
// form control takes part in Tab and Enter when its record carries a window. DocWin_ScrollMaxima
// yields the unit that DocWin_ScrollTarget needs to turn a thumb position back into a document
// position. Of the document only elementUnderMouse is changed, by DocWin_StatusText, which
// remembers there which link or map the status line describes.
enum {
    SCROLL_RANGE_MAX = 32767,
    // Counting from 0 gives these the values of the Windows SB_ scroll codes, from 0 for LINEUP to
    // 7 for BOTTOM, so their order must stay.
    CODE_LINEUP = 0, CODE_LINEDOWN, CODE_PAGEUP, CODE_PAGEDOWN, CODE_THUMBPOSITION, CODE_THUMBTRACK, CODE_TOP,
    CODE_BOTTOM
};

bool valid(const Document* d, int32_t i) { return d && i >= 0 && i < d->elementCount; }

// Takes 64 bits so that callers can add and multiply 32-bit sizes first and cut the result to
// 0..maximum afterwards.
int32_t clamp(int64_t value, int32_t maximum) {
    return value < 0 ? 0 : value > maximum ? maximum : static_cast<int32_t>(value);
}

bool holds(const Element& e, POINT p) { return DocWin_Holds(&e, p) != 0; }

std::string pool_text(const Document* d, int32_t offset, int32_t length) { return DocWin_PoolText(d, offset, length); }

int32_t border_of(const Document* d) { return d->styleSheet ? d->styleSheet->imageBorder : 0; }

bool has_window(const Element& e) { return e.control && e.control->window; }

// Expects a valid index. An element without a control record gives -1, which walk_start turns into
// the start of the chain.
int32_t form_of(const Document* d, int32_t element) {
    const Element& e = d->elements[element];
    return e.control ? e.control->formStart : -1;
}

// The walk's first element: the form's start, or the chain's start outside a form.
int32_t walk_start(const Document* d, int32_t form) { return valid(d, form) ? form : 0; }

template <typename Visit>
void walk(const Document* d, int32_t from, Visit visit) {
    // The step count ends the walk after elementCount elements, so next links that form a loop
    // cannot hold it forever. An index out of range, such as -1, ends it at once.
    for (int32_t i = from, steps = 0; valid(d, i) && steps < d->elementCount; i = d->elements[i].next, steps++)
        if (!visit(i)) return;
}

}  // namespace

std::string DocWin_PoolText(const Document* document, int32_t offset, int32_t length) {
    if (!document || !document->pool || offset < 0 || length <= 0 || offset > document->poolUsed) return std::string();
    // Compared by subtraction, since offset + length could overflow. With 100 bytes used, offset
    // 90 and length 20 give the last 10 bytes.
    if (length > document->poolUsed - offset) length = document->poolUsed - offset;
    return std::string(document->pool + offset, static_cast<size_t>(length));
}

// The right and bottom edges lie outside, so a point where two boxes adjoin belongs to one of them
// only.
int DocWin_Holds(const Element* e, POINT p) {
    return e && p.x >= e->left && p.x < e->right && p.y >= e->top && p.y < e->bottom;
}

std::string DocWin_Address(const Document* document) {
    std::string address;
    if (!document || !document->anchor) return address;
    if (char* full = HTAnchor_fullAddress(HTAnchor_ofDocument(document->anchor))) {
        address = full;
        HT_Free(full);
    }
    return address;
}

// Returns 1 when the status line has to change to *text, and 0 when it can stay. The first element
// holding the point decides, even if it is neither link nor map, whereas DocWin_ClickTarget passes
// over such elements.
int DocWin_StatusText(Document* document, POINT point, std::string* text) {
    if (!document || document->elementCount <= 0 || !text) return 0;
    int32_t hit = -1;
    walk(document, valid(document, document->firstPainted) ? document->firstPainted : 0, [&](int32_t i) {
        if (!holds(document->elements[i], point)) return true;
        hit = i;
        return false;
    });
    if (hit >= 0) {
        const Element& e = document->elements[hit];
        if (e.flags & ELEFLAG_USEMAP) {
            // Every move over a map: its areas differ under the pointer.
            document->elementUnderMouse = hit;
            if (!Image_IsReady(e.image)) {
                *text = "Link: (Image map)";
                return 1;
            }
            int32_t border = border_of(document);
            const char* area = ImageMap_HitTest(e.map, point.x - e.left + border, point.y - e.top + border);
            *text = area ? std::string("Link: ") + area : "(No Link)";
            return 1;
        }
        // Still over the same link: *text is left unwritten.
        if (hit == document->elementUnderMouse) return 0;
        if (e.flags & ELEFLAG_LINK) {
            document->elementUnderMouse = hit;
            *text = "Link: " + pool_text(document, e.hrefOffset, e.hrefLength);
            return 1;
        }
    }
    // Reached over nothing, or over an element that is neither link nor map. Only the first move
    // after leaving a link or map reports a change.
    int changed = document->elementUnderMouse != -1;
    document->elementUnderMouse = -1;
    text->clear();
    return changed;
}

void DocWin_ScrollMaxima(const Document* document, const RECT* client, int32_t* maxX, int32_t* maxY,
                         int32_t* unitY) {
    int64_t margin = document && document->styleSheet ? document->styleSheet->topMargin : 0;
    int64_t height = document ? document->height : 0, width = document ? document->width : 0;
    // The top margin lengthens only the vertical way. A document 1000 high with margin 10 in a
    // client area 400 high can scroll by 610; one that fits gives a negative value, which becomes
    // 0.
    int64_t y = client ? height + client->top + margin - client->bottom : 0;
    int64_t x = client ? width + client->left - client->right : 0;
    int32_t vertical = clamp(y, INT32_MAX), horizontal = clamp(x, INT32_MAX);
    // Rounded up, so that maxY divided by the unit fits the scroll range: 100000 gives 3 and a
    // remainder, hence unit 4 and thumb positions up to 25000.
    int32_t unit = vertical / SCROLL_RANGE_MAX + (vertical % SCROLL_RANGE_MAX ? 1 : 0);
    if (maxX) *maxX = horizontal;
    if (maxY) *maxY = vertical;
    if (unitY) *unitY = unit < 1 ? 1 : unit;
}

int32_t DocWin_ScrollTarget(int code, int32_t thumb, int32_t position, int32_t maximum, int32_t clientSize,
                            int32_t unit) {
    // A line is an eighth of the view and a page is the rest, so paging keeps an eighth of the old
    // view in sight: client size 399 gives 50 and 350.
    int64_t line = (static_cast<int64_t>(clientSize) + 1) >> 3;
    int64_t page = static_cast<int64_t>(clientSize) + 1 - line;
    int64_t at = position;
    switch (code) {
    case CODE_LINEUP: at -= line; break;
    case CODE_LINEDOWN: at += line; break;
    case CODE_PAGEUP: at -= page; break;
    case CODE_PAGEDOWN: at += page; break;
    case CODE_THUMBPOSITION:
    // The thumb counts in units: 25000 with unit 4 is 100000. A rounded-up unit can overshoot the
    // maximum, which the final clamp catches.
    case CODE_THUMBTRACK: at = static_cast<int64_t>(thumb) * (unit > 0 ? unit : 1); break;
    case CODE_TOP: at = 0; break;
    case CODE_BOTTOM: at = maximum; break;
    default: break;
    }
    return clamp(at, maximum < 0 ? 0 : maximum);
}

DocWinClick DocWin_ClickTarget(const Document* document, POINT point) {
    DocWinClick click = {CLICK_NONE, -1, std::string()};
    if (!document) return click;
    walk(document, 0, [&](int32_t i) {
        const Element& e = document->elements[i];
        if (!(e.flags & (ELEFLAG_LINK | ELEFLAG_ISMAP | ELEFLAG_USEMAP)) || !holds(e, point)) return true;
        click.element = i;
        return false;
    });
    if (click.element < 0) return click;
    const Element& e = document->elements[click.element];
    // A form image is reported by element and kind alone, with an empty address.
    if (e.type == ELE_FORMIMAGE) {
        click.kind = CLICK_FORM_IMAGE;
        return click;
    }
    int32_t border = border_of(document);
    // Relative to the element's corner, plus the border: point (110, 55) on an element at (100,
    // 50) with border 2 gives (12, 7).
    int64_t x = static_cast<int64_t>(point.x) - e.left + border, y = static_cast<int64_t>(point.y) - e.top + border;
    click.address = pool_text(document, e.hrefOffset, (e.flags & ELEFLAG_LINK) ? e.hrefLength : 0);
    click.kind = CLICK_ADDRESS;
    if (e.flags & (ELEFLAG_USEMAP | ELEFLAG_ISMAP)) {
        if (!Image_IsReady(e.image)) {
            click.kind = CLICK_NOT_READY;
            return click;
        }
    }
    if (e.flags & ELEFLAG_USEMAP) {
        const char* area = ImageMap_HitTest(e.map, static_cast<int32_t>(x), static_cast<int32_t>(y));
        if (!area) {
            click.kind = CLICK_NO_AREA;
            click.address.clear();
            return click;
        }
        click.address = area;
    }
    // Done after the area lookup, so an element with both map flags gets the coordinates appended
    // to the area's address, as in "?12,7".
    if (e.flags & ELEFLAG_ISMAP) {
        char suffix[32];
        snprintf(suffix, sizeof suffix, "?%lld,%lld", static_cast<long long>(x), static_cast<long long>(y));
        click.address += suffix;
    }
    return click;
}

// Forward takes the next control with a window, to the end of the chain, then wraps to the form's
// start. Backward takes the last one before the element, then wraps to the last one before the
// form's end. With controls 3, 5 and 8 in a form, back from 5 gives 3 and back from 3 gives 8. A
// lone control finds itself.
int32_t DocWin_NextControl(const Document* document, int32_t element, int back) {
    if (!valid(document, element)) return -1;
    int32_t form = form_of(document, element), found = -1;
    if (!back) {
        walk(document, document->elements[element].next, [&](int32_t i) {
            if (!has_window(document->elements[i])) return true;
            found = i;
            return false;
        });
        if (found >= 0) return found;
        walk(document, walk_start(document, form), [&](int32_t i) {
            if (!has_window(document->elements[i])) return true;
            found = i;
            return false;
        });
        return found;
    }
    walk(document, walk_start(document, form), [&](int32_t i) {
        if (i == element) return false;
        if (has_window(document->elements[i])) found = i;
        return true;
    });
    if (found >= 0) return found;
    walk(document, walk_start(document, form), [&](int32_t i) {
        if (document->elements[i].type == ELE_ENDFORM) return false;
        if (has_window(document->elements[i])) found = i;
        return true;
    });
    return found;
}

// Counts the form's controls that have a window or are form images, stopping at 2: the result
// tells none, one and several apart, not the exact number.
int DocWin_EnterCount(const Document* document, int32_t element) {
    if (!valid(document, element)) return 0;
    int32_t form = form_of(document, element);
    if (!valid(document, form)) return 0;
    int count = 0;
    walk(document, form, [&](int32_t i) {
        const Element& e = document->elements[i];
        if (e.type == ELE_ENDFORM) return false;
        if (has_window(e) || e.type == ELE_FORMIMAGE) count++;
        return count < 2;
    });
    return count;
}

int DocWin_SameRadioGroup(const Document* document, int32_t radio, int32_t other) {
    if (!valid(document, radio) || !valid(document, other)) return 0;
    const Element& a = document->elements[radio];
    const Element& b = document->elements[other];
    if (a.type != ELE_RADIO || b.type != ELE_RADIO || form_of(document, radio) != form_of(document, other)) return 0;
    // Equal names group the buttons, and so do two empty names in the same form.
    return a.nameLength == b.nameLength &&
           pool_text(document, a.nameOffset, a.nameLength) == pool_text(document, b.nameOffset, b.nameLength);
}
