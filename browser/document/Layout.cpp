// Layout: fills lines from left to right, breaks text runs at blanks (splitting
// elements), places images and controls, applies indentation, list and tab stops,
// vertical space and rules, and aligns each line on its baselines; a long page pumps
// the busy state so that Esc stops it.
#include "Layout.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "browser/shell/ControlWindow.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/Preferences.h"
#include "Dither.h"
#include "FontProvider.h"
#include "Form.h"
#include "generic/shared/HTProgress.h"
#include "Image.h"
#include "StyleSheet.h"

namespace {

const char kReformatting[] = "Reformatting text";
// DT_CALCRECT measures without drawing, and DT_NOPREFIX has an ampersand counted as a character of
// its own instead of as an underline mark, so the width is that of the literal text.
const UINT kDrawTextMeasure = DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;

// How a line goes on after an element.
enum Flow { GOES_ON, ENDS_WITH, ENDS_BEFORE };

// Coordinates are computed wide and kept within what a rectangle holds.
int32_t clamp32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The walks below test each index here before using it, so a next link outside the array, such as
// -1, ends the chain.
bool valid(const Document* d, int32_t i) { return d && d->elements && i >= 0 && i < d->elementCount; }

// A step below 1 would divide by zero.
int32_t step_of(int32_t step) { return step < 1 ? 1 : step; }

// A style number out of range gives null, which fill_line treats as a style that wraps its text
// and collapses its newlines.
const StyleEntry* entry_of(const StyleSheet* sheet, int style) {
    return style >= 0 && style < STYLE_COUNT ? sheet->styles[style] : nullptr;
}

// The element's text in the pool, cut to what the pool holds.
const char* text_of(const Document* d, const Element& e, int32_t* length) {
    *length = 0;
    // An offset equal to poolUsed passes this test and leaves a room of 0, which gives an empty
    // text.
    if (!d->pool || e.textOffset < 0 || e.textOffset > d->poolUsed) return "";
    int32_t room = d->poolUsed - e.textOffset;
    *length = e.textLength < room ? e.textLength : room;
    return d->pool + e.textOffset;
}

// Form controls, by how they stand on the line: alignment, the inset of the window
// from x, and the advance beyond the width (-1: the control gap).
struct ControlRule {
    uint8_t type;
    uint8_t alignment;
    int32_t inset;
    int32_t advance;
};

// For a check box 13 wide at x = 100, the inset puts left at 104 and right at 117, and x goes on
// to 100 + 13 + 8 = 121, so 4 stay free on both sides.
const ControlRule kControls[] = {
    {ELE_EDIT, VALIGN_BOTTOM, 0, -1},     {ELE_PASSWORD, VALIGN_BOTTOM, 0, -1}, {ELE_COMBO, VALIGN_BOTTOM, 0, -1},
    {ELE_TEXTAREA, VALIGN_BOTTOM, 0, -1}, {ELE_LIST, VALIGN_MIDDLE, 0, -1},     {ELE_MULTILIST, VALIGN_MIDDLE, 0, -1},
    {ELE_CHECKBOX, VALIGN_MIDDLE, 4, 8},  {ELE_RADIO, VALIGN_MIDDLE, 4, 8},     {ELE_SUBMIT, VALIGN_MIDDLE, 0, -1},
    {ELE_RESET, VALIGN_MIDDLE, 0, -1},
};

const ControlRule* control_rule(int type) {
    for (const ControlRule& rule : kControls) {
        if (rule.type == type) return &rule;
    }
    return nullptr;
}

bool is_image(int type) { return type == ELE_IMAGE || type == ELE_FORMIMAGE; }

// Text, images and controls that layout places; a control without a window and an
// image element without an image are passed over.
bool takes_part(const Element& e) {
    if (e.type == ELE_TEXT) return true;
    if (is_image(e.type)) return e.image != nullptr;
    return control_rule(e.type) && e.control && e.control->window;
}

// A negative distance moves the element up. The three edges shift together, which keeps its height
// and the place of its baseline within it.
void move_down(Element* e, int64_t by) {
    e->top = clamp32(e->top + by);
    e->bottom = clamp32(e->bottom + by);
    e->baseline = clamp32(e->baseline + by);
}

// Selects the run's font and answers its metrics; a font that cannot be made leaves
// the DC's current one, whose metrics then count.
TEXTMETRICA select_run_font(HDC dc, StyleSheet* sheet, const Element& e) {
    // The chosen font stays selected in the DC, and the measuring of the run that follows depends
    // on that. The mask below keeps the variant in range only while FONT_VARIANTS is a power of
    // two.
    int bits = e.fontBits;
    if (e.flags & ELEFLAG_LINK) bits |= gPrefs.linkFontBits;
    FontVariant* variant = StyleSheet_GetFont(sheet, e.style, bits & (FONT_VARIANTS - 1));
    if (variant) {
        Font_Select(dc, variant->font);
        return variant->metrics;
    }
    TEXTMETRICA current;
    memset(&current, 0, sizeof current);
    Font_GetMetrics(dc, nullptr, &current);
    return current;
}

// The elements of the line from its first to its last.
std::vector<int32_t> line_elements(const Document* d, const LayoutLine* line) {
    // The walk follows the next links, not the array order, because split copies lie at the end of
    // the array. The size test ends it should the links form a circle.
    std::vector<int32_t> found;
    for (int32_t i = line->first; valid(d, i) && static_cast<int32_t>(found.size()) < d->elementCount;
         i = d->elements[i].next) {
        found.push_back(i);
        if (i == line->last) break;
    }
    return found;
}

// Breaking a run that does not fit. Either it is placed, with its (possibly
// shortened) size, or it goes to the next line.
class RunBreaker {
public:
    // The run's font must already be selected in line->dc. The text pointer is used again after a
    // split, so making room for an element must leave the pool where it is.
    RunBreaker(BrowserWindow* window, LayoutLine* line, int32_t index, int64_t x)
        : window_(window), d_(window->currentDocument), line_(line), index_(index), x_(x) {
        text_ = text_of(d_, d_->elements[index], &length_);
        for (int32_t i = 0; i < length_; i++) {
            if (text_[i] == ' ') blanks_.push_back(i);
        }
    }

