// Progress frames and the busy pump on a fake clock: what each sequence makes current,
// what the status bar and meter are told, and when the pump runs.
#include "generic/shared/HTProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/TickSource.h"

namespace {

// Drives the progress frames and the busy pump without a window or a real clock. The fixture swaps
// in a hand-set tick count, a counting pump and display callbacks that write to one log; each test
// then pushes, updates and pops frames and compares the log, the counters and the globals. All of
// this state is global, so a frame has to be popped with the pointer its push returned, and the
// fixture returns to the base frame before and after each test.
uint32_t gNow = 0;
uint32_t FakeTicks() { return gNow; }

// Every display call becomes one string here, so comparing the whole vector checks the order of
// the calls as well as their arguments.
std::vector<std::string> gLog;
int gPumps = 0;
int gPrintPumps = 0;

void LogText(const char* text) { gLog.push_back(std::string("text:") + text); }
void LogMeter(int percent) { gLog.push_back("meter:" + std::to_string(percent)); }
int gAnimation = 0;
// Returns the state it replaces, kept in gAnimation, so a caller gets the former value back as
// from a real switch.
int LogBusy(int busy) {
    gLog.push_back("busy:" + std::to_string(busy));
    int was = gAnimation;
    gAnimation = busy;
    return was;
}
// The window is logged as w or, when null, as a dash. Thus "stop:-1" means no window and enable 1,
// not the number minus one.
void LogStop(void* window, int enable) {
    gLog.push_back(std::string("stop:") + (window ? "w" : "-") + std::to_string(enable));
}
void LogCursor(int on) { gLog.push_back("cursor:" + std::to_string(on)); }
void CountPump() { gPumps++; }
void CountPrintPump() { gPrintPumps++; }

class Progress : public testing::Test {
protected:
    void SetUp() override {
        // The fakes go in before the pop below, so whatever the reset reports lands in the log and
        // counters, which are cleared only after it. Each setter returns what it replaced, for
        // TearDown to put back.
        previousTicks_ = Tick_SetSource(FakeTicks);
        previousPump_ = Busy_SetPumpPass(CountPump);
        BusyDisplay display = {LogText, LogMeter, LogBusy, LogStop, LogCursor};
        previousDisplay_ = Busy_SetDisplay(display);
        Progress_SetStopWindow(nullptr);
        Progress_Pop(nullptr);
        gNow = 1000;
        gLog.clear();
        gPumps = gPrintPumps = 0;
    }
    void TearDown() override {
        // Ends any busy state a failed test left behind while the fakes are still installed; the
        // real display and pump come back only afterwards.
        Progress_Pop(nullptr);
        Busy_SetDisplay(previousDisplay_);
        Busy_SetPumpPass(previousPump_);
        Tick_SetSource(previousTicks_);
    }
    TickSource previousTicks_;
    BusyPumpPass previousPump_;
    BusyDisplay previousDisplay_;
};

}  // namespace

TEST_F(Progress, PushingStartsTheBusyStateAndPoppingToNoneEndsIt) {
    int depth = gRepaintDepth;
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", nullptr);
    EXPECT_EQ(previous, nullptr);
    EXPECT_EQ(Progress_Current(), &frame);
    EXPECT_EQ(gBusy, 1);
    // The busy state holds one repaint level of its own. It is compared with the depth at the
    // start, because the test does not assume that this is 0.
    EXPECT_EQ(gRepaintDepth, depth + 1);
    EXPECT_EQ(gPumps, 0) << "the first call only starts the busy state";
    EXPECT_EQ(gLog, (std::vector<std::string>{"stop:-1", "busy:1", "cursor:1", "text:Loading"}));

    gLog.clear();
    Progress_Pop(previous);
    EXPECT_EQ(gBusy, 0);
    EXPECT_EQ(gRepaintDepth, depth);
    EXPECT_EQ(Progress_Current()->text, std::string("Working..."));
    EXPECT_EQ(gLog, (std::vector<std::string>{"meter:-1", "text:", "stop:-0", "busy:0", "cursor:0"}));

    gLog.clear();
    // With the busy state already over, a second pop must not give back the repaint level again.
    Progress_Pop(nullptr);   // twice to the base frame
    EXPECT_EQ(gBusy, 0);
    EXPECT_EQ(gRepaintDepth, depth);
}

