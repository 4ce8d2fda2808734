// The scroll bars' decision and view, the scroll steps, marking with the mouse and the
// copied text.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/SessionMarking.h"

namespace {
// An 80 x 24 grid of 8 x 16 cells: 640 x 384 pixels.
SessionRecord Grid(int columns = 80, int rows = 24) {
    SessionRecord r;
    // The tests set only the fields they need; zeroing gives the others a known start.
    memset(&r, 0, sizeof r);
    r.Columns = static_cast<int16_t>(columns);
    r.Rows = static_cast<int16_t>(rows);
    r.CellWidth = 8;
    r.CellHeight = 16;
    // A position of -1 stands for a bar that is not there, while 0 is a bar at its start.
    r.HScrollPos = r.VScrollPos = -1;
    // View ends are inclusive: 80 columns end at 79.
    r.ViewEndColumn = static_cast<int16_t>(columns - 1);
    r.ViewEndRow = static_cast<int16_t>(rows - 1);
    return r;
}

TEST(SessionMarking, ScrollBars) {
    const ScrollBarReport none = {false, 0, 0};
    const struct {
        const char* name;
        int width, height;   // GetClientRect
        // A report says whether the bar is present, then its maximum and position. A bar that is
        // present has already taken its 16 pixels from the client, so they are added back first: a
        // client of 684 with a vertical bar is judged as 700.
        ScrollBarReport vertical, horizontal;
        // The maximum is the grid's size less the whole cells shown: 300 / 16 gives 18 rows, and
        // 24 - 18 is 6. One bar can force the other: at 650 x 300 the vertical bar leaves 634
        // pixels, hence 79 columns and a horizontal maximum of 1. A grid one pixel larger than the
        // client still gets no bars.
        ScrollBarSettings want;
        // View ends follow the window and may lie beyond the grid: 700 - 16 leaves 684 pixels, or
        // 85 columns, so the end is 84 although the last column is 79.
        int viewColumn, viewRow, viewEndColumn, viewEndRow, hPos, vPos;
    } cases[] = {
        {"fits", 640, 384, none, none, {0, 0, 0, 0}, 0, 0, 79, 23, -1, -1},
        {"one pixel larger than the client", 639, 383, none, none, {0, 0, 0, 0}, 0, 0, 79, 23, -1, -1},
        {"rows overflow", 700, 300, none, none, {6, 0, 0, 0}, 0, 0, 84, 17, -1, 0},
        {"columns overflow", 600, 450, none, none, {0, 0, 5, 0}, 0, 0, 74, 26, 0, -1},
        {"columns overflow once the vertical bar is in", 650, 300, none, none, {7, 0, 1, 0}, 0, 0, 78, 16, 0, 0},
        {"rows overflow once the horizontal bar is in", 600, 390, none, none, {1, 0, 7, 0}, 0, 0, 72, 22, 0, 0},
        {"both", 300, 200, none, none, {13, 0, 45, 0}, 0, 0, 34, 10, 0, 0},
        // The client already lost the vertical bar's width; the horizontal range counts for nothing.
        {"one property, the other bar keeps a range", 684, 300, {true, 6, 2}, {false, 5, 3}, {6, 2, 0, 0}, 0, 2, 84,
         19, -1, 2},
        {"old positions past the new maximum", 284, 184, {true, 20, 15}, {true, 50, 49}, {13, 13, 45, 45}, 45, 13,
         79, 23, 45, 13},
        {"bars removed", 624, 464, {true, 13, 5}, {true, 45, 10}, {0, 0, 0, 0}, 0, 0, 79, 29, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r = Grid();
        // Starting at 7 shows that the view is rewritten from the decided positions and not kept
        // from before.
        r.ViewColumn = r.ViewRow = 7;
        ScrollGeometry g = GetScrollGeometry(r, TnRect{0, 0, c.width, c.height}, c.vertical, c.horizontal, 16, 16);
        // Besides returning the settings, this updates the view and the bar positions in the
        // record. Old positions are limited to the new maxima, 49 becoming 45 and 15 becoming 13.
        const ScrollBarSettings s = DecideScrollBars(g, r);
        EXPECT_EQ(s.VerticalMaximum, c.want.VerticalMaximum);
        EXPECT_EQ(s.VerticalPosition, c.want.VerticalPosition);
        EXPECT_EQ(s.HorizontalMaximum, c.want.HorizontalMaximum);
        EXPECT_EQ(s.HorizontalPosition, c.want.HorizontalPosition);
        EXPECT_EQ(g.VerticalNeeded, c.want.VerticalMaximum != 0);
        EXPECT_EQ(g.HorizontalNeeded, c.want.HorizontalMaximum != 0);
        EXPECT_EQ(r.ViewColumn, c.viewColumn);
        EXPECT_EQ(r.ViewRow, c.viewRow);
        EXPECT_EQ(r.ViewEndColumn, c.viewEndColumn);
        EXPECT_EQ(r.ViewEndRow, c.viewEndRow);
        EXPECT_EQ(r.HScrollPos, c.hPos);
        EXPECT_EQ(r.VScrollPos, c.vPos);
    }
}

// A client area of nothing, a minimised window and a 1 x 1 grid keep a view of one cell at least.
TEST(SessionMarking, ScrollBarsOfTinyWindows) {
    for (int size : {0, -1}) {
        SessionRecord r = Grid();
        ScrollGeometry g = GetScrollGeometry(r, TnRect{0, 0, size, size}, {}, {}, 16, 16);
        const ScrollBarSettings s = DecideScrollBars(g, r);
        // One less than the 24 rows, because a view of one row is kept even when none fits.
        EXPECT_EQ(s.VerticalMaximum, 23);
        EXPECT_EQ(s.HorizontalMaximum, 79);
        EXPECT_EQ(r.ViewEndRow, r.ViewRow);
        // A page is the view's end less its start, which is 0 for a single row, so paging does not
        // move.
        EXPECT_EQ(SessionScrollStep(r, true, 3, 0, s.VerticalMaximum, 0), 0) << "a page of no rows";
    }
    SessionRecord one = Grid(1, 1);
    ScrollGeometry g = GetScrollGeometry(one, TnRect{0, 0, 300, 200}, {}, {}, 16, 16);
    const ScrollBarSettings s = DecideScrollBars(g, one);
    EXPECT_EQ(s.VerticalMaximum + s.HorizontalMaximum, 0);
}

TEST(SessionMarking, ScrollSteps) {
    // A vertical view of 10 rows (page 9) over a range 0..20, a horizontal one of 40 columns.
    const struct {
        bool vertical;
        // The codes are those of Windows scroll messages: 0 and 1 move one line back or on, 2 and
        // 3 one page, 4 and 5 go to the thumb, 8 ends the scroll. The step is a difference,
        // limited so that the position stays within 0 to 20: a page down from 15 gives 5, and a
        // thumb of 25 at position 10 gives 10.
        int code, thumb, position, step;
    } cases[] = {
        {true, 0, 0, 0, 0},    {true, 0, 0, 10, -1},   {true, 0, 0, 20, -1},   {true, 1, 0, 0, 1},
        {true, 1, 0, 10, 1},   {true, 1, 0, 20, 0},    {true, 2, 0, 0, 0},     {true, 2, 0, 4, -4},
        {true, 2, 0, 10, -9},  {true, 2, 0, 20, -9},   {true, 3, 0, 0, 9},     {true, 3, 0, 15, 5},
        {true, 3, 0, 20, 0},   {true, 4, 7, 10, -3},   {true, 4, 25, 10, 10},  {true, 4, -3, 10, -10},
        {true, 5, 20, 0, 20},  {true, 8, 5, 10, 0},    {false, 3, 0, 0, 20},   {false, 3, 0, 5, 15},
        {false, 2, 0, 20, -20}, {false, 1, 0, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "v" : "h") << " code " << c.code << " thumb " << c.thumb
                                        << " at " << c.position);
        SessionRecord r = Grid();
        r.ViewRow = static_cast<int16_t>(c.position);
        // Ten rows with an inclusive end. The page of 9 keeps one row of the old view in sight.
        r.ViewEndRow = static_cast<int16_t>(c.position + 9);
        r.ViewColumn = static_cast<int16_t>(c.position);
        // Forty columns make a page of 39, more than the whole range, so a horizontal page lands
        // on one end or the other.
        r.ViewEndColumn = static_cast<int16_t>(c.position + 39);
        EXPECT_EQ(SessionScrollStep(r, c.vertical, c.code, c.thumb, 20, c.position), c.step);
    }
}

TEST(SessionMarking, ScrollMovesViewAndMark) {
    const struct {
        const char* name;
        bool vertical, shown;
        int step;
        // Only the view's end is limited here: a step of 20 gives a start of 24 and an end of 33
        // cut to 23. Keeping the step within range is the work of SessionScrollStep.
        int view, viewEnd, position;     // along the scrolled axis
        // The mark is held in window pixels, so it has to move against the scroll to stay on its
        // text. Three rows down give 16 - 3 * 16 = -32, and two columns right give 16 - 2 * 8 = 0.
        // Negative values are kept, since the mark may reach above the window. Without a shown
        // mark the pixels stay as they were.
        int markStart, markEnd, shownEnd;
    } cases[] = {
        {"nothing for 0", true, true, 0, 4, 13, 4, 16, 48, 48},
        {"down, mark shown", true, true, 3, 7, 16, 7, -32, 0, 0},
        {"down, no mark", true, false, 3, 7, 16, 7, 16, 48, 48},
        {"up to the top", true, true, -4, 0, 9, 0, 80, 112, 112},
        {"end limited to the last row", true, false, 20, 24, 23, 24, 16, 48, 48},
        {"right, mark shown", false, true, 2, 6, 15, 6, 0, 32, 32},
        {"left, mark shown", false, true, -1, 3, 12, 3, 24, 56, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r = Grid();
        r.ViewRow = r.ViewColumn = r.VScrollPos = r.HScrollPos = 4;
        r.ViewEndRow = r.ViewEndColumn = 13;
        r.MarkShown = c.shown;
        r.MarkStartX = r.MarkStartY = 16;
        r.MarkEndX = r.MarkEndY = r.MarkShownEndX = r.MarkShownEndY = 48;
        SessionScrollApply(r, c.vertical, c.step);
        EXPECT_EQ(c.vertical ? r.ViewRow : r.ViewColumn, c.view);
        EXPECT_EQ(c.vertical ? r.ViewEndRow : r.ViewEndColumn, c.viewEnd);
        EXPECT_EQ(c.vertical ? r.VScrollPos : r.HScrollPos, c.position);
        EXPECT_EQ(c.vertical ? r.MarkStartY : r.MarkStartX, c.markStart);
        EXPECT_EQ(c.vertical ? r.MarkEndY : r.MarkEndX, c.markEnd);
        EXPECT_EQ(c.vertical ? r.MarkShownEndY : r.MarkShownEndX, c.shownEnd);
        // The other axis stays.
        EXPECT_EQ(c.vertical ? r.ViewColumn : r.ViewRow, 4);
        EXPECT_EQ(c.vertical ? r.MarkStartX : r.MarkStartY, 16);
    }
}

struct Event {
    // Windows mouse messages: 512 is a move, 513 the left button down, 514 the left button up.
    unsigned message;
    int x, y;
};

// Runs the events; the actions of the last one come back.
MarkActions Play(SessionRecord& r, ShellState& shell, const std::vector<Event>& events, const MarkWindow& w) {
    MarkActions last;
    for (const Event& e : events)
        last = MouseMarkStep(r, shell, e.message, e.x, e.y, w);
    return last;
}

bool Same(const TnRect& a, const TnRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SessionMarking, MarkRectangles) {
    // The first two values are the maxima of the horizontal and the vertical bar, 0 for no bar;
    // then comes the client rectangle.
    const MarkWindow window = {0, 0, {0, 0, 640, 384}};
    const TnRect cells = {0, 0, 24, 48};   // columns 0-2, rows 0-2
    const struct {
        const char* name;
        std::vector<Event> events;
        bool shown;
        // The rectangle includes both the first cell and the cell under the mouse, whichever way
        // the drag went. Dragging from (20, 40) to (3, 5) therefore still covers columns 0-2 and
        // rows 0-2. Before a mark is shown it is just the first cell.
        TnRect rect;
        // The top left corner of the first cell: 20 / 8 is column 2, so x is 16, and 40 / 16 is
        // row 2, so y is 32. Positions outside the grid are first limited to it, so 10000 lands in
        // the last cell at (632, 368).
        int startX, startY;
    } cases[] = {
        {"right and down", {{513, 3, 5}, {512, 20, 40}}, true, cells, 0, 0},
        {"left and up", {{513, 20, 40}, {512, 3, 5}}, true, cells, 16, 32},
        {"right and up", {{513, 3, 40}, {512, 20, 5}}, true, cells, 0, 32},
        {"left and down", {{513, 20, 5}, {512, 3, 40}}, true, cells, 16, 0},
        {"a click marks nothing", {{513, 20, 40}, {514, 20, 40}}, false, {16, 32, 24, 48}, 16, 32},
        {"moves in the first cell", {{513, 17, 33}, {512, 23, 47}, {512, 16, 32}}, false, {16, 32, 24, 48}, 16, 32},
        {"back to the first cell stays shown", {{513, 3, 5}, {512, 20, 40}, {512, 1, 1}}, true, {0, 0, 8, 16}, 0, 0},
        {"negative positions", {{513, -5, -7}, {512, -100, 20}}, true, {0, 0, 8, 32}, 0, 0},
        {"last column and row", {{513, 10000, 10000}}, false, {632, 368, 640, 384}, 632, 368},
        {"a move past the grid", {{513, 600, 300}, {512, 32767, 32767}}, true, {600, 288, 640, 384}, 600, 288},
        {"a second down changes nothing", {{513, 3, 5}, {512, 20, 40}, {513, 100, 100}}, true, cells, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r = Grid();
        ShellState shell;
        Play(r, shell, c.events, window);
        EXPECT_EQ(r.MarkShown, c.shown ? 1 : 0);
        EXPECT_EQ(r.MarkStartX, c.startX);
        EXPECT_EQ(r.MarkStartY, c.startY);
        // Uses the end that was last drawn, which is what the user sees on the screen.
        EXPECT_TRUE(Same(MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY), c.rect))
            << MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY).left << ","
            << MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY).top << ","
            << MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY).right << ","
            << MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY).bottom;
    }
}