    // True when placed (size set), false when the run moves to the next line.
    bool place(int32_t onLine, SIZE* size) {
        // In "one two three" the blanks are at 3 and 7. If the text fits through 7, the element
        // keeps the 8 characters "one two " and the copy takes the other 13 - 7 - 1 = 5.
        int32_t fitting = last_fitting_blank();
        if (fitting >= 0) {
            if (fitting == length_ - 1) return true;
            // Only the leading blank fits, so breaking there would gain nothing. The whole run
            // moves down if the line has content; on an empty line it is placed whole and runs
            // over, since a further line would offer no more room.
            if (fitting == 0) return onLine == 0;
            split_after(fitting, size);
            return true;
        }
        if (onLine > 0) return false;
        // On an empty line where even the first word is too wide, cutting after that word lets it
        // alone stick out. The test against length_ - 1 avoids a copy with no text; a run without
        // blanks stays whole.
        if (!blanks_.empty() && blanks_[0] < length_ - 1) split_after(blanks_[0], size);
        return true;
    }

private:
    bool fits_through(int32_t blank) const {
        SIZE size = Layout_MeasureText(line_->dc, text_, blank + 1);
        return x_ + size.cx <= line_->rightLimit;
    }

    // The last blank up to which the run fits, as a scan from the end finds it.
    // Extents grow with the text, so the blanks that fit come first: a galloping
    // search finds the last of them with few measures of short texts.
    int32_t last_fitting_blank() const {
        // Throughout, the blank at fits is known to fit, and fails is either one that does not or
        // the count. With ten blanks of which seven fit, the gallop accepts 1 and 3 and fails at
        // 7; halving then accepts 5 and 6, and blanks_[6] is the answer.
        size_t count = blanks_.size();
        if (count == 0 || !fits_through(blanks_[0])) return -1;
        size_t fits = 0, fails = count, step = 1;
        while (fits + step < count) {
            if (!fits_through(blanks_[fits + step])) {
                fails = fits + step;
                break;
            }
            fits += step;
            step *= 2;
        }
        while (fails - fits > 1) {
            size_t middle = fits + (fails - fits) / 2;
            if (fits_through(blanks_[middle])) {
                fits = middle;
            } else {
                fails = middle;
            }
        }
        return blanks_[fits];
    }