TEST_F(Progress, AFrameInsideANonAbortableFrameIsNeverAbortable) {
    struct Row {
        int outer, inner, expected;
    } rows[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (const Row& row : rows) {
        ProgressFrame outer, inner;
        ProgressFrame* base = Progress_Push(&outer, row.outer, "outer", nullptr);
        ProgressFrame* back = Progress_Push(&inner, row.inner, "inner", nullptr);
        EXPECT_EQ(back, &outer);
        // The inner flag is the requested one combined with the outer one: asking for 1 inside a
        // frame with 0 gives 0.
        EXPECT_EQ(inner.abortable, row.expected) << row.outer << "/" << row.inner;
        Progress_Pop(back);
        EXPECT_EQ(Progress_Current(), &outer);
        Progress_Pop(base);
    }
}

TEST_F(Progress, NestedFramesInheritTheRangeAndPoppingShowsTheOuterFrameAgain) {
    ProgressFrame outer, inner;
    ProgressFrame* base = Progress_Push(&outer, 1, "Loading", nullptr);
    Progress_SetRange(20, 60, 10);
    gNow += 11;
    Progress_Update(5);
    ProgressFrame* back = Progress_Push(&inner, 1, "Fetching image: a.gif", nullptr);
    EXPECT_EQ(inner.low, 20);
    EXPECT_EQ(inner.high, 60);
    EXPECT_EQ(inner.total, 10);
    EXPECT_EQ(inner.done, 5);
    // Changes the inner frame only. Had it written through to the outer one, the meter after the
    // pop would not return to 40.
    Progress_SetRange(0, 100, 4);
    gNow += 11;
    Progress_Update(1);
    gLog.clear();
    Progress_Pop(back);
    // The outer frame still holds 5 of 10 in the range 20 to 60, so the meter shows 20 + 40 * 5 /
    // 10 = 40.
    EXPECT_EQ(gLog, (std::vector<std::string>{"text:Loading", "meter:40"}));
    EXPECT_EQ(gBusy, 1);
    Progress_Pop(base);
}

TEST_F(Progress, RangesAreKeptWithinTheMeter) {
    struct Row {
        int32_t low, high, total;
        // Low is held within 0 to 99 and high to at most 100, and a high not above low becomes
        // 100: 100,100 gives 99,100 and 50,40 gives 50,100. A total of 0 is stored as 1, but -3 is
        // stored as it is; the meter computation treats it as 1.
        int32_t expectLow, expectHigh, expectTotal;
    } rows[] = {
        {-5, 200, 0, 0, 100, 1},
        {100, 100, 5, 99, 100, 5},
        {50, 40, 10, 50, 100, 10},
        {30, 70, 7, 30, 70, 7},
        {0, 100, -3, 0, 100, -3},
    };
    for (const Row& row : rows) {
        ProgressFrame frame;
        ProgressFrame* base = Progress_Push(&frame, 1, "range", nullptr);
        // A leftover count, so that the 0 expected below shows that setting a range starts the
        // count again.
        frame.done = 3;
        Progress_SetRange(row.low, row.high, row.total);
        EXPECT_EQ(frame.low, row.expectLow) << row.low << "," << row.high << "," << row.total;
        EXPECT_EQ(frame.high, row.expectHigh) << row.low << "," << row.high << "," << row.total;
        EXPECT_EQ(frame.total, row.expectTotal) << row.low << "," << row.high << "," << row.total;
        EXPECT_EQ(frame.done, 0);
        Progress_Pop(base);
    }
}

TEST_F(Progress, TheMeterIsComputedIn64BitsAndStaysWithinItsFrame) {
    struct Row {
        int32_t low, high, total, done;
        // The percent is low + (high - low) * done / total, rounded down and held to high. For 25
        // of 10 in 20 to 60 this gives 20 + 40 * 25 / 10 = 120, shown as 60; 1999999999 of
        // 2000000000 stays at 99.
        int percent;
    } rows[] = {
        {0, 100, 100000000, 50000000, 50},     // 100 * done overflows 32 bits
        {0, 100, 2000000000, 1999999999, 99},
        {20, 60, 10, 5, 40},
        {20, 60, 10, 25, 60},                  // a server sent more than it announced
        {0, 100, 1, 0, 0},
        {10, 50, -4, 2, 50},                   // a total below 1 counts as 1
        {0, 100, 0, 7, 100},
    };
    for (const Row& row : rows) {
        // Filled in directly instead of pushed, so totals such as 0 and -4 reach the computation
        // without passing through Progress_SetRange.
        ProgressFrame frame = {row.low, row.high, row.total, row.done, "m", 1};
        EXPECT_EQ(Progress_MeterPercent(&frame), row.percent)
            << row.low << "-" << row.high << " " << row.done << "/" << row.total;
    }
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "big", nullptr);
    Progress_SetRange(0, 100, 100000000);
    gLog.clear();
    gNow += 11;
    Progress_Update(75000000);
    EXPECT_EQ(gLog, (std::vector<std::string>{"meter:75"}));
    Progress_Pop(base);
}