// Only differences are drawn: the old rectangle out, the new one in; a down clears a shown mark.
TEST(SessionMarking, MarkInversions) {
    const MarkWindow window = {0, 0, {0, 0, 640, 384}};
    SessionRecord r = Grid();
    ShellState shell;
    // The down takes the mouse capture but draws nothing, because a mark is shown only once the
    // mouse reaches another cell.
    MarkActions a = MouseMarkStep(r, shell, 513, 3, 5, window);
    EXPECT_TRUE(a.Capture);
    EXPECT_EQ(a.InvertCount, 0);
    a = MouseMarkStep(r, shell, 512, 20, 5, window);
    ASSERT_EQ(a.InvertCount, 1);
    EXPECT_TRUE(Same(a.Invert[0], TnRect{0, 0, 24, 16}));
    a = MouseMarkStep(r, shell, 512, 21, 6, window);
    EXPECT_EQ(a.InvertCount, 0) << "the same cell";
    // Inverting the same pixels twice restores them. The old rectangle therefore comes first, to
    // take it out, and the larger one follows.
    a = MouseMarkStep(r, shell, 512, 20, 20, window);
    ASSERT_EQ(a.InvertCount, 2);
    EXPECT_TRUE(Same(a.Invert[0], TnRect{0, 0, 24, 16}));
    EXPECT_TRUE(Same(a.Invert[1], TnRect{0, 0, 24, 32}));
    a = MouseMarkStep(r, shell, 514, 20, 20, window);
    EXPECT_TRUE(a.Release);
    EXPECT_EQ(a.InvertCount, 0);
    EXPECT_EQ(r.Marking, 0);
    EXPECT_EQ(r.MarkShown, 1) << "the mark stays after the button";
    // The next down inverts the old mark once more, which removes it, and clears MarkShown before
    // a new drag begins.
    a = MouseMarkStep(r, shell, 513, 100, 100, window);
    ASSERT_EQ(a.InvertCount, 1);
    EXPECT_TRUE(Same(a.Invert[0], TnRect{0, 0, 24, 32}));
    EXPECT_EQ(r.MarkShown, 0);
    // The other button and double-click messages must neither draw nor touch the capture.
    for (unsigned other = 515; other <= 521; ++other) {
        a = MouseMarkStep(r, shell, other, 300, 300, window);
        EXPECT_EQ(a.InvertCount + a.PostCount + a.Capture + a.Release, 0) << other;
    }
    // Whether a drag is running is kept in the session's record, so a new record ignores the up
    // and the move although the shell state is the one already used.
    SessionRecord idle = Grid();
    a = MouseMarkStep(idle, shell, 514, 5, 5, window);
    EXPECT_FALSE(a.Release) << "an up without a down";
    a = MouseMarkStep(idle, shell, 512, 50, 50, window);
    EXPECT_EQ(a.InvertCount, 0) << "a move without a down";
}