    // The element keeps the text through the blank and the copy after it takes the
    // rest. An array that cannot grow leaves the run whole.
    void split_after(int32_t blank, SIZE* size) {
        int32_t copy = Layout_SplitElement(window_, index_);
        if (copy < 0) return;
        // These references are taken after the split because making room may move the array; any
        // taken earlier could dangle.
        Element& first = d_->elements[index_];
        Element& rest = d_->elements[copy];
        // The rest is worked out from the first element's offset and from length_, the length
        // already cut to the pool, so the two pieces together cover just the text that was
        // measured.
        rest.textOffset = first.textOffset + blank + 1;
        rest.textLength = static_cast<uint16_t>(length_ - blank - 1);
        first.textLength = static_cast<uint16_t>(blank + 1);
        *size = Layout_MeasureText(line_->dc, text_, blank + 1);
    }

    BrowserWindow* window_;
    Document* d_;
    LayoutLine* line_;
    int32_t index_;
    int64_t x_;
    const char* text_;
    int32_t length_;
    std::vector<int32_t> blanks_;
};

// One line; answers 1 when it needs aligning and adds the elements it took.
int fill_line(BrowserWindow* window, LayoutLine* line, int64_t startX, int32_t* taken) {
    Document* d = window ? window->currentDocument : nullptr;
    // These fields start afresh on each call, while spaceGiven and indentLevel carry over, so
    // consecutive lines need the same record. Setting last to first at once lets a caller step on
    // from line->last even when nothing can be filled.
    line->bottom = line->top;
    line->last = line->first;
    line->highestBaseline = -1;
    line->leading = -1;
    line->extraHeight = 0;
    if (!d || !d->styleSheet || !valid(d, line->first)) return 0;
    StyleSheet* sheet = d->styleSheet;
    int64_t x = startX;
    int32_t onLine = 0;
    int result = 0;
    int32_t previous = -1;
    int64_t bottom = line->bottom;
    // Every line with content starts the count of vertical space again.
    auto placed = [&]() {
        onLine++;
        line->spaceGiven = 0;
    };
    auto grow_to = [&](int64_t to) {
        if (to > bottom) bottom = to;
    };
    // The step count ends a circular chain. The element count is read anew on each turn since a
    // split raises it.
    for (int32_t i = line->first, steps = 0; valid(d, i) && steps < d->elementCount; steps++) {
        Element* e = &d->elements[i];
        Flow flow = GOES_ON;
        switch (e->type) {
        case ELE_TEXT: {
            TEXTMETRICA font = select_run_font(line->dc, sheet, *e);
            // Only the first text run of a line sets its leading; -1 remains when the line has no
            // text.
            if (line->leading < 0) line->leading = font.tmExternalLeading;
            int32_t length = 0;
            const char* text = text_of(d, *e, &length);
            SIZE size = Layout_MeasureText(line->dc, text, length);
            const StyleEntry* style = entry_of(sheet, e->style);
            // A run whose style does not wrap is placed whole even beyond the right limit, which
            // can make the page wider than the window.
            if ((!style || style->wrap) && x + size.cx > line->rightLimit) {
                RunBreaker breaker(window, line, i, x);
                if (!breaker.place(onLine, &size)) {
                    flow = ENDS_BEFORE;
                    break;
                }
                e = &d->elements[i];   // the array may have moved
                // The line ends here even if the run stayed whole. A piece that was split off
                // follows in the chain and so opens the next line.
                flow = ENDS_WITH;
            }
            e->left = clamp32(x);
            e->right = clamp32(x + size.cx);
            e->top = line->top;
            e->bottom = clamp32(static_cast<int64_t>(line->top) + size.cy);
            e->baseline = clamp32(static_cast<int64_t>(line->top) + font.tmAscent);
            x += size.cx;
            grow_to(e->bottom);
            // The first run merely sets the baseline. Alignment is needed once a later run has
            // another one, because all runs were placed with their tops on the line's top.
            if (line->highestBaseline >= 0 && e->baseline != line->highestBaseline) result = 1;
            if (e->baseline > line->highestBaseline) line->highestBaseline = e->baseline;
            placed();
            break;
        }
        case ELE_IMAGE:
        case ELE_FORMIMAGE: {
            if (!e->image) break;
            SIZE size = Layout_ImageSize(window, line, e);
            // The border counts on both sides: a 100 by 50 image with a border of 2 takes 104 by
            // 54. Layout_ImageSizesChanged adds the same frame and must agree with this, or it
            // would report unchanged images as changed.
            if (e->flags & (ELEFLAG_LINK | ELEFLAG_USEMAP)) {
                size.cx = clamp32(size.cx + 2 * static_cast<int64_t>(sheet->imageBorder));
                size.cy = clamp32(size.cy + 2 * static_cast<int64_t>(sheet->imageBorder));
            }
            // An image too wide for an empty line is placed anyway. The gap after an image is left
            // out of this test and of its right edge; it only moves x for what follows.
            if (onLine > 0 && x + size.cx > line->rightLimit) {
                flow = ENDS_BEFORE;
                break;
            }
            e->left = clamp32(x);
            e->right = clamp32(x + size.cx);
            e->top = line->top;
            e->bottom = e->baseline = clamp32(static_cast<int64_t>(line->top) + size.cy);
            x += static_cast<int64_t>(size.cx) + sheet->imageGap;
            grow_to(e->bottom);
            result = 1;
            placed();
            break;
        }
        case ELE_VSPACE: {
            if (onLine > 0) line->spaceGiven = 0;
            // Only what exceeds the space already given is added, so requests in a row come to the
            // largest and not to their sum. With a lineUnit of 16, a space of 1 followed by one of
            // 2 gives 16 + 16 = 32.
            int32_t units = e->verticalSpace - line->spaceGiven;
            if (units < 1) break;
            int64_t height = static_cast<int64_t>(units) * sheet->lineUnit;
            bottom += height;
            // The space is also kept apart from bottom because Layout_AlignLine works the bottom
            // out again from the elements' boxes and would otherwise lose it.
            line->extraHeight = clamp32(line->extraHeight + height);
            line->spaceGiven += units;
            flow = ENDS_WITH;
            break;
        }
        case ELE_HR:
            if (onLine > 0) {
                flow = ENDS_BEFORE;
                break;
            }
            e->left = line->leftMargin;
            e->right = line->rightLimit;
            e->top = line->top;
            e->bottom = clamp32(static_cast<int64_t>(line->top) + sheet->ruleHeight);
            bottom = e->bottom;
            flow = ENDS_WITH;
            break;
        case ELE_NEWLINE: {
            if (onLine > 0) {
                flow = ENDS_WITH;
                break;
            }
            const StyleEntry* style = entry_of(sheet, e->style);
            // With nothing placed before it, a newline adds one lineUnit of blank height only
            // where its style is known and does not collapse.
            if (!style || style->collapse) break;
            bottom += sheet->lineUnit;
            if (line->extraHeight < sheet->lineUnit) line->extraHeight = sheet->lineUnit;
            flow = ENDS_WITH;
            break;
        }
        case ELE_BEGINLIST:
        case ELE_INDENT:
            // The line has to end here because its start was fixed from the old level;
            // Layout_Reformat applies the new level when it starts the next line.
            line->indentLevel++;
            flow = ENDS_WITH;
            break;
        case ELE_ENDLIST:
        case ELE_OUTDENT:
        case ELE_ENDITEM:
            // The floor of 0 keeps surplus end marks from pulling lines left of the margin.
            if (line->indentLevel > 0) line->indentLevel--;
            flow = ENDS_WITH;
            break;
        case ELE_BEGINITEM: {
            int64_t step = step_of(sheet->indentStep);
            // With startX 10 and a step of 40, x = 10 goes to 50 and x = 55 to 90. An x already on
            // a stop, such as 50, also moves on, to 90. Raising the level starts the item's
            // further lines one step in, under its text when the marker is narrower than a step.
            x = startX + ((x - startX) / step + 1) * step;
            line->indentLevel++;
            break;
        }
        case ELE_TAB: {
            int64_t step = step_of(sheet->tabWidth);
            x = startX + ((x - startX) / step + 1) * step;
            placed();
            break;
        }
        default: {
            const ControlRule* rule = control_rule(e->type);
            if (!rule || !takes_part(*e)) break;   // form marks, hidden fields, windowless controls
            SIZE size = ControlWindow_Size(e->control->window);
            if (sheet->resolution != SCREEN_DPI) {
                size.cx = StyleSheet_Scale(size.cx, sheet->resolution);
                size.cy = StyleSheet_Scale(size.cy, sheet->resolution);
            }
            if (onLine > 0 && x + size.cx > line->rightLimit) {
                flow = ENDS_BEFORE;
                break;
            }
            e->left = clamp32(x + rule->inset);
            e->right = clamp32(static_cast<int64_t>(e->left) + size.cx);
            e->top = line->top;
            e->bottom = e->baseline = clamp32(static_cast<int64_t>(line->top) + size.cy);
            // Layout_AlignLine reads this alignment later, so it must be set while the line is
            // being filled.
            e->verticalAlignment = rule->alignment;
            x += static_cast<int64_t>(size.cx) + (rule->advance < 0 ? sheet->controlGap : rule->advance);
            grow_to(e->bottom);
            result = 1;
            placed();
            break;
        }
        }
        // The element that did not fit is not counted as taken; it is met again as the first of
        // the next line, where onLine is 0 and it is accepted.
        if (flow == ENDS_BEFORE) {
            // Only an element after others ends the line before itself.
            line->last = previous >= 0 ? previous : i;
            break;
        }
        line->last = i;
        (*taken)++;
        if (flow == ENDS_WITH) break;
        previous = i;
        i = d->elements[i].next;
    }
    line->bottom = clamp32(bottom);
    return result;
}

// Splitting can leave a selection end beyond its shortened element. Offset 10 in a run of 13 that
// was split into 8 and 5 becomes offset 2 in the copy, while offset 8 stays at the end of the
// first piece. Elements other than text are skipped, and if no text follows, the offset is cut to
// the length.
void normalise(const Document* d, int32_t* element, int32_t* offset) {
    if (!valid(d, *element) || *offset < 0) return;
    for (int32_t steps = 0; *offset > d->elements[*element].textLength && steps < d->elementCount; steps++) {
        int32_t next = d->elements[*element].next;
        for (int32_t hops = 0; valid(d, next) && d->elements[next].type != ELE_TEXT && hops < d->elementCount; hops++)
            next = d->elements[next].next;
        if (!valid(d, next) || d->elements[next].type != ELE_TEXT) break;
        *offset -= d->elements[*element].textLength;
        *element = next;
    }
    if (*offset > d->elements[*element].textLength) *offset = d->elements[*element].textLength;
}

int32_t widest(const Document* d) {
    int32_t width = 0;
    int32_t steps = 0;
    for (int32_t i = 0; valid(d, i) && steps < d->elementCount; i = d->elements[i].next, steps++) {
        if (d->elements[i].right > width) width = d->elements[i].right;
    }
    return width;
}

}  // namespace

