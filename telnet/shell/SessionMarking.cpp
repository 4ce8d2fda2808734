// The bar decision, the view's scroll steps, the marking steps and the copied text.
#include "SessionMarking.h"

#include "telnet/engine/ScreenGrid.h"

namespace {
// Decides scroll bars, moves the view and tracks a mouse mark by changing the session record and
// returning what the window must do. GetScrollGeometry feeds DecideScrollBars, which sets the view
// and scroll positions that the scroll, marking and copy steps then rely on. Mark positions are
// client pixels relative to the current view, so SessionScrollApply shifts a shown mark when the
// view moves, and CopyRange adds the view's origin to get grid cells. The start is the left or top
// edge of the pressed cell, while the end is the right or bottom edge of the cell under the mouse.
int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
// At most `high`, then at least 0: a captured mouse reports negative positions.
int Limit(int v, int high) {
    // The upper limit goes first so that a negative one still gives 0: Limit(3, -5) is 0, where
    // Clamp(3, 0, -5) would be -5.
    const int m = v > high ? high : v;
    return m < 0 ? 0 : m;
}
// Keeps cell sizes usable as divisors when the record holds 0.
int AtLeastOne(int v) { return v > 0 ? v : 1; }

// SB_LINEUP .. SB_THUMBTRACK.
enum { LINE_UP = 0, LINE_DOWN = 1, PAGE_UP = 2, PAGE_DOWN = 3, THUMB_POSITION = 4, THUMB_TRACK = 5 };

// True when the end lies one cell past the start both ways, so the mark covers just the pressed
// cell.
bool IsFirstCell(const SessionRecord& r, int endX, int endY) {
    return endX == r.MarkStartX + AtLeastOne(r.CellWidth) && endY == r.MarkStartY + AtLeastOne(r.CellHeight);
}

void Invert(MarkActions& a, const TnRect& rect) {
    if (a.InvertCount < 3)
        a.Invert[a.InvertCount++] = rect;
}

void Post(MarkActions& a, bool vertical, int code) {
    if (a.PostCount < 2)
        a.Posts[a.PostCount++] = {vertical, code};
}

// Auto-scroll along one axis: towards an edge the end has reached, only while the mouse
// keeps going that way and the window has that bar.
void AutoScroll(MarkActions& a, bool vertical, int end, int shownEnd, int last, int now, int low, int high, int cell,
                bool hasBar) {
    if (!hasBar)
        return;
    // With 8-pixel cells and low 0, moving from x 20 to x 5 takes the end from 24 to 8. That is
    // within one cell of the edge and smaller than the shown end, so a line up is posted.
    if (end <= low + cell && end < shownEnd && last >= now)
        Post(a, vertical, LINE_UP);
    else if (end >= high - cell && end > shownEnd && last <= now)
        Post(a, vertical, LINE_DOWN);
}
// One bar is needed when the grid does not fit beside the other bar; a new bar can make
// the other one needed too.
void CheckBar(ScrollGeometry& g, bool vertical) {
    bool& needed = vertical ? g.VerticalNeeded : g.HorizontalNeeded;
    const bool other = vertical ? g.HorizontalNeeded : g.VerticalNeeded;
    int room = vertical ? g.Client.bottom - g.Client.top + 1 : g.Client.right - g.Client.left + 1;
    if (other)
        room -= vertical ? g.HorizontalBarHeight : g.VerticalBarWidth;
    // For 80 x 24 cells of 8 x 16 pixels in a 640 x 380 area, 380 < 384 needs the vertical bar. A
    // 17-pixel bar then leaves 623 < 640, so the horizontal one is needed too. The nested check
    // finds the other flag already set and goes no deeper.
    if (room < (vertical ? g.Rows * g.CellHeight : g.Columns * g.CellWidth)) {
        needed = true;
        if (!other)
            CheckBar(g, !vertical);
    }
}
}  // namespace

