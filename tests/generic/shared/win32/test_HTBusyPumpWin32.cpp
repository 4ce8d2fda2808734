// The Win32 pump on a real message queue: messages posted to a document window and a
// Stop window, then Progress_Update in a progress frame, and what reached the windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic/shared/HTProgress.h"
#include "platform/clock/TickSource.h"

namespace {

// Exercises the busy pump by logging, as short strings in gSeen, what the window procedure
// receives. A test pushes a progress frame, posts messages, and has the fixture advance the fake
// clock and run one Progress_Update. It then compares the log and the return value, where 1 means
// an abort. The two windows live for the whole suite, while the clock, Stop window and log are set
// afresh for each test.
uint32_t gNow = 0;
uint32_t FakeTicks() { return gNow; }

std::vector<std::string> gSeen;
HWND gDocument = nullptr;
HWND gStop = nullptr;

const UINT kAfterEsc = WM_APP + 5;
const UINT kMarker = WM_APP + 6;

// Builds the log entry from the window and message. An empty result means the message is not
// tracked, and Proc then passes it to the default handling.
std::string Name(HWND window, UINT msg, WPARAM wp) {
    std::string who = window == gStop ? "stop " : "doc ";
    switch (msg) {
    case WM_PAINT: return who + "paint";
    case WM_TIMER: return who + "timer";
    case WM_LBUTTONDOWN: return who + "click";
    case WM_MOUSEWHEEL: return who + "wheel";
    case WM_KEYDOWN: return who + "key " + std::to_string(wp);
    case WM_SYSKEYDOWN: return who + "syskey";
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked off
    // before the entry is compared with an SC_ constant.
    case WM_SYSCOMMAND: return who + "syscommand " + std::to_string(wp & 0xFFF0);
    case WM_CLOSE: return who + "close";
    case kAfterEsc: return who + "after esc";
    case kMarker: return who + "marker";
    default: return "";
    }
}

LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    std::string name = Name(window, msg, wp);
    if (msg == WM_CLOSE) {
        // While busy, the close is logged as deferred and goes no further. Neither path reaches
        // DefWindowProcA, which would destroy the window that later tests share.
        if (Busy_DeferClose(window)) {
            gSeen.push_back("close deferred");
            return 0;
        }
        gSeen.push_back(name);
        return 0;   // kept open: the test only counts the closes
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region. Without it Windows would keep producing WM_PAINT
        // and DrainQueue would not end.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        gSeen.push_back(name);
        return 0;
    }
    if (!name.empty()) {
        gSeen.push_back(name);
        return 0;   // none of them goes on to the default handling
    }
    return DefWindowProcA(window, msg, wp, lp);
}

bool Contains(const std::string& what) {
    for (const std::string& s : gSeen)
        if (s == what) return true;
    return false;
}

int Count(const std::string& what) {
    int n = 0;
    for (const std::string& s : gSeen) n += s == what;
    return n;
}

// Takes every waiting message the ordinary way, as the program's loop does.
void DrainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class Pump : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PumpTestWindow";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClassA(&wc);
        gDocument = CreateWindowA("PumpTestWindow", "document", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  40, 40, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        gStop = CreateWindowA("PumpTestWindow", "stop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 360, 40,
                              100, 100, nullptr, nullptr, wc.hInstance, nullptr);
    }
    static void TearDownTestSuite() {
        DestroyWindow(gDocument);
        DestroyWindow(gStop);
    }
    void SetUp() override {
        ASSERT_NE(gDocument, nullptr);
        previousTicks_ = Tick_SetSource(FakeTicks);
        gNow = 5000;
        // Draining comes before the log is cleared, so entries from window creation or an earlier
        // test do not count in this one.
        DrainQueue();
        Progress_SetStopWindow(gStop);
        gSeen.clear();
    }
    void TearDown() override {
        // Runs even when a fatal assertion left the test before its own pop, since the pushed
        // frame is a local of the test body.
        Progress_Pop(nullptr);
        Progress_SetStopWindow(nullptr);
        DrainQueue();
        Tick_SetSource(previousTicks_);
    }
    // One pump pass: the 10 ms have passed.
    int PumpOnce() {
        gNow += 11;
        return Progress_Update(-1);
    }
    TickSource previousTicks_;
};

}  // namespace