// Lays out the whole chain from element 0 line by line. It answers -1 with nothing changed when
// the window is loading or has nothing to lay out, and 0 otherwise, even after an interruption.
// Runs split by an earlier pass are not joined again; their pieces simply follow each other on the
// line when there is room.
int Layout_Reformat(BrowserWindow* window, const RECT* client) {
    Document* d = window ? window->currentDocument : nullptr;
    if (!window || !client || window->loading || !d || d->elementCount <= 0 || !d->elements || !d->styleSheet)
        return -1;
    StyleSheet* sheet = d->styleSheet;
    gInterrupted = 0;
    d->layoutBusy = 1;
    Progress_SetAbort(0);
    ProgressFrame frame;
    // The frame lives on this function's stack, so it has to be popped before any return added
    // below.
    ProgressFrame* previous = Progress_Push(&frame, 1, kReformatting, window->window);
    Progress_SetRange(0, 100, 100);

    HDC dc = window->dc;
    if (!dc) dc = Font_GetDC(window->window);
    // The font answered here is put back at the end, before a DC obtained just for this layout is
    // released.
    HFONT font = Font_Select(dc, nullptr);
    LayoutLine line;
    memset(&line, 0, sizeof line);
    line.dc = dc;
    line.leftMargin = sheet->leftMargin;
    // The left margin is kept free on the right as well: a client 640 wide with a margin of 10
    // gives a limit of 630.
    line.rightLimit = clamp32(static_cast<int64_t>(client->right) - client->left - sheet->leftMargin);
    line.top = sheet->topMargin;
    int32_t bottom = line.top;
    int32_t laidOut = 0;
    // A line takes at least one element, so as many lines as elements are enough, and the bound
    // also ends a circular chain.
    for (int32_t index = 0, lines = 0; valid(d, index) && lines < d->elementCount; lines++) {
        line.first = index;
        // At level 2 with a step of 40 and a margin of 10, the line starts at 90.
        int64_t startX = static_cast<int64_t>(step_of(sheet->indentStep)) * line.indentLevel + sheet->leftMargin;
        if (fill_line(window, &line, startX, &laidOut)) Layout_AlignLine(window, &line);
        bottom = line.bottom;
        line.top = clamp32(static_cast<int64_t>(line.bottom) + (line.leading > 0 ? line.leading : 0));
        index = d->elements[line.last].next;
        // Painting from the pump may lay out another window meanwhile; this one keeps
        // only indexes and its own line record across the call.
        if (Progress_Update(static_cast<int32_t>(static_cast<int64_t>(laidOut) * 100 / d->elementCount))) break;
    }

    DocWin_MoveControls(window);
    Font_Select(dc, font);
    if (dc != window->dc) Font_ReleaseDC(window->window, dc);
    d->height = bottom;
    d->needsRelayout = 0;
    // Taken from the right edges and not from the limit, because runs and images that could not be
    // broken may reach beyond it.
    d->width = widest(d);
    Progress_Pop(previous);
    Layout_MarkVisited(d);
    normalise(d, &d->selStartElement, &d->selStartOffset);
    normalise(d, &d->selEndElement, &d->selEndOffset);
    d->layoutBusy = 0;
    gInterrupted = 0;
    return 0;
}