ScrollGeometry GetScrollGeometry(const SessionRecord& record, const TnRect& client, const ScrollBarReport& vertical,
                                 const ScrollBarReport& horizontal, int verticalBarWidth, int horizontalBarHeight) {
    ScrollGeometry g = {};
    g.Columns = record.Columns;
    g.Rows = record.Rows;
    g.CellWidth = AtLeastOne(record.CellWidth);
    g.CellHeight = AtLeastOne(record.CellHeight);
    g.VerticalBarWidth = verticalBarWidth;
    g.HorizontalBarHeight = horizontalBarHeight;
    // A bar without its property counts as none, whatever range the window keeps.
    g.VerticalMaximum = vertical.Property ? vertical.Maximum : 0;
    g.VerticalPosition = vertical.Position;
    g.HorizontalMaximum = horizontal.Property ? horizontal.Maximum : 0;
    g.HorizontalPosition = horizontal.Position;
    g.Client = client;
    // The client area leaves out bars that are showing. Adding them back lets the decision start
    // from the whole area, as if neither bar were there.
    if (g.VerticalMaximum != 0)
        g.Client.right += verticalBarWidth - 1;
    if (g.HorizontalMaximum != 0)
        g.Client.bottom += horizontalBarHeight - 1;
    return g;
}

void CheckVerticalBar(ScrollGeometry& g) { CheckBar(g, true); }
void CheckHorizontalBar(ScrollGeometry& g) { CheckBar(g, false); }

// Takes the needed bars off g.Client, so each geometry serves one call; a second would subtract
// them again.
ScrollBarSettings DecideScrollBars(ScrollGeometry& g, SessionRecord& r) {
    CheckVerticalBar(g);
    CheckHorizontalBar(g);
    if (g.VerticalNeeded)
        g.Client.right -= g.VerticalBarWidth;
    if (g.HorizontalNeeded)
        g.Client.bottom -= g.HorizontalBarHeight;
    // A window squeezed to nothing still shows one cell, so a page step never goes backwards.
    const int rows = AtLeastOne((g.Client.bottom - g.Client.top + 1) / g.CellHeight);
    const int columns = AtLeastOne((g.Client.right - g.Client.left + 1) / g.CellWidth);
    r.ViewColumn = r.ViewRow = 0;
    ScrollBarSettings s = {};
    // A needed bar ranges over the cells that do not show, its old position kept within it.
    auto decide = [](bool needed, int cells, int visible, int old, int& maximum, int& position, int16_t& scroll,
                     int16_t& view) {
        // A scroll position of -1 marks a missing bar, and MouseMarkStep tests for it before
        // auto-scrolling. The view stays at 0 and the returned maximum stays 0.
        if (!needed) {
            scroll = -1;
            return;
        }
        // With 24 rows and 18 visible the maximum is 6. An old position of 10 becomes 6, and the
        // view runs from row 6 to row 23.
        maximum = cells - visible;
        position = Clamp(old, 0, maximum);
        scroll = view = static_cast<int16_t>(position);
    };
    decide(g.VerticalNeeded, g.Rows, rows, g.VerticalPosition, s.VerticalMaximum, s.VerticalPosition, r.VScrollPos,
           r.ViewRow);
    decide(g.HorizontalNeeded, g.Columns, columns, g.HorizontalPosition, s.HorizontalMaximum, s.HorizontalPosition,
           r.HScrollPos, r.ViewColumn);
    // The ends are inclusive and count the cells the window has room for, so without a bar they
    // can lie beyond the grid.
    r.ViewEndColumn = static_cast<int16_t>(r.ViewColumn + columns - 1);
    r.ViewEndRow = static_cast<int16_t>(r.ViewRow + rows - 1);
    return s;
}

int SessionScrollStep(const SessionRecord& r, bool vertical, int code, int thumb, int maximum, int position) {
    // One less than the visible count, so a page step keeps one line of the previous page in
    // sight: 18 visible rows move by 17.
    const int page = vertical ? r.ViewEndRow - r.ViewRow : r.ViewEndColumn - r.ViewColumn;
    switch (code) {
    case LINE_UP: return position > 0 ? -1 : 0;
    case LINE_DOWN: return position < maximum ? 1 : 0;
    case PAGE_UP: return -(position < page ? position : page);
    // The result is a distance, not a target. At position 4 of 6 with a page of 17, only the
    // remaining 2 are returned.
    case PAGE_DOWN: return maximum - position < page ? maximum - position : page;
    // The scroll-to-cursor of a key can ask past either end.
    case THUMB_POSITION:
    case THUMB_TRACK: return Clamp(thumb, 0, maximum) - position;
    default: return 0;
    }
}