TEST_F(Progress, ThePumpRunsAtMostEvery10Milliseconds) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", nullptr);
    Progress_SetRange(0, 100, 100);
    struct Step {
        uint32_t advance;
        int32_t done;
        // The count is cumulative over the steps. The last two time-based steps add 3 and 8 ms to
        // the pump of the 150 step, which makes 11 and brings the count to 4.
        int pumps;   // after the step
    } steps[] = {
        {5, 10, 0},     // within 10 ms, below the total
        {0, 20, 0},
        {5, 30, 0},     // exactly 10 ms: still within
        {1, 40, 1},     // 11 ms
        {0, 50, 1},
        {0, 100, 2},    // done = total always pumps
        {0, 150, 3},    // and so does done above it
        {3, -1, 3},     // -1 pumps by time only
        {8, -1, 4},
        {0, -1, 4},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++) {
        gNow += steps[i].advance;
        Progress_Update(steps[i].done);
        EXPECT_EQ(gPumps, steps[i].pumps) << "step " << i;
    }
    EXPECT_EQ(frame.done, 150) << "-1 leaves the done count";
    Progress_Pop(base);

    // The tick count wraps like GetTickCount.
    gNow = 0xFFFFFFF8u;
    gPumps = 0;
    // The pop above ended the busy state, so this push starts the 10 ms afresh at the new tick
    // count. Measured from the earlier pump, the next update would seem long overdue.
    base = Progress_Push(&frame, 1, "wrap", nullptr);
    Progress_SetRange(0, 100, 100);
    // The unsigned difference 2 - 0xFFFFFFF8 is 10, which is still within the limit; at 3 it is 11
    // and the pump runs. Comparing the tick counts directly instead of subtracting would fail
    // here.
    gNow = 2;   // 10 ms later
    Progress_Update(1);
    EXPECT_EQ(gPumps, 0);
    gNow = 3;
    Progress_Update(1);
    EXPECT_EQ(gPumps, 1);
    Progress_Pop(base);
}

TEST_F(Progress, AnAbortIsTakenOnlyWhileBusyAndEndsWithTheBusyState) {
    // Progress_SetAbort returns the former request, not the new one, so 0 alone does not tell
    // whether the request was taken.
    EXPECT_EQ(Progress_SetAbort(1), 0);
    EXPECT_EQ(gAbortRequested, 0) << "not busy";
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", nullptr);
    EXPECT_EQ(Progress_SetAbort(1), 0);
    EXPECT_EQ(gAbortRequested, 1);
    // Far beyond the 10 ms, so a pump count of 0 can only come from the abort.
    gNow += 100;
    EXPECT_EQ(Progress_Update(1), 1);
    EXPECT_EQ(gPumps, 0) << "an abort answers at once";
    EXPECT_EQ(Progress_SetAbort(0), 1);
    // The request is left set, so that it is the pop below that clears it.
    EXPECT_EQ(Progress_SetAbort(1), 0);
    Progress_Pop(base);
    EXPECT_EQ(gAbortRequested, 0);
}

TEST_F(Progress, EndWorkingPopsOnlyTheWorkingFrame) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", nullptr);
    // The current frame says "Loading", so the call leaves it alone. The choice goes by the
    // frame's text, as the pushed "Working..." frame further down shows.
    Progress_EndWorking();
    EXPECT_EQ(gBusy, 1);
    EXPECT_EQ(Progress_Current(), &frame);
    Progress_Pop(base);

    Progress_Update(0);   // busy on the base frame, "Working..."
    EXPECT_EQ(gBusy, 1);
    Progress_EndWorking();
    EXPECT_EQ(gBusy, 0);

    ProgressFrame working;
    EXPECT_EQ(Progress_Push(&working, 1, "Working...", nullptr), nullptr);
    Progress_EndWorking();
    EXPECT_EQ(gBusy, 0);
    EXPECT_EQ(gProgressFrame, nullptr);
}

