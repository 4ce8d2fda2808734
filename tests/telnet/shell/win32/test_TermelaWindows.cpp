// The telnet program's windows over fake sockets and memory: command 390, a session
// window's teardown, its socket events, its scroll bars, marking and clipboard, its font
// command, the host combo box and a start without memory.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "telnet/engine/RecvPool.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/shell/HostList.h"
#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SessionShell.h"
#include "telnet/shell/ShellState.h"
#include "telnet/shell/win32/TermelaWindows.h"
#include "telnet/shell/win32/TerminalStart.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/telnet/support/FakeEngine.h"
#include "TermelaProgram.h"

namespace {
std::string ListText() {
    char text[64] = "";
    HWND list = GetDlgItem(Win.MainList, 300);
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
        SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST(TermelaWindows, OpenCommand) {
    const struct {
        const char* name;
        const char* host;
        const char* port;
        bool refuse;
        const char* mode;
        const char* box;   // the caption's number, or null
        const char* status;
        bool open;
        const char* listed;
    } cases[] = {
        {"no host", "", "23", false, "Open", "013", "Host for connection not specified.      ", false, ""},
        {"no port", "127.0.0.1", "", false, "Open", "034", "Port for connection not specified.      ", false, ""},
        {"refused", "127.0.0.1", "23", true, "Open", nullptr, "Host connection failed.                 ", false, ""},
        {"connected", "127.0.0.1", "23", false, "Open", nullptr, "Attempting host connection.              ", true,
         "loop"},
        {"connected, not from Open", "127.0.0.1", "23", false, "Other", nullptr,
         "Attempting host connection.              ", true, ""},
    };
    App();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPresenter presenter;
        App().sockets.refuse = c.refuse;
        Open(c.host, c.port, c.mode);
        ASSERT_EQ(presenter.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_NE(presenter.boxes[0].caption.find(std::string("TCPT") + c.box), std::string::npos)
                << presenter.boxes[0].caption;
        }
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(LiveSessions[0].Open, c.open ? 1 : 0);
        EXPECT_EQ(SlotInUse[0], c.open ? 1 : 0);
        EXPECT_EQ(DefinedSessions[0].Open, c.open ? 1 : 0);
        EXPECT_EQ(ListText(), c.listed);
        if (c.open) {
            // A second 390 on an open slot switches to it.
            MainCommand(App().main, 390, 0);
            EXPECT_EQ(Status(), "Switching host connection.              ");
        }
        Close();
        EXPECT_EQ(ListText(), "");
        EXPECT_EQ(DefinedSessions[0].Open, 0) << "the definition can be opened again";
        EXPECT_EQ(SlotInUse[0], 0);
        EXPECT_EQ(Shell.OpenSessionCount, 0);
    }
}

TEST(TermelaWindows, TeardownWritesThePlacementBack) {
    App();
    Open("127.0.0.1", "23");
    ASSERT_EQ(LiveSessions[0].Open, 1);
    HWND w = ToHwnd(LiveSessions[0].Window);
    SetWindowPos(w, nullptr, 2100, 2050, 500, 300, SWP_NOZORDER);
    LiveSessions[0].AutoFontResizing = 1;
    LiveSessions[0].FontWidth = 7;
    LiveSessions[0].FontHeight = 12;
    Close();
    const SessionRecord& d = DefinedSessions[0];
    EXPECT_EQ(d.SessionXCoord, 2100);
    EXPECT_EQ(d.SessionYCoord, 2050);
    EXPECT_EQ(d.DeltaXCoord, 500);
    EXPECT_EQ(d.DeltaYCoord, 300);
    EXPECT_EQ(d.AutoFontResizing, 1);
    EXPECT_EQ(d.FontWidth, 7);
    EXPECT_EQ(d.FontHeight, 12);
    EXPECT_EQ(d.Open, 0);
}

TEST(TermelaWindows, SocketEvents) {
    const struct {
        const char* name;
        LPARAM event;
        FakeSockets::RecvStep step;
        bool closed;
        const char* box;
    } cases[] = {
        {"data", FD_READ, {"ab", 0}, false, nullptr},
        {"host closed", FD_READ, {"", 0}, true, nullptr},
        {"read error", FD_READ, {"", WSAECONNRESET}, true, "recv( ):  Connection reset by peer ERRNO = 10054"},
        {"close", FD_CLOSE, {"", 0}, true, nullptr},
        {"event error", WSAMAKESELECTREPLY(FD_READ, WSAECONNABORTED), {"ab", 0}, true,
         "Failure in VELDAR!  Emulator Session closed"},
    };
    App();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("127.0.0.1", "23");
        ASSERT_EQ(LiveSessions[0].Open, 1);
        HWND w = ToHwnd(LiveSessions[0].Window);
        ScriptedPresenter presenter;
        App().sockets.recvSteps.push_back(c.step);
        SendMessageA(w, TNM_SOCKET, 5, c.event);
        EXPECT_EQ(!IsWindow(w), c.closed);
        ASSERT_EQ(presenter.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(presenter.boxes[0].text, c.box);
        }
        Close();
        App().sockets.recvSteps.clear();
    }
}