// Expects a step already limited by SessionScrollStep; only the end of the view is bounded here.
void SessionScrollApply(SessionRecord& r, bool vertical, int d) {
    if (d == 0)
        return;
    int16_t& position = vertical ? r.VScrollPos : r.HScrollPos;
    int16_t& first = vertical ? r.ViewRow : r.ViewColumn;
    int16_t& last = vertical ? r.ViewEndRow : r.ViewEndColumn;
    const int lastCell = (vertical ? r.Rows : r.Columns) - 1;
    position = static_cast<int16_t>(position + d);
    first = static_cast<int16_t>(first + d);
    last = static_cast<int16_t>(last + d > lastCell ? lastCell : last + d);
    if (r.MarkShown) {
        // The mark moves with the text.
        const int by = d * (vertical ? r.CellHeight : r.CellWidth);
        int16_t* const edges[2][3] = {{&r.MarkStartX, &r.MarkEndX, &r.MarkShownEndX},
                                      {&r.MarkStartY, &r.MarkEndY, &r.MarkShownEndY}};
        for (int16_t* edge : edges[vertical])
            *edge = static_cast<int16_t>(*edge - by);
    }
}

TnRect MarkRectangle(const SessionRecord& r, int endX, int endY) {
    TnRect rect = {r.MarkStartX, r.MarkStartY, endX, endY};
    // Marking backwards swaps the edges so that both the pressed and the pointed cell stay
    // covered. With 8-pixel cells, start 40 and the mouse at 18, the end is 24 and the rectangle
    // runs from 16 to 48. An end equal to the start belongs here too, as the mouse is then in the
    // cell just before it.
    if (!(r.MarkStartX < endX)) {
        rect.left = endX - r.CellWidth;
        rect.right = r.MarkStartX + r.CellWidth;
    }
    if (!(r.MarkStartY < endY)) {
        rect.top = endY - r.CellHeight;
        rect.bottom = r.MarkStartY + r.CellHeight;
    }
    return rect;
}

MarkActions MouseMarkStep(SessionRecord& r, ShellState& shell, unsigned message, int x, int y, const MarkWindow& w) {
    MarkActions a;
    const int cw = AtLeastOne(r.CellWidth), ch = AtLeastOne(r.CellHeight);
    switch (message) {
    case MARK_DOWN: {
        if (r.Marking)
            break;
        if (r.MarkShown == 1) {
            // Inverting the same rectangle again restores the screen, so this removes the old
            // mark.
            Invert(a, MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY));
            r.MarkShown = 0;
        }
        a.Capture = true;
        // The bar maximum is the number of hidden columns, so the press is kept within the last
        // visible one. With 80 columns, 20 hidden and 8-pixel cells, the limit is 473 and the
        // start snaps to 472, column 59.
        x = Limit(x, cw * (r.Columns - w.HorizontalMaximum - 1) + 1);
        y = Limit(y, ch * (r.Rows - w.VerticalMaximum - 1) + 1);
        shell.MarkLastX = static_cast<int16_t>(x);
        shell.MarkLastY = static_cast<int16_t>(y);
        r.ClickX = static_cast<int16_t>(x);
        r.ClickY = static_cast<int16_t>(y);
        r.Marking = 1;
        r.MarkShown = 0;
        r.MarkStartX = static_cast<int16_t>(x - x % cw);
        r.MarkStartY = static_cast<int16_t>(y - y % ch);
        r.MarkEndX = r.MarkShownEndX = static_cast<int16_t>(r.MarkStartX + cw);
        r.MarkEndY = r.MarkShownEndY = static_cast<int16_t>(r.MarkStartY + ch);
        break;
    }
    case MARK_MOVE: {
        if (!r.Marking)
            break;
        // Measured from the view's first column to the end of the grid, so a captured mouse can
        // extend the mark past the window edge but not past the last column.
        x = Limit(x, (r.Columns - r.ViewColumn) * cw - 1);
        y = Limit(y, (r.Rows - r.ViewRow) * ch - 1);
        const int endX = x + cw - x % cw, endY = y + ch - y % ch;
        // Stored before the early exit below, since MARK_UP and CopyRange read the end from here.
        r.MarkEndX = static_cast<int16_t>(endX);
        r.MarkEndY = static_cast<int16_t>(endY);
        // Nothing is drawn while the mouse has not left the pressed cell, which keeps a plain
        // click from leaving a mark, or while it stays in the cell drawn last.
        if ((IsFirstCell(r, endX, endY) && !r.MarkShown) || (endX == r.MarkShownEndX && endY == r.MarkShownEndY))
            break;
        // On first leaving the pressed cell nothing has been inverted yet, so there is no old
        // rectangle to undo. Later moves undo the old one before drawing the new.
        if (!IsFirstCell(r, r.MarkShownEndX, r.MarkShownEndY) || r.MarkShown) {
            Invert(a, MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY));
            r.MarkShown = 1;
        }
        Invert(a, MarkRectangle(r, endX, endY));
        r.MarkShown = 1;
        AutoScroll(a, false, endX, r.MarkShownEndX, shell.MarkLastX, x, w.Client.left, w.Client.right, cw,
                   r.HScrollPos >= 0);
        AutoScroll(a, true, endY, r.MarkShownEndY, shell.MarkLastY, y, w.Client.top, w.Client.bottom, ch,
                   r.VScrollPos >= 0);
        // Updated only after both AutoScroll calls, which compare the new end and mouse position
        // with the previous ones.
        r.MarkShownEndX = static_cast<int16_t>(endX);
        r.MarkShownEndY = static_cast<int16_t>(endY);
        shell.MarkLastX = static_cast<int16_t>(x);
        shell.MarkLastY = static_cast<int16_t>(y);
        break;
    }
    case MARK_UP:
        if (r.Marking) {
            // Only a press that never became a mark counts as a click for the emulator, and not
            // when FocusClick is set.
            if (r.MarkEndX - r.MarkStartX == cw && r.MarkEndY - r.MarkStartY == ch && !r.MarkShown &&
                !shell.FocusClick && (r.EmulatorIndex == 2 || r.EmulatorIndex == 4))
                a.BlockClick = r.EmulatorIndex;
            a.Release = true;
            r.Marking = 0;
        }
        // Cleared even when no marking was under way, so it affects one release at most.
        shell.FocusClick = 0;
        break;
    default:
        break;   // double clicks, the right and middle buttons
    }
    return a;
}