// The caller sets the line's DC, limits, top and first element beforehand, and calls
// Layout_AlignLine when the answer is 1.
int Layout_FillLine(BrowserWindow* window, LayoutLine* line, int32_t startX) {
    int32_t taken = 0;
    return line ? fill_line(window, line, startX, &taken) : 0;
}

// Works on the rectangles fill_line has set. Take text from 0 to 16 and a bottom-aligned image 40
// high with a gap of 2: the image moves to -24, the upper edge becomes -26 and the lower 18.
// Everything then shifts down by 26, and the line ends at 18 + 26 = 44.
void Layout_AlignLine(BrowserWindow* window, LayoutLine* line) {
    Document* d = window ? window->currentDocument : nullptr;
    if (!d || !d->styleSheet || !line) return;
    int32_t gap = d->styleSheet->controlGap;
    std::vector<int32_t> parts;
    for (int32_t i : line_elements(d, line)) {
        if (takes_part(d->elements[i])) parts.push_back(i);
    }
    // Text (alignment 0) stands on the highest baseline; the box it makes is what
    // the others align to.
    int64_t highest = line->highestBaseline;
    bool baselines = false;
    int64_t tallest = 0;
    for (int32_t i : parts) {
        const Element& e = d->elements[i];
        if (e.verticalAlignment == VALIGN_BASELINE) {
            baselines = true;
            if (e.baseline > highest) highest = e.baseline;
        } else if (static_cast<int64_t>(e.bottom) - e.top > tallest) {
            tallest = static_cast<int64_t>(e.bottom) - e.top;
        }
    }
    // Without text the tallest element makes the box; with text this is replaced by the extent of
    // the text alone, however tall the others are.
    int64_t boxTop = line->top, boxBottom = boxTop + tallest;
    if (baselines) {
        boxTop = INT64_MAX;
        boxBottom = INT64_MIN;
        for (int32_t i : parts) {
            Element& e = d->elements[i];
            if (e.verticalAlignment != VALIGN_BASELINE) continue;
            // Runs are only ever lowered, as highest is at least each one's baseline. This must be
            // finished before the others align, since it settles the box they use.
            move_down(&e, highest - e.baseline);
            if (e.top < boxTop) boxTop = e.top;
            if (e.bottom > boxBottom) boxBottom = e.bottom;
        }
    }
    int64_t upper = boxTop, lower = boxBottom;
    for (int32_t i : parts) {
        Element& e = d->elements[i];
        if (e.verticalAlignment == VALIGN_BASELINE) continue;
        int64_t edge;
        if (e.verticalAlignment == VALIGN_TOP) {
            move_down(&e, boxTop - e.top);
            edge = e.top;
        } else {
            if (e.verticalAlignment == VALIGN_MIDDLE) {
                // Half the difference of the summed edges brings the centres together: a control
                // from 0 to 24 beside a box from 0 to 16 moves by (16 - 24) / 2 = -4.
                move_down(&e, (boxBottom + boxTop - e.top - e.bottom) / 2);
            } else {
                move_down(&e, boxBottom - e.bottom);
            }
            edge = static_cast<int64_t>(e.top) - gap;
        }
        if (edge < upper) upper = edge;
        if (static_cast<int64_t>(e.bottom) + gap > lower) lower = static_cast<int64_t>(e.bottom) + gap;
    }
    // Elements taller than the box may now reach above the line, so all parts move together until
    // the upper edge is back on the line's top and the line before is not overlapped.
    if (upper != line->top) {
        for (int32_t i : parts) move_down(&d->elements[i], line->top - upper);
    }
    line->bottom = clamp32(lower + line->extraHeight + line->top - upper);
}