// With bars the down is limited to the visible cells as the bars' maxima say.
TEST(SessionMarking, DownLimitsWithBars) {
    const struct {
        // The last visible cell follows from the maxima: 5 leaves 75 of the 80 columns, the last
        // being 74, and 74 * 8 is 592. In the same way 3 leaves 21 rows and a start of 320. Maxima
        // larger than the grid are limited to the first cell. The click lies one pixel inside the
        // cell in the first two rows.
        int hMax, vMax, startX, startY, clickX, clickY;
    } cases[] = {{0, 0, 632, 368, 633, 369}, {5, 3, 592, 320, 593, 321}, {100, 100, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hMax << "," << c.vMax);
        SessionRecord r = Grid();
        ShellState shell;
        MouseMarkStep(r, shell, 513, 10000, 10000, MarkWindow{c.hMax, c.vMax, {0, 0, 300, 200}});
        EXPECT_EQ(r.MarkStartX, c.startX);
        EXPECT_EQ(r.MarkStartY, c.startY);
        EXPECT_EQ(r.ClickX, c.clickX);
        EXPECT_EQ(r.ClickY, c.clickY);
        // The last position starts from the limited click, not from the raw 10000, because later
        // moves take their direction from it.
        EXPECT_EQ(shell.MarkLastX, c.clickX);
        EXPECT_EQ(shell.MarkLastY, c.clickY);
    }
}

