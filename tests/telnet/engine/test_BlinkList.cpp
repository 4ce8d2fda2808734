// The blink list: order, merging, shifts with scrolling, rebuilds, the shared timer and
// running out of memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/BlinkList.h"
#include "telnet/engine/ScreenGrid.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Writes the ranges in list order as "first-last", so one comparison covers contents and order.
// Each backward link is checked on the way, and a wrong one replaces the whole text, which makes
// any comparison fail.
std::string List(int session = 0) {
    std::string s;
    for (const BlinkRange* n = BlinkListHead(session); n; n = n->Next) {
        if (n->Next && n->Next->Previous != n)
            return "broken links";
        s += (s.empty() ? "" : " ") + std::to_string(n->First) + "-" + std::to_string(n->Last);
    }
    return s;
}

// Uses a grid of 4 columns by 3 rows, so cells run from 0 to 11 and row r starts at 4 * r. The use
// count is global and is therefore set to 0 both before and after each test.
struct Blink : EngineFixture {
    Blink() {
        LiveSessions[0].Columns = 4;
        LiveSessions[0].Rows = 3;
        BlinkTimerUseCount = 0;
        shell.screen.clear();
    }
    ~Blink() {
        // The ranges go first, while the list's block still exists; then the block is freed and
        // its handle zeroed, so the next test doesn't meet a stale one.
        BlinkClear(0);
        FreeLocalBlock(LiveSessions[0].BlinkListHandle);
        LiveSessions[0].BlinkListHandle = 0;
        BlinkTimerUseCount = 0;
    }
    void add(std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto& r : ranges)
            BlinkAddRange(0, r.first, r.second);
    }
};

TEST(BlinkList, AddMergeOrder) {
    Blink b;
    EXPECT_FALSE(BlinkListNotEmpty(0));
    // Ranges are sorted by first cell. 5-6 grows to 5-8, and the later 5-7 doesn't shorten it; 2-3
    // overlaps 1-2 but has another first cell, so it stays separate.
    b.add({{5, 6}, {1, 2}, {9, 9}, {5, 8}, {5, 7}, {3, 4}, {2, 3}, {11, 11}});
    EXPECT_EQ(List(), "1-2 2-3 3-4 5-8 9-9 11-11") << "same first cell lengthens; overlaps stay apart";
    EXPECT_TRUE(BlinkListNotEmpty(0));
    EXPECT_EQ(b.shell.screen, (std::vector<std::string>{"timer 2 500"})) << "the timer starts with the first range";
    EXPECT_EQ(BlinkTimerUseCount, 1);
    BlinkClear(0);
    EXPECT_EQ(List(), "");
    EXPECT_EQ(b.shell.screen.back(), "kill 2");
    BlinkClear(0);
    EXPECT_EQ(BlinkTimerUseCount, 0) << "clearing an empty list stops nothing";
}

// Moving one line shifts cells by 4 and cuts ranges at the edges of the rows given. Up 1 in rows
// 1-2: 4-5 leaves and goes, 6-9 becomes 2-5 and is cut to 4-5, 9-11 becomes 5-7, and 1-2 lies
// outside and stays.
TEST(BlinkList, Shifts) {
    const struct {
        const char* what;
        bool up;
        int lines, top, bottom;
        std::string after;
    } cases[] = {
        // Ranges: row 0 (1-2), row 1 (4-5, 6-9 crossing into row 2), row 2 (9-11).
        {"up 1 in rows 1-2", true, 1, 1, 2, "1-2 4-5 5-7"},
        {"up 1 in rows 0-2", true, 1, 0, 2, "0-1 2-5 5-7"},
        {"up 2 in rows 1-2", true, 2, 1, 2, "1-2"},
        {"down 1 in rows 0-1", false, 1, 0, 1, "5-6 9-11"},
        {"down 1 in rows 1-2", false, 1, 1, 2, "1-2 8-9 10-11"},
        {"down 2 in rows 0-2", false, 2, 0, 2, "9-10"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, since a shift changes the list in place.
        Blink b;
        b.add({{1, 2}, {4, 5}, {6, 9}, {9, 11}});
        if (c.up)
            BlinkShiftUp(0, c.lines, c.top, c.bottom);
        else
            BlinkShiftDown(0, c.lines, c.top, c.bottom);
        EXPECT_EQ(List(), c.after) << c.what;
    }
    Blink b;
    b.add({{4, 5}});
    BlinkShiftUp(0, 2, 1, 2);
    EXPECT_EQ(List(), "");
    EXPECT_EQ(BlinkTimerUseCount, 0) << "a shift that empties the list stops its timer";
}

TEST(BlinkList, Rebuild) {
    Blink b;
    Cell cells[12] = {};
    // Cells 4 and 10 don't blink and so divide the runs; 5 to 9 crosses from row 1 into row 2 and
    // stays one range.
    for (int i : {1, 2, 3, 5, 6, 7, 8, 9, 11})
        cells[i].Attribute = ATTR_BLINK | 0x70;
    b.add({{0, 0}});
    BlinkRebuild(0, cells);
    EXPECT_EQ(List(), "1-3 5-9 11-11") << "runs cross row ends; the old list goes";
    BlinkRebuild(0, nullptr);
    EXPECT_EQ(List(), "");
}

// Start sets the timer only when the count was 0, and stop kills it only when going from 1 to 0.
// The edges: starting at 32766 gives 1 instead of going on towards the 16-bit limit, and stopping
// at -3 gives 0.
TEST(BlinkList, TimerCount) {
    const struct {
        int before, afterStart, afterStop;
        bool startSets, stopKills;
    } cases[] = {
        {0, 1, 0, true, false}, {1, 2, 0, false, true}, {32766, 1, 32765, false, false}, {-3, -2, 0, false, false},
    };
    for (const auto& c : cases) {
        Blink b;
        BlinkTimerUseCount = static_cast<int16_t>(c.before);
        BlinkTimerStart();
        EXPECT_EQ(BlinkTimerUseCount, c.afterStart) << c.before;
        EXPECT_EQ(!b.shell.screen.empty() && b.shell.screen[0] == "timer 2 500", c.startSets) << c.before;
        b.shell.screen.clear();
        // Set back, so that stop is tried from the same count as start.
        BlinkTimerUseCount = static_cast<int16_t>(c.before);
        BlinkTimerStop();
        EXPECT_EQ(BlinkTimerUseCount, c.afterStop) << c.before;
        EXPECT_EQ(!b.shell.screen.empty() && b.shell.screen[0] == "kill 2", c.stopKills) << c.before;
    }
}

TEST(BlinkList, OutOfMemory) {
    Blink b;
    b.add({{1, 2}, {5, 6}});
    // Makes the next allocation fail, while the two ranges already added keep their memory.
    b.memory.failFrom = b.memory.allocations;
    BlinkAddRange(0, 8, 9);
    EXPECT_EQ(List(), "") << "the whole list goes";
    ASSERT_EQ(b.shell.boxes.size(), 1u);
    EXPECT_EQ(b.shell.boxes[0].text, "Blinking failure in emulator: Insufficient Resources");
    EXPECT_EQ(b.shell.boxes[0].caption, "Telnet error: TCPT001");
    EXPECT_EQ(BlinkTimerUseCount, 0);
    BlinkAddRange(0, 5, 6);   // still no memory: another box
    EXPECT_EQ(List(), "");
    EXPECT_EQ(b.shell.boxes.size(), 2u);
}
}  // namespace
