// The Windows side of the engine's seams: window words, scroll messages, the caret, the
// hourglass properties and the lock counts of movable blocks.
#include <gtest/gtest.h>

#include "telnet/engine/win32/Hourglass.h"
#include "telnet/engine/win32/Win32Seams.h"

namespace {
// Exercises the Win32 side of the seams on real windows and memory blocks, reading most results
// back through plain Win32 calls. Proc records the latest scroll message in gScrollMessage and
// gScroll, and the scrolling test reads both straight after scrollView. The window tests create
// their own windows through MakeWindow and destroy them at the end. The block test needs no window
// but installs the seams first.
WPARAM gScroll;
UINT gScrollMessage;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_HSCROLL || m == WM_VSCROLL) {
        gScrollMessage = m;
        gScroll = wp;
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

HWND MakeWindow() {
    static bool registered = false;
    // A class name registers once per process and outlives its windows, so later tests reuse it.
    if (!registered) {
        WNDCLASSA c = {};
        c.lpfnWndProc = Proc;
        // Two extra bytes hold exactly one 16-bit word at offset 0; without them the session index
        // would have no room.
        c.cbWndExtra = 2;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "SeamTest";
        RegisterClassA(&c);
        registered = true;
    }
    return CreateWindowA("SeamTest", "seams", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

TEST(Win32Seams, WindowWordsAndScrolling) {
    Win32TerminalWindow terminal;
    Win32Shell shell;
    HWND w = MakeWindow();
    shell.setWindowSession(ToTnWindow(w), 5);
    EXPECT_EQ(GetWindowWord(w, 0), 5) << "the session index is word 0 of the window bytes";
    EXPECT_EQ(shell.windowSession(ToTnWindow(w)), 5);
    const struct {
        bool vertical;
        int position;
        UINT message;
    } cases[] = {{false, 0, WM_HSCROLL}, {true, 17, WM_VSCROLL}, {false, 300, WM_HSCROLL}};
    for (const auto& c : cases) {
        terminal.scrollView(ToTnWindow(w), c.vertical, c.position);
        // No message loop runs here, so the message must reach Proc before scrollView returns.
        EXPECT_EQ(gScrollMessage, c.message);
        EXPECT_EQ(LOWORD(gScroll), SB_THUMBPOSITION);
        // Position 300 is 0x012C and SB_THUMBPOSITION is 4, so wParam is 0x012C0004.
        EXPECT_EQ(HIWORD(gScroll), c.position) << "the position rides in the high word";
    }
    DestroyWindow(w);
    EXPECT_FALSE(shell.isWindow(ToTnWindow(w)));
}

// The caret has the size asked for and goes to the window that asked last.
TEST(Win32Seams, Caret) {
    Win32TerminalWindow terminal;
    HWND first = MakeWindow(), second = MakeWindow();
    const struct {
        HWND window;
        // The second case resizes the caret in the same window; the third moves it to another.
        int width, height;
    } cases[] = {{first, 9, 15}, {first, 2, 12}, {second, 16, 28}};
    for (const auto& c : cases) {
        terminal.createCaret(ToTnWindow(c.window), c.width, c.height);
        GUITHREADINFO info = {};
        // GetGUIThreadInfo fails unless cbSize is set beforehand.
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
        EXPECT_EQ(info.hwndCaret, c.window) << c.width << "x" << c.height;
        EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, c.width);
        EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, c.height);
    }
    DestroyCaret();
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST(Win32Seams, Hourglass) {
    HWND w = MakeWindow();
    HCURSOR before = HourglassOn(w);
    EXPECT_NE(GetPropA(w, "ZKHourglass"), nullptr);
    EXPECT_FALSE(IsWindowEnabled(w));
    // Nonzero lets a WM_SETCURSOR handler return TRUE and skip DefWindowProc.
    EXPECT_EQ(HourglassSetCursor(w), 1);
    HourglassOff(w, before);
    EXPECT_EQ(GetPropA(w, "ZKHourglass"), nullptr);
    EXPECT_EQ(GetPropA(w, "ZKHourFocus"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_EQ(HourglassSetCursor(w), 0);
    DestroyWindow(w);
}

TEST(Win32Seams, FreeingLockedBlocks) {
    Win32TerminalWindow terminal;
    Win32Shell shell;
    // Must precede EngineMemory() and the Free calls, which take no seam as an argument.
    Engine_InstallWin32(&terminal, &shell);
    BlockMemory& memory = EngineMemory();
    BlockHandle global = memory.globalAlloc(100);
    ASSERT_NE(global, 0u);
    // Byte 99 is the block's last. This lock stays held, so the next one brings the count to 2.
    EXPECT_EQ(static_cast<const char*>(memory.globalLock(global))[99], 0) << "zero-filled";
    memory.globalLock(global);
    EXPECT_EQ(memory.globalLockCount(global), 2u);
    FreeGlobalBlock(global);
    BlockHandle local = memory.localAlloc(16);
    ASSERT_NE(local, 0u);
    memory.localLock(local);
    EXPECT_EQ(memory.localLockCount(local), 1u);
    FreeLocalBlock(local);
    // Zero handles must be accepted; getting past both calls is the check.
    FreeGlobalBlock(0);
    FreeLocalBlock(0);
}
}  // namespace