// A buffer waits in the ready queue and the last message is one a panel takes: the loop
// drains before it waits, whatever message comes next (a host that waits for our answer
// sends none).
long drainedWhenTheTimerCame = -1;
void CALLBACK LaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    drainedWhenTheTimerCame = IdleDrainTotal();
    PostQuitMessage(0);
}

TEST(TermelaWindows, MessageLoopDrainsAfterAPanelMessage) {
    App();
    RecvBufferNode* node = RecvPoolTake();
    ASSERT_NE(node, nullptr);
    node->Session = 7;   // no session there: the drain only gives the node back
    node->Count = 1;
    RecvQueueAppend(node);
    const long before = IdleDrainTotal();
    for (HWND panel : {Win.StatusBar, Win.ToolBar, Win.MainList})
        PostMessageA(panel, WM_USER + 1, 0, 0);
    SetTimer(nullptr, 0, 300, LaterTimer);
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_EQ(drainedWhenTheTimerCame, before + 1);
    EXPECT_EQ(RecvReadyQueue.Head, nullptr);
}

// Session 0 open in a window of width x height; null when it did not open.
HWND OpenSized(int width, int height) {
    App();
    Open("127.0.0.1", "23");
    HWND w = LiveSessions[0].Open ? ToHwnd(LiveSessions[0].Window) : nullptr;
    if (w)
        SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    return w;
}

// The engine's call for the scroll bars reaches the session window's own: a grid that
// fits the window is shown whole, without bars; a small window gets both, and the cell
// size that fits the grid is the same with the bars shown.
TEST(TermelaWindows, ScrollBarsFromTheEngine) {
    HWND w = OpenSized(1200, 900);
    ASSERT_NE(w, nullptr);
    SessionRecord& r = LiveSessions[0];
    r.ViewColumn = 3, r.ViewRow = 2, r.ViewEndColumn = r.ViewEndRow = 0, r.HScrollPos = r.VScrollPos = 5;
    EngineTerminal().updateScrollBars(r.Window, 0);
    EXPECT_EQ(r.ViewColumn, 0);
    EXPECT_EQ(r.ViewRow, 0);
    EXPECT_GE(r.ViewEndColumn, r.Columns - 1);
    EXPECT_GE(r.ViewEndRow, r.Rows - 1);
    EXPECT_EQ(r.HScrollPos, -1);
    EXPECT_EQ(r.VScrollPos, -1);
    EXPECT_EQ(GetPropA(w, "VSCROLL"), nullptr);
    int wide = 0, high = 0;
    GridSizeFromClient(0, &wide, &high);
    SetWindowPos(w, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_NE(GetPropA(w, "VSCROLL"), nullptr);
    EXPECT_NE(GetPropA(w, "HSCROLL"), nullptr);
    EXPECT_EQ(r.VScrollPos, 0);
    EXPECT_EQ(r.HScrollPos, 0);
    EXPECT_EQ(GetVScrollMax(w), r.Rows - (r.ViewEndRow - r.ViewRow + 1));
    EXPECT_EQ(GetHScrollMax(w), r.Columns - (r.ViewEndColumn - r.ViewColumn + 1));
    RECT client;
    GetClientRect(w, &client);
    int withBars[2] = {}, bare[2] = {};
    GridSizeFromClient(0, &withBars[0], &withBars[1]);
    // The same window without its bars: the client area grows by their sizes.
    RemoveScrollProps(w);
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);
    SetScrollRange(w, SB_HORZ, 0, 0, TRUE);
    GridSizeFromClient(0, &bare[0], &bare[1]);
    EXPECT_EQ(withBars[0], bare[0]);
    EXPECT_EQ(withBars[1], bare[1]);
    EXPECT_LT(bare[0], wide);
    Close();
}