namespace {
// The cells one axis of the mark covers; a mark kept across a view reset can reach
// outside the grid, so both ends stay within it.
void CopySpan(int start, int end, int cell, int view, int cells, int& first, int& last) {
    if (start < end) {
        // Pixels are relative to the view, so its origin is added: a start of -32 with 16-pixel
        // cells and view row 6 is row 4. The end is an outer edge, hence the -1.
        first = start / cell + view;
        last = end / cell + view - 1;
    } else {
        // Backwards the roles swap, as in MarkRectangle: start 40, end 24 and cell 8 at view 0
        // give columns 2 to 5.
        first = (end - cell) / cell + view;
        last = start / cell + view;
    }
    first = first < 0 ? 0 : first;
    last = last > cells - 1 ? cells - 1 : last;
}
}  // namespace

// Does not look at MarkShown; after a press alone the result is the single pressed cell.
CellRange CopyRange(const SessionRecord& r) {
    CellRange c;
    CopySpan(r.MarkStartX, r.MarkEndX, AtLeastOne(r.CellWidth), r.ViewColumn, r.Columns, c.FirstColumn, c.LastColumn);
    CopySpan(r.MarkStartY, r.MarkEndY, AtLeastOne(r.CellHeight), r.ViewRow, r.Rows, c.FirstRow, c.LastRow);
    return c;
}

size_t CopyBlockSize(const CellRange& c) {
    const int columns = c.LastColumn - c.FirstColumn + 1, rows = c.LastRow - c.FirstRow + 1;
    // An empty range still needs its terminating byte.
    if (columns <= 0 || rows <= 0)
        return 1;
    // Each row adds CR LF and the block ends with one 0 byte: 3 rows of 10 columns take 3 x 12 + 1
    // = 37, one more than the length of CopyText.
    return static_cast<size_t>(rows) * static_cast<size_t>(columns + 2) + 1;
}

std::string CopyText(const SessionRecord& r, const Cell* cells, const CellRange& c) {
    std::string text;
    // Without the column check, an empty column range would still yield a CR LF for each row.
    if (cells == nullptr || c.FirstColumn > c.LastColumn)
        return text;
    for (int row = c.FirstRow; row <= c.LastRow; ++row) {
        for (int column = c.FirstColumn; column <= c.LastColumn; ++column) {
            // Cells are stored row by row across the full grid width, so the range must lie within
            // the grid, as CopyRange ensures.
            const uint8_t ch = cells[row * r.Columns + column].Character;
            // A 0 byte inside the text would end it early for readers of zero-terminated clipboard
            // text.
            text += ch ? static_cast<char>(ch) : ' ';
        }
        text += "\r\n";
    }
    return text;
}