TEST_F(Progress, TextAndRangeSetOnTheBaseFrameDoNotOutliveTheBusyState) {
    // No frame is pushed, so the text and range go into the base frame itself, which later
    // operations share. Popping to null has to put its defaults back.
    Progress_SetText("Printing");
    Progress_SetRange(10, 20, 5);
    EXPECT_EQ(Progress_Current()->low, 10);
    EXPECT_STREQ(Progress_Current()->text, "Printing");
    Progress_Pop(nullptr);
    const ProgressFrame* base = Progress_Current();
    EXPECT_EQ(base->low, 0);
    EXPECT_EQ(base->high, 100);
    EXPECT_EQ(base->total, 1);
    EXPECT_EQ(base->done, 0);
    EXPECT_EQ(base->abortable, 1);
    EXPECT_STREQ(base->text, "Working...");
}

TEST_F(Progress, HundredNestedFramesUnwindInOrder) {
    ProgressFrame frames[100];
    ProgressFrame* back[100];
    // Frames 6, 13 and so on ask not to be abortable. From frame 6 inwards the flag stays 0, so
    // frame 99 has 0 although it asked for 1, while frame 5 lies outside and keeps 1.
    for (int i = 0; i < 100; i++) back[i] = Progress_Push(&frames[i], i % 7 != 6, "nested", nullptr);
    EXPECT_EQ(frames[99].abortable, 0);
    EXPECT_EQ(frames[5].abortable, 1);
    for (int i = 99; i >= 0; i--) {
        Progress_Pop(back[i]);
        // Each pop restores the frame below; the outermost push returned null, which stands for
        // the base frame.
        EXPECT_EQ(gProgressFrame, i ? &frames[i - 1] : nullptr);
    }
    EXPECT_EQ(gBusy, 0);
}

TEST_F(Progress, TheStopWindowIsEnabledOnlyWhileBusy) {
    // Only the address matters: the log callback tests it for null and does not look at what it
    // points to.
    int stop = 0;
    Progress_SetStopWindow(&stop);
    EXPECT_EQ(gLog, (std::vector<std::string>{"stop:w0"}));
    gLog.clear();
    Progress_Update(0);
    EXPECT_EQ(gLog.front(), "stop:w1");
    gLog.clear();
    Busy_End();
    EXPECT_EQ(gLog, (std::vector<std::string>{"meter:-1", "text:", "stop:w0", "busy:0", "cursor:0"}));
    Progress_SetStopWindow(nullptr);
}

TEST_F(Progress, RepaintLevelsNestAndNeverGoNegative) {
    int depth = gRepaintDepth;
    EXPECT_EQ(Busy_BeginRepaintList(), depth);
    EXPECT_EQ(Busy_BeginRepaintList(), depth + 1);
    // The argument is the depth to return to, namely the value the matching begin returned, and
    // not a number of levels to drop. A negative one is held to 0.
    Busy_EndRepaintList(depth + 1);
    EXPECT_EQ(gRepaintDepth, depth + 1);
    Busy_End();   // not busy: the level opened outside stays
    EXPECT_EQ(gRepaintDepth, depth + 1);
    Busy_EndRepaintList(-4);
    EXPECT_EQ(gRepaintDepth, 0);
    // The depth outlives the test, so the starting value is put back for the tests that follow.
    Busy_EndRepaintList(depth);
}

TEST_F(Progress, APrintingPassReplacesThePump) {
    BusyPumpPass mine = Busy_SetPumpPass(CountPrintPump);
    EXPECT_EQ(mine, CountPump);
    // The first update only starts the busy state and its 10 ms; the one 11 ms later is the first
    // to run the pass.
    Progress_Update(0);
    gNow += 11;
    Progress_Update(0);
    EXPECT_EQ(gPrintPumps, 1);
    EXPECT_EQ(gPumps, 0);
    Busy_SetPumpPass(CountPump);
}

TEST_F(Progress, ACloseWhileBusyIsDeferredAndAbortsTheLoad) {
    int window = 0;
    EXPECT_EQ(Busy_DeferClose(&window), 0) << "not busy: close now";
    EXPECT_EQ(gAbortRequested, 0);
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 0, "Loading", nullptr);
    EXPECT_EQ(Busy_DeferClose(&window), 1);
    // A repeated close is deferred just the same, and the single abort request stays set until the
    // busy state ends.
    EXPECT_EQ(Busy_DeferClose(&window), 1);
    EXPECT_EQ(gAbortRequested, 1) << "even in a frame that Esc cannot abort";
    EXPECT_EQ(Progress_Update(-1), 1);
    Progress_Pop(base);
    EXPECT_EQ(gAbortRequested, 0);
    EXPECT_EQ(Busy_DeferClose(&window), 0);
}