SIZE Layout_ImageSize(BrowserWindow* window, LayoutLine* line, Element* element) {
    SIZE size = {0, 0};
    Document* d = window ? window->currentDocument : nullptr;
    if (!d || !d->styleSheet || !element || !element->image) return size;
    StyleSheet* sheet = d->styleSheet;
    const ImageInfo* image = element->image;
    if (!Image_IsReady(image)) {
        int32_t length = 0;
        const char* alt = text_of(d, *element, &length);
        // Until the image is ready its alternative text decides the size, measured in the plain
        // normal font with two borders of room on each side. The font selected before is then put
        // back.
        if (length > 0) {
            HDC dc = line ? line->dc : nullptr;
            FontVariant* plain = StyleSheet_GetFont(sheet, STYLE_NORMAL, 0);
            HFONT before = plain ? Font_Select(dc, plain->font) : nullptr;
            size = Layout_MeasureText(dc, alt, length);
            if (plain) Font_Select(dc, before);
            size.cx = clamp32(size.cx + 4 * static_cast<int64_t>(sheet->imageBorder));
            size.cy = clamp32(size.cy + 4 * static_cast<int64_t>(sheet->imageBorder));
            return size;
        }
        // The not-loaded bit is tested first and wins if both are set; a state with neither bit
        // takes the failed placeholder.
        int which = (image->state & IMAGE_NOT_LOADED)          ? PLACEHOLDER_NOT_LOADED
                    : (image->state & IMAGE_SECOND_PLACEHOLDER) ? PLACEHOLDER_SECOND
                                                                : PLACEHOLDER_FAILED;
        image = &gPlaceholders[which];
    }
    size.cx = image->width;
    size.cy = image->height;
    if (sheet->resolution != SCREEN_DPI) {
        size.cx = StyleSheet_Scale(size.cx, sheet->resolution);
        size.cy = StyleSheet_Scale(size.cy, sheet->resolution);
    }
    return size;
}