TEST(SessionMarking, AutoScroll) {
    // A 300 x 200 client; both bars present unless the row says not.
    const struct {
        const char* name;
        bool bars;
        std::vector<Event> events;
        int posts;
        bool vertical;
        // 0 scrolls one line left or up and 1 one line right or down, as in the scroll step codes.
        // Code and axis are compared only when a post is expected.
        int code;
    } cases[] = {
        {"right edge, moving right", true, {{513, 100, 100}, {512, 250, 100}, {512, 295, 100}}, 1, false, 1},
        {"right edge, no bar", false, {{513, 100, 100}, {512, 250, 100}, {512, 295, 100}}, 0, false, 0},
        {"left edge, moving left", true, {{513, 100, 100}, {512, 3, 100}}, 1, false, 0},
        {"top edge, moving up", true, {{513, 100, 100}, {512, 100, 3}}, 1, true, 0},
        {"bottom edge, moving down", true, {{513, 100, 100}, {512, 100, 195}}, 1, true, 1},
        {"bottom edge, no bar", false, {{513, 100, 100}, {512, 100, 195}}, 0, true, 0},
        {"away from the edge", true, {{513, 100, 100}, {512, 150, 150}}, 0, false, 0},
        {"at the left edge moving right", true, {{513, 2, 100}, {512, 20, 100}, {512, 7, 100}}, 1, false, 0},
    };
    // Only the last event's actions are looked at. A post needs a bar, a position near an edge and
    // a movement towards that edge. Movement is measured from the previous event, not from the
    // down: in the last row 20 to 7 goes left, although the button went down at 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r = Grid();
        if (c.bars)
            r.HScrollPos = r.VScrollPos = 0;
        ShellState shell;
        MarkActions a = Play(r, shell, c.events, MarkWindow{c.bars ? 45 : 0, c.bars ? 13 : 0, {0, 0, 300, 200}});
        // Must stop the test on a mismatch, since Posts[0] is read next.
        ASSERT_EQ(a.PostCount, c.posts);
        if (c.posts) {
            EXPECT_EQ(a.Posts[0].Vertical, c.vertical);
            EXPECT_EQ(a.Posts[0].Code, c.code);
        }
    }
    // One column per move while the mouse keeps moving right, none when it moves back.
    SessionRecord r = Grid();
    // The positions have to agree with the maxima in the window value: 0 or more for a bar that is
    // present.
    r.HScrollPos = r.VScrollPos = 0;
    ShellState shell;
    const MarkWindow w = {45, 13, {0, 0, 300, 200}};
    EXPECT_EQ(Play(r, shell, {{513, 100, 100}, {512, 250, 100}, {512, 295, 100}}, w).PostCount, 1);
    // Carries out the posted scroll by hand, as posts are only returned here and nothing delivers
    // them.
    SessionScrollApply(r, false, 1);
    // 294 is still near the edge but left of the previous 295, so no scroll is asked for. The next
    // move, to 297, is to the right of 294 and asks again.
    EXPECT_EQ(MouseMarkStep(r, shell, 512, 294, 100, w).PostCount, 0) << "moving back";
    SessionScrollApply(r, false, 0);
    EXPECT_EQ(MouseMarkStep(r, shell, 512, 297, 100, w).PostCount, 1) << "right again";
}