TEST_F(Pump, PaintTimersSystemKeysAndTheStopWindowPassInputDoesNot) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", gDocument);
    PostMessageA(gDocument, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageA(gDocument, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    PostMessageA(gDocument, WM_KEYDOWN, 'A', 0);
    // Bit 29 of lParam is the context code, which marks the key as pressed with Alt down.
    PostMessageA(gDocument, WM_SYSKEYDOWN, VK_TAB, 1 << 29);
    PostMessageA(gDocument, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    PostMessageA(gDocument, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(gStop, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Paint and timer messages are not posted here. Windows generates them when the queue is read,
    // and the sleep lets the 10 ms timer fall due.
    InvalidateRect(gDocument, nullptr, TRUE);
    SetTimer(gDocument, 1, 10, nullptr);
    Sleep(60);
    EXPECT_EQ(PumpOnce(), 0);
    KillTimer(gDocument, 1);

    EXPECT_TRUE(Contains("doc paint"));
    EXPECT_TRUE(Contains("doc timer"));
    EXPECT_TRUE(Contains("doc syskey"));
    EXPECT_TRUE(Contains("doc syscommand " + std::to_string(SC_NEXTWINDOW)));
    EXPECT_TRUE(Contains("stop click")) << "the Stop window's click must arrive";
    EXPECT_FALSE(Contains("doc syscommand " + std::to_string(SC_CLOSE)));
    EXPECT_FALSE(Contains("doc click"));
    EXPECT_FALSE(Contains("doc wheel"));
    EXPECT_FALSE(Contains("doc key 65"));
    MSG left;
    // A timer message is tolerated because the timer may fall due again between the pass and
    // KillTimer. Anything else left over fails the test.
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) &&
                 left.message != WM_TIMER)
        << "the pass takes every waiting message";
    Progress_Pop(base);
}

TEST_F(Pump, EscAbortsAndWhatCameAfterItStaysQueued) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", gDocument);
    PostMessageA(gDocument, kMarker, 0, 0);
    PostMessageA(gDocument, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(gDocument, kAfterEsc, 0, 0);
    EXPECT_EQ(PumpOnce(), 1);
    EXPECT_EQ(gAbortRequested, 1);
    // Only the message posted before Esc was dispatched. Esc itself never reached the window, and
    // the later message is fetched from the queue below.
    EXPECT_EQ(gSeen, (std::vector<std::string>{"doc marker"}));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, gDocument, kAfterEsc, kAfterEsc, PM_REMOVE));
    Progress_Pop(base);
    // The abort request ends with the frame, so it does not carry over to the next load.
    EXPECT_EQ(gAbortRequested, 0);
}

TEST_F(Pump, ARightClickAborts) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", gDocument);
    PostMessageA(gDocument, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(PumpOnce(), 1);
    EXPECT_FALSE(Contains("doc key 27"));
    Progress_Pop(base);
}

// The outer frame is pushed with 0 and the inner with 1, yet the pass returns 0: an abortable
// frame inside a non-abortable one cannot be aborted. Esc and the right click are swallowed, and
// the marker behind them still arrives.
TEST_F(Pump, EscInANonAbortableFrameDoesNothing) {
    ProgressFrame outer, inner;
    ProgressFrame* base = Progress_Push(&outer, 0, "Initializing...", gDocument);
    ProgressFrame* back = Progress_Push(&inner, 1, "Loading", gDocument);
    PostMessageA(gDocument, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(gDocument, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    PostMessageA(gDocument, kMarker, 0, 0);
    EXPECT_EQ(PumpOnce(), 0);
    EXPECT_EQ(gSeen, (std::vector<std::string>{"doc marker"}));
    // Frames are popped innermost first, each with the pointer its own push returned.
    Progress_Pop(back);
    Progress_Pop(base);
}

TEST_F(Pump, ADeferredCloseHappensOnceAfterTheBusyStateEnds) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 0, "Loading", gDocument);
    // SendMessageA calls Proc directly, so this close is deferred and the abort requested before
    // the next line. The posted one waits in the queue. The abort is set although the frame was
    // pushed as non-abortable.
    SendMessageA(gDocument, WM_CLOSE, 0, 0);     // as Alt+F4 reaches the window
    PostMessageA(gDocument, WM_CLOSE, 0, 0);
    EXPECT_EQ(gAbortRequested, 1);
    EXPECT_EQ(PumpOnce(), 1) << "an aborted load pumps no more";
    EXPECT_EQ(gSeen, (std::vector<std::string>{"close deferred"}));
    DrainQueue();   // the posted close, still busy
    EXPECT_EQ(gSeen, (std::vector<std::string>{"close deferred", "close deferred"}));
    EXPECT_EQ(Count("doc close"), 0);
    Progress_Pop(base);
    // Two closes were deferred, but once the frame is popped just one real close reaches the
    // window.
    DrainQueue();
    EXPECT_EQ(Count("doc close"), 1);
}

TEST_F(Pump, AQuitTakenByThePumpReachesTheMessageLoop) {
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", gDocument);
    // The exit code 3 travels as the wParam of WM_QUIT. The pass may take that message, but it
    // must be back in the queue with the same code for the main loop.
    PostQuitMessage(3);
    PumpOnce();
    Progress_Pop(base);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}