int32_t Layout_SplitElement(BrowserWindow* window, int32_t element) {
    Document* d = window ? window->currentDocument : nullptr;
    // Making room may move the array, so callers must fetch their element pointers again. On -1
    // nothing has been linked in.
    if (!valid(d, element) || !Document_MakeRoom(d)) return -1;
    int32_t copy = d->elementCount++;
    // Copying before relinking hands the old next link to the copy. Both elements still cover the
    // full text afterwards, and dividing it is left to the caller.
    d->elements[copy] = d->elements[element];
    d->elements[element].next = copy;
    if (d->lastElement == element) d->lastElement = copy;
    return copy;
}

SIZE Layout_MeasureText(HDC dc, const char* text, int32_t length) {
    SIZE size = {0, 0};
    if (!text || length <= 0) return size;
    if (gIsWin32s && gWindowsVersion < 4) {
        Font_DrawTextExtent(dc, text, length, kDrawTextMeasure, &size);
    } else {
        Font_TextExtent(dc, nullptr, text, length, &size);
    }
    return size;
}

// The flag is only ever set here, and links that already carry it are not looked up again.
void Layout_MarkVisited(Document* document) {
    if (!document) return;
    int32_t steps = 0;
    for (int32_t i = 0; valid(document, i) && steps < document->elementCount; i = document->elements[i].next, steps++) {
        Element& e = document->elements[i];
        if ((e.flags & ELEFLAG_LINK) && !(e.flags & ELEFLAG_VISITED) && Document_IsLinkVisited(document, &e))
            e.flags |= ELEFLAG_VISITED;
    }
}

// Compares each ready image with the rectangle from the last layout. A linked image that arrives
// as 200 wide with a border of 2 needs 204; if its placeholder was laid out 34 wide, the answer is
// 1.
int Layout_ImageSizesChanged(Document* document) {
    if (!document) return 0;
    int32_t border = document->styleSheet ? document->styleSheet->imageBorder : 0;
    int32_t steps = 0;
    for (int32_t i = 0; valid(document, i) && steps < document->elementCount; i = document->elements[i].next, steps++) {
        const Element& e = document->elements[i];
        if (!is_image(e.type) || !Image_IsReady(e.image)) continue;
        int64_t frame = (e.flags & (ELEFLAG_LINK | ELEFLAG_USEMAP)) ? 2 * static_cast<int64_t>(border) : 0;
        if (static_cast<int64_t>(e.right) - e.left != e.image->width + frame ||
            static_cast<int64_t>(e.bottom) - e.top != e.image->height + frame)
            return 1;
    }
    return 0;
}