TEST(SessionMarking, BlockModeClick) {
    const MarkWindow window = {0, 0, {0, 0, 640, 384}};
    const struct {
        const char* name;
        int emulator;
        // The click that brings the window to the front must not also act in the emulator. The
        // flag is used up by that one click and is 0 afterwards.
        bool focusClick;
        std::vector<Event> events;
        // The emulator's index for the two block mode kinds, or -1 for no click. A drag that
        // returns to the first cell still counts as a drag, because its mark stays shown.
        int click;
    } cases[] = {
        {"3270", 2, false, {{513, 20, 40}, {514, 20, 40}}, 2},
        {"5250", 4, false, {{513, 20, 40}, {514, 20, 40}}, 4},
        {"vt220", 1, false, {{513, 20, 40}, {514, 20, 40}}, -1},
        {"the click that activated the window", 2, true, {{513, 20, 40}, {514, 20, 40}}, -1},
        {"after a drag", 4, false, {{513, 20, 40}, {512, 60, 80}, {514, 60, 80}}, -1},
        {"a drag back to the first cell", 4, false, {{513, 20, 40}, {512, 60, 80}, {512, 20, 40}, {514, 20, 40}},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r = Grid();
        r.EmulatorIndex = static_cast<int16_t>(c.emulator);
        ShellState shell;
        shell.FocusClick = c.focusClick;
        MarkActions a = Play(r, shell, c.events, window);
        EXPECT_EQ(a.BlockClick, c.click);
        EXPECT_TRUE(a.Release);
        EXPECT_EQ(shell.FocusClick, 0);
        // The click position stays where the button went down, even when the drag ended at (60,
        // 80).
        EXPECT_EQ(r.ClickX, 20);
        EXPECT_EQ(r.ClickY, 40);
    }
}

TEST(SessionMarking, CopyRanges) {
    const struct {
        const char* name;
        int columns, rows, startX, startY, endX, endY, viewColumn, viewRow;
        // First and last column, then first and last row, all inclusive. The mark's start is the
        // top left corner of its cell and its end the bottom right corner of the other cell, so an
        // end of (8, 16) means cell 0, 0. The view's origin is added: columns 0-2 in a view
        // starting at 5 become 5-7. A first index larger than the last means an empty range, as
        // with 80 to 79.
        CellRange want;
        // Each row takes its columns plus two bytes for the line end, and the block one more for
        // the terminator: 2 * (3 + 2) + 1 is 11. An empty range still needs that one byte.
        size_t bytes;
    } cases[] = {
        {"right and down", 80, 24, 0, 0, 24, 32, 0, 0, {0, 2, 0, 1}, 11},
        {"left and up", 80, 24, 16, 16, 8, 16, 0, 0, {0, 2, 0, 1}, 11},
        {"a scrolled view", 80, 24, 0, 0, 24, 32, 5, 3, {5, 7, 3, 4}, 11},
        {"last column and row", 80, 24, 632, 368, 640, 384, 0, 0, {79, 79, 23, 23}, 4},
        {"132 x 28", 132, 28, 0, 0, 132 * 8, 28 * 16, 0, 0, {0, 131, 0, 27}, 28 * 134 + 1},
        {"scrolled off the top, then the view reset", 80, 24, 0, -32, 24, 16, 0, 0, {0, 2, 0, 0}, 6},
        {"past the end after a narrower grid", 80, 24, 600, 300, 1000, 600, 5, 3, {80, 79, 21, 23}, 1},
        {"all off the top", 80, 24, 0, -64, 24, -32, 0, 0, {0, 2, 0, -3}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r = Grid(c.columns, c.rows);
        r.MarkStartX = static_cast<int16_t>(c.startX);
        r.MarkStartY = static_cast<int16_t>(c.startY);
        r.MarkEndX = static_cast<int16_t>(c.endX);
        r.MarkEndY = static_cast<int16_t>(c.endY);
        r.ViewColumn = static_cast<int16_t>(c.viewColumn);
        r.ViewRow = static_cast<int16_t>(c.viewRow);
        const CellRange got = CopyRange(r);
        EXPECT_EQ(got.FirstColumn, c.want.FirstColumn);
        EXPECT_EQ(got.LastColumn, c.want.LastColumn);
        EXPECT_EQ(got.FirstRow, c.want.FirstRow);
        EXPECT_EQ(got.LastRow, c.want.LastRow);
        EXPECT_EQ(CopyBlockSize(got), c.bytes);
        std::vector<Cell> cells(static_cast<size_t>(c.columns * c.rows), Cell{'x', 0, 0});
        // The size is worked out separately from the text, so the two must agree; a longer text
        // would run past a block of that size.
        EXPECT_EQ(CopyText(r, cells.data(), got).size() + 1, c.bytes) << "the text fills the block";
    }
}

TEST(SessionMarking, CopyText) {
    SessionRecord r = Grid(4, 3);
    // Cells holding 0 stand for places nothing was written to, and they are copied as blanks.
    std::vector<Cell> cells(12, Cell{0, 0, 0});
    const char* rows[] = {"abcz", "def", "gh"};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; rows[row][column]; ++column)
            cells[static_cast<size_t>(row * 4 + column)].Character = static_cast<uint8_t>(rows[row][column]);
    // The fourth column's z is left out, and the last row gets a line end too.
    EXPECT_EQ(CopyText(r, cells.data(), CellRange{0, 2, 0, 1}), "abc\r\ndef\r\n");
    cells[5].Character = 0xB3;   // bytes as they stand
    // The literal is split because f is a hexadecimal digit and would otherwise be read as part of
    // the \xB3 escape.
    EXPECT_EQ(CopyText(r, cells.data(), CellRange{1, 3, 1, 2}), "\xB3" "f \r\nh  \r\n") << "blanks kept";
    // The first row lies after the last, so the text is empty, matching the block of one byte that
    // CopyBlockSize gives for such ranges.
    EXPECT_EQ(CopyText(r, cells.data(), CellRange{0, 2, 2, 1}), "");
    EXPECT_EQ(CopyText(r, nullptr, CellRange{0, 2, 0, 1}), "") << "no cells";
}
}  // namespace