struct Dragging {
    HWND window;
    void mouse(UINT message, int x, int y) {
        SendMessageA(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // Cells (0, 0) to (2, 1).
    void mark() {
        const SessionRecord& r = LiveSessions[0];
        mouse(WM_LBUTTONDOWN, 1, 1);
        mouse(WM_MOUSEMOVE, 2 * r.CellWidth + 1, r.CellHeight + 1);
        mouse(WM_LBUTTONUP, 2 * r.CellWidth + 1, r.CellHeight + 1);
    }
};

bool Enabled(HWND w, UINT id) {
    SendMessageA(w, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(w)), 0);
    return !(GetMenuState(GetMenu(w), id, MF_BYCOMMAND) & MF_GRAYED);
}

bool FullScreenClip() {
    RECT clip;
    GetClipCursor(&clip);
    return clip.left == 0 && clip.top == 0 && clip.right >= GetSystemMetrics(SM_CXSCREEN) &&
           clip.bottom >= GetSystemMetrics(SM_CYSCREEN);
}

// A drag holds the mouse until the button goes up, a key clears the mark or another
// window takes the capture; Copy and Unmark only while a mark shows.
TEST(TermelaWindows, MarkingDrag) {
    HWND w = OpenSized(900, 700);
    ASSERT_NE(w, nullptr);
    SessionRecord& r = LiveSessions[0];
    Dragging drag = {w};
    EXPECT_FALSE(Enabled(w, 112));
    EXPECT_FALSE(Enabled(w, 116));
    drag.mark();
    EXPECT_EQ(r.MarkShown, 1);
    EXPECT_EQ(r.Marking, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(FullScreenClip());
    EXPECT_TRUE(Enabled(w, 112));
    EXPECT_TRUE(Enabled(w, 116));
    SendMessageA(w, WM_COMMAND, 116, 0);
    EXPECT_EQ(r.MarkShown, 0);
    EXPECT_FALSE(Enabled(w, 112));
    // The engine's mark removal of a key during a drag.
    drag.mouse(WM_LBUTTONDOWN, 1, 1);
    EXPECT_EQ(GetCapture(), w);
    drag.mouse(WM_MOUSEMOVE, 3 * r.CellWidth, 1);
    EngineShell().clearMark(r.Window, 0);
    EXPECT_EQ(r.Marking, 0);
    EXPECT_EQ(r.MarkShown, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(FullScreenClip());
    drag.mouse(WM_LBUTTONUP, 3 * r.CellWidth, 1);
    // The capture taken away: the drag ends, the mark stays.
    drag.mouse(WM_LBUTTONDOWN, 1, 1);
    drag.mouse(WM_MOUSEMOVE, 3 * r.CellWidth, 2 * r.CellHeight);
    ReleaseCapture();
    EXPECT_EQ(r.Marking, 0);
    EXPECT_EQ(r.MarkShown, 1);
    EXPECT_TRUE(FullScreenClip());
    // A resize with the mark shown: the font fit clears it.
    SetWindowPos(w, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(r.MarkShown, 0);
    // A mark on the last cells while the grid switches to 132 columns and back copies
    // within the grid, whatever the window did.
    for (int twice = 0; twice < 2; ++twice) {
        drag.mouse(WM_LBUTTONDOWN, 30000, 30000);
        drag.mouse(WM_MOUSEMOVE, 0, 0);
        drag.mouse(WM_LBUTTONUP, 0, 0);
        SendMessageA(w, WM_COMMAND, 123, 0);
        ScriptedPresenter presenter;
        SendMessageA(w, WM_COMMAND, 112, 0);
        EXPECT_LE(presenter.boxes.size(), 1u);
        SendMessageA(w, WM_COMMAND, 116, 0);
    }
    EXPECT_EQ(r.Columns, 80);
    // Coordinates far outside and a window of no size.
    drag.mouse(WM_LBUTTONDOWN, -30000, 30000);
    drag.mouse(WM_MOUSEMOVE, 30000, -30000);
    drag.mouse(WM_LBUTTONUP, 0, 0);
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    drag.mark();
    ShowWindow(w, SW_MINIMIZE);
    drag.mark();
    ShowWindow(w, SW_RESTORE);
    SendMessageA(w, WM_COMMAND, 116, 0);
    Close();
}

int failingAllocations = 0;
HGLOBAL WINAPI FailingAlloc(UINT flags, SIZE_T bytes) {
    return failingAllocations ? nullptr : GlobalAlloc(flags, bytes);
}

void SetClipboard(UINT format, const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (format == CF_BITMAP) {
        HDC screen = GetDC(nullptr);
        SetClipboardData(CF_BITMAP, CreateCompatibleBitmap(screen, 4, 4));
        ReleaseDC(nullptr, screen);
    } else if (format != 0) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(format, block);
    }
    CloseClipboard();
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(busy)";
    if (HANDLE data = GetClipboardData(CF_OEMTEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Holds the clipboard open from another thread's window while it lives.
struct HeldClipboard {
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr), done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    static DWORD WINAPI Hold(void* p) {
        HeldClipboard* self = static_cast<HeldClipboard*>(p);
        HWND owner = CreateWindowA("STATIC", "holder", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        OpenClipboard(owner);
        SetEvent(self->opened);
        WaitForSingleObject(self->done, 10000);
        CloseClipboard();
        DestroyWindow(owner);
        return 0;
    }
    HeldClipboard() {
        thread = CreateThread(nullptr, 0, Hold, this, 0, nullptr);
        WaitForSingleObject(opened, 10000);
    }
    ~HeldClipboard() {
        SetEvent(done);
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        CloseHandle(opened);
        CloseHandle(done);
    }
};

// Copy and Paste with their failures: no mark, no memory, the clipboard held by another
// window, nothing to paste, a bitmap, 1 MB of text.
TEST(TermelaWindows, ClipboardCommands) {
    const struct {
        const char* name;
        UINT command;
        bool mark, failAlloc, held;
        UINT format;          // what the clipboard holds before (0: nothing)
        std::string text;
        const char* box;      // the caption's number (the message less 300), or null
        const char* copied;   // the clipboard's CF_OEMTEXT afterwards, or null
    } cases[] = {
        {"copy", 112, true, false, false, 0, "", nullptr, "abc\r\ndef\r\n"},
        {"copy without a mark", 112, false, false, false, 0, "", "027", nullptr},
        {"copy without memory", 112, true, true, false, 0, "", "028", nullptr},
        {"copy, clipboard held", 112, true, false, true, 0, "", "029", nullptr},
        {"paste", 114, false, false, false, CF_TEXT, "ab\r\ncd\r\n", nullptr, nullptr},
        {"paste without memory", 114, false, true, false, CF_TEXT, "ab", "033", nullptr},
        {"paste, clipboard held", 114, false, false, true, CF_TEXT, "ab", "029", nullptr},
        {"paste of nothing", 114, false, false, false, 0, "", nullptr, nullptr},
        {"paste of a bitmap", 114, false, false, false, CF_BITMAP, "", nullptr, nullptr},
        {"paste of 1 MB", 114, false, false, false, CF_TEXT, std::string(1 << 20, 'x'), nullptr, nullptr},
    };
    HWND w = OpenSized(900, 700);
    ASSERT_NE(w, nullptr);
    SessionRecord& r = LiveSessions[0];
    Dragging drag = {w};
    // The screen's first two rows.
    Cell* cells = static_cast<Cell*>(EngineMemory().globalLock(r.CellsHandle));
    for (int i = 0; i < 3; ++i) {
        cells[i].Character = static_cast<uint8_t>('a' + i);
        cells[r.Columns + i].Character = static_cast<uint8_t>('d' + i);
    }
    EngineMemory().globalUnlock(r.CellsHandle);
    ClipboardAlloc = FailingAlloc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetClipboard(c.format, c.text);
        if (c.mark)
            drag.mark();
        ScriptedPresenter presenter;
        failingAllocations = c.failAlloc;
        {
            std::unique_ptr<HeldClipboard> held(c.held ? new HeldClipboard : nullptr);
            SendMessageA(w, WM_COMMAND, c.command, 0);
        }
        failingAllocations = 0;
        ASSERT_EQ(presenter.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_NE(presenter.boxes[0].caption.find(std::string("TCPT") + c.box), std::string::npos)
                << presenter.boxes[0].caption;
        }
        if (c.copied)
            EXPECT_EQ(ClipboardText(), c.copied);
        SendMessageA(w, WM_COMMAND, 116, 0);
    }
    ClipboardAlloc = GlobalAlloc;
    // A session whose emulator failed to open takes no paste.
    SetClipboard(CF_TEXT, "ab");
    const EmulatorEntry* emulator = r.Emulator;
    r.Emulator = nullptr;
    SendMessageA(w, WM_COMMAND, 114, 0);
    r.Emulator = emulator;
    Close();
}

int chosenWidth, chosenHeight, chosenAuto, chooserResult;
int FakeChooser(HWND, int* width, int* height, int* autoFont, int* autoWindow) {
    *width = chosenWidth;
    *height = chosenHeight;
    *autoFont = chosenAuto;
    *autoWindow = 0;
    return chooserResult;
}

TEST(TermelaWindows, FontCommand) {
    const struct {
        const char* name;
        int result, width, height, autoFont;
        int16_t wantWidth, wantHeight, wantAuto;   // size -1: the window's fit decides
    } cases[] = {
        {"chosen", 1, 6, 10, 0, 6, 10, 0},
        {"chosen with auto resizing", 1, 6, 10, 1, -1, -1, 1},
        {"cancelled", 0, 6, 10, 1, 7, 12, 0},
    };
    App();
    FontChooser = FakeChooser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("127.0.0.1", "23");
        ASSERT_EQ(LiveSessions[0].Open, 1);
        SessionRecord& r = LiveSessions[0];
        r.FontWidth = 7;
        r.FontHeight = 12;
        r.AutoFontResizing = 0;
        SetOptionsMenuChecks(ToHwnd(r.Window));
        chooserResult = c.result;
        chosenWidth = c.width;
        chosenHeight = c.height;
        chosenAuto = c.autoFont;
        HWND w = ToHwnd(r.Window);
        SendMessageA(w, WM_COMMAND, 124, 0);
        if (c.wantWidth >= 0) {
            EXPECT_EQ(r.FontWidth, c.wantWidth);
            EXPECT_EQ(r.FontHeight, c.wantHeight);
        }
        EXPECT_EQ(r.AutoFontResizing, c.wantAuto);
        EXPECT_EQ(GetMenuState(GetMenu(w), 120, MF_BYCOMMAND) & MF_CHECKED, c.wantAuto ? UINT(MF_CHECKED) : 0u);
        Close();
    }
    FontChooser = nullptr;
}

// The session dialogs' host combo box gets the history oldest first, as it stands.
TEST(TermelaWindows, HostCombo) {
    App();
    HostListReset();
    for (const char* name : {"zeta.example", "Alpha.example", "mid.example"})
        HostListAdd(name);
    HWND combo = CreateWindowA("COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 200, 100, App().main, nullptr,
                               Win.Instance, nullptr);
    ASSERT_NE(combo, nullptr);
    FillHostCombo(combo);
    std::vector<std::string> items;
    for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
        char text[HOST_NAME_SIZE] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"zeta.example", "Alpha.example", "mid.example"}));
    DestroyWindow(combo);
}

// Out of memory at the start: box 330, and no main window.
TEST(TermelaWindows, StartWithoutMemory) {
    App();
    FakeMemory memory;
    memory.failFrom = 0;
    ScriptedPresenter presenter;
    EngineSeams previous = Engine_Install({&App().sockets, &memory, &TermelaTerminal, &TermelaShell, &App().system});
    HWND second = CreateWindowA("TNCLASS", "ORV Telnet", WS_CAPTION, 2000, 2000, 300, 200, nullptr, nullptr,
                                Win.Instance, nullptr);
    Engine_Install(previous);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_NE(presenter.boxes[0].caption.find("TCPT030"), std::string::npos) << presenter.boxes[0].caption;
}
// A panel button's faces in a bitmap of its own: raised, held down, and the focus action
// that paints no face; without an icon and with a caption wider than its band.
TEST(TermelaWindows, PanelButtonFaces) {
    App();
    HDC screenDc = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screenDc);
    HBITMAP bitmap = CreateCompatibleBitmap(screenDc, 60, 60);
    ReleaseDC(nullptr, screenDc);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF magenta = RGB(255, 0, 255), white = RGB(255, 255, 255);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    const struct {
        const char* name;
        UINT action, state;
        HICON icon;
        const char* caption;
        std::vector<std::pair<POINT, COLORREF>> pixels;
    } cases[] = {
        {"raised", ODA_DRAWENTIRE, 0, LoadIconA(Win.Instance, "open"), nullptr,
         {{{5, 5}, face}, {{3, 30}, white}, {{56, 30}, shadow}, {{57, 30}, shadow}}},
        {"selected but drawn whole", ODA_DRAWENTIRE, ODS_SELECTED, nullptr, "x", {{{5, 5}, face}, {{3, 30}, white}}},
        {"held down", ODA_SELECT, ODS_SELECTED, nullptr, "WWWWWWWWWWWW",
         {{{30, 2}, shadow}, {{2, 30}, shadow}, {{5, 5}, face}, {{56, 30}, face}}},
        {"let go", ODA_SELECT, 0, nullptr, "", {{{5, 5}, face}, {{30, 3}, white}}},
        {"focus only", ODA_FOCUS, ODS_FOCUS, LoadIconA(Win.Instance, "remote"), "loop", {{{5, 5}, magenta}}},
    };
    for (const auto& c : cases) {
        RECT all = {0, 0, 60, 60};
        HBRUSH fill = CreateSolidBrush(magenta);
        FillRect(dc, &all, fill);
        DeleteObject(fill);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.itemAction = c.action;
        item.itemState = c.state;
        item.hDC = dc;
        item.rcItem = all;
        DrawIconButton(&item, c.icon, c.caption);
        for (const auto& p : c.pixels)
            EXPECT_EQ(GetPixel(dc, p.first.x, p.first.y), p.second) << c.name << " at " << p.first.x << "," << p.first.y;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
