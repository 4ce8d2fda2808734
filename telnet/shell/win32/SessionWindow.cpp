// The session window: connection at creation, teardown, keys, menu commands and socket
// events.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "platform/win32/Presenter.h"
#include "PrintScreen.h"
#include "SessionArrays.h"
#include "SessionDialogs.h"
#include "SessionKeyboard.h"
#include "SessionShell.h"
#include "SettingsReload.h"
#include "ShellState.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/engine/VtState.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

namespace {
// Handles the messages of a session window and turns them into calls on its session.
// SESSIONWNDPROC stores the slot in the window's extra word at WM_CREATE, and later messages read
// it back through SlotOf to find the record in LiveSessions. Menu choices go through Command, keys
// through SessionKeyboardMessage with WindowKeys as the way back to Windows, and socket events to
// SessionWindowSocket. Cases that return 0 end the message; those that break still reach
// DefWindowProcA. At WM_DESTROY, Destroy drops the list entry and hands on the last position.
int SlotOf(HWND window) { return static_cast<int>(GetWindowWord(window, 0)); }

// Gives the keyboard code a way to pass a key on to Windows. The window procedure returns 0 after
// key messages, so without this Alt combinations would never open the menu.
struct WindowKeys : KeyboardActions {
    HWND window;
    void defaultProc(int, unsigned message, uintptr_t wParam, intptr_t lParam) override {
        DefWindowProcA(window, message, wParam, lParam);
    }
};

void Toggle(HWND window, int16_t& option, UINT id) {
    option = !option;
    CheckMenuItem(GetMenu(window), id, MF_BYCOMMAND | (option ? MF_CHECKED : MF_UNCHECKED));
}

void Tracing(HWND window, int slot) {
    SessionRecord& r = LiveSessions[slot];
    // Turning tracing off needs no question; turning it on asks twice, first for consent, then for
    // a file.
    if (r.Tracing) {
        r.Tracing = 0;
        CheckMenuItem(GetMenu(window), 122, MF_BYCOMMAND | MF_UNCHECKED);
        return;
    }
    if (!ConfirmTracing(window))
        return;
    r.Tracing = 1;
    CheckMenuItem(GetMenu(window), 122, MF_BYCOMMAND | MF_CHECKED);
    // A cancelled file choice leaves tracing off.
    if (RunTraceFileDialog(window, r) != 1) {
        r.Tracing = 0;
        CheckMenuItem(GetMenu(window), 122, MF_BYCOMMAND | MF_UNCHECKED);
    }
}

void Switch132(HWND window, int slot) {
    SessionRecord& r = LiveSessions[slot];
    BlockHandle handle = EmulatorSlots[slot].StateHandle;
    if (handle == 0 || (r.EmulatorIndex != EM_VT100 && r.EmulatorIndex != EM_VT220))
        return;
    VtState* state = static_cast<VtState*>(EngineMemory().globalLock(handle));
    const bool wide = state->Columns132 != 0;
    EngineMemory().globalUnlock(handle);
    // Plays a terminal sequence into the receive path, ESC [ ? 3 h for 132 columns or ESC [ ? 3 l
    // for 80, so the switch uses the same code as one sent by the host. Each is five bytes; the
    // string's closing 0 is left out.
    memcpy(r.ReceiveBuffer, wide ? "\033[?3l" : "\033[?3h", 5);
    CheckMenuItem(GetMenu(window), 123, MF_BYCOMMAND | (wide ? MF_UNCHECKED : MF_CHECKED));
    r.ReceiveCount = 5;
    // The flag is up just for this call, which sets it apart from the same sequence arriving from
    // the host.
    KeepScreenFlag = 1;
    VtReceive(ToTnWindow(window), slot);
    KeepScreenFlag = 0;
}

void Font(HWND window, int slot) {
    SessionRecord& r = LiveSessions[slot];
    // The dialog works on local copies, so a cancel leaves the record untouched. autoWindow is a
    // one-time request and is not stored.
    int width = r.FontWidth, height = r.FontHeight, autoFont = r.AutoFontResizing, autoWindow = 0;
    if (!ChooseSessionFont(window, &width, &height, &autoFont, &autoWindow))
        return;
    r.FontWidth = static_cast<int16_t>(width);
    r.FontHeight = static_cast<int16_t>(height);
    r.AutoFontResizing = static_cast<int16_t>(autoFont);
    SelectSessionFonts(ToTnWindow(window), r.FontWidth, r.FontHeight);
    if (GetFocus() == window) {
        // A caret cannot change its size, so it is created anew after the fonts are selected, and
        // only if this window has the focus.
        CreateCaret(window, nullptr, r.CellWidth, r.CellHeight);
        ShowCaret(window);
        ScreenPlaceCaret(&r);
    }
    UpdateScrollBars(window, slot);
    if (r.MarkShown)
        ClearMark(window, slot);
    CheckMenuItem(GetMenu(window), 120, MF_BYCOMMAND | (r.AutoFontResizing ? MF_CHECKED : MF_UNCHECKED));
    if (autoWindow)
        TermelaShell.fitWindowToScreen(ToTnWindow(window), slot);
    InvalidateRect(window, nullptr, TRUE);
}

void Command(HWND window, int slot, int id) {
    SessionRecord& r = LiveSessions[slot];
    // Id 329 runs without replacing the remembered command.
    if (id != 329)
        Shell.LastCommand = static_cast<uint16_t>(id);
    switch (id) {
    case 64: StartSettingsProgram(window, slot); break;
    case 80: HelpCall(window, HELP_CONTEXT, 49153); break;
    case 81: HelpCall(window, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>("")); break;
    case 82: HelpCall(window, HELP_CONTEXT, 49154); break;
    case 84: HelpCall(window, HELP_HELPONHELP, 0); break;
    case 100: SessionPrintScreen(slot); break;
    case 101: TelnetSendAreYouThere(slot); break;
    case 102: TelnetSendBreak(slot); break;
    case 103: TelnetSendInterrupt(slot); break;
    case 104: TelnetSendAbortOutput(slot); break;
    case 112: CopyMarkToClipboard(window, slot); break;
    case 114: PasteFromClipboard(window, slot); break;
    case 116: ClearMark(window, slot); break;
    case 120: Toggle(window, r.AutoFontResizing, 120); break;
    case 121: Toggle(window, r.ScreenToCursor, 121); break;
    case 122: Tracing(window, slot); break;
    case 123: Switch132(window, slot); break;
    case 124: Font(window, slot); break;
    case 126: Toggle(window, r.ScrollSpeed, 126); break;
    case 600: TelnetSendNetId(ToTnWindow(window), slot); break;
    case 602: {
        const char* name = r.Emulator ? r.Emulator->Name : "";
        if (r.EmulatorIndex == EM_VT220 && r.Vt100Mode)
            name = "vt100";
        char text[64];
        snprintf(text, sizeof text, "This Session Emulates %s", name);
        Present_MessageBox(window, text, "About Telnet Session", MB_OK | MB_ICONINFORMATION);
        break;
    }
    case 610: RunSessionDialog("AboutBox"); break;
    }
}

void Destroy(HWND window) {
    const int slot = SlotOf(window);
    SessionRecord& r = LiveSessions[slot];
    // Has to be the very text the list box holds, since the entry is found by comparing strings.
    const char* entry = r.OpenedByDde ? r.PaddedTitle : r.Nickname;
    HWND list = GetDlgItem(Win.MainList, IDC_ACTIVE_LIST);
    bool listed = false;
    char text[100];
    for (int i = 0; i < 8 && list != nullptr; ++i) {
        // The length excludes the closing 0, so 99 characters is the longest text that fits;
        // longer ones are skipped. Past the last entry the answer is LB_ERR, which is -1 and gets
        // through here, and the next call ends the loop.
        if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= static_cast<LRESULT>(sizeof text))
            continue;
        if (SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text)) == LB_ERR)
            break;
        if (strcmp(text, entry) == 0) {
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
            listed = true;
            break;
        }
    }
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    RECT rect;
    GetWindowRect(window, &rect);
    // GetWindowRect gives a minimized window's icon place, so the normal position is taken
    // instead; a maximized window keeps its full rectangle.
    if (!IsZoomed(window) && GetWindowPlacement(window, &placement))
        rect = placement.rcNormalPosition;
    SessionWindowUnlist(slot, listed, TnRect{rect.left, rect.top, rect.right, rect.bottom});
    SessionWindowDestroy(ToTnWindow(window));
    // Windows expects a window's properties to be removed before it is gone.
    RemoveScrollProps(window);
}
}  // namespace

bool ConfirmTracing(HWND owner) {
    std::string text = std::string("The tracing option is used to record all data being sent/recieved by ") +
                       "TELNET.  A debug file is created in the " + Shell.EtcDir + " directory. " +
                       "This option will significantly degrade performance and should only " +
                       "be used for debugging purposes.  Do you want to continue?";
    return Present_MessageBox(owner, text.c_str(), "WARNING", MB_YESNO) == IDYES;
}

// Item 123 is not set here: its state belongs to the emulator and can change while the session
// runs, so WM_INITMENU sets it when the menu opens.
void SetOptionsMenuChecks(HWND window) {
    const SessionRecord& r = LiveSessions[SlotOf(window)];
    HMENU menu = GetMenu(window);
    CheckMenuItem(menu, 120, MF_BYCOMMAND | (r.AutoFontResizing ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, 121, MF_BYCOMMAND | (r.ScreenToCursor ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, 122, MF_BYCOMMAND | (r.Tracing ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, 126, MF_BYCOMMAND | (r.ScrollSpeed ? MF_CHECKED : MF_UNCHECKED));
}

LRESULT CALLBACK SESSIONWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        Win.SessionCreateRan = true;
        const int slot = Shell.OpeningSlot;
        // The slot must be stored first, because SetOptionsMenuChecks already looks it up through
        // the window. Shell.OpeningSlot therefore has to name the slot before the window is
        // created.
        SetWindowWord(window, 0, static_cast<WORD>(slot));
        LiveSessions[slot].Window = ToTnWindow(window);
        SetOptionsMenuChecks(window);
        SessionWindowCreate(ToTnWindow(window), slot);
        return 0;
    }
    // A case for a message that Windows sends before WM_CREATE, such as WM_GETMINMAXINFO, must not
    // rely on the slot: the extra word is still 0 then.
    const int slot = SlotOf(window);
    SessionRecord& r = LiveSessions[slot];
    WindowKeys keys;
    keys.window = window;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        SessionKeyboardMessage(slot, message, wParam, lParam, keys);
        return 0;
    case WM_KILLFOCUS:
        Shell.SessionHasFocus = 0;
        r.HasFocus = 0;
        // Windows has one caret per message queue, so it is given up with the focus and rebuilt on
        // its return.
        DestroyCaret();
        SessionKeyboardReset(slot);
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_MENUSELECT:
        SessionKeyboardReset(slot);
        break;
    case WM_SETFOCUS:
        Shell.SessionHasFocus = 1;
        r.HasFocus = 1;
        CreateCaret(window, nullptr, r.CellWidth, r.CellHeight);
        // A new caret starts hidden; placing it before showing it keeps it from appearing at an
        // old position.
        ScreenPlaceCaret(&r);
        ShowCaret(window);
        Shell.FocusClick = 1;
        break;
    case WM_DESTROY:
        SettingsProgramWindowGone(window);
        Destroy(window);
        return 0;
    case WM_SIZE:
        // The program's own change of the bars resizes the client area: no font fit for that.
        if (wParam == SIZE_MINIMIZED || Shell.ResizingBars)
            break;
        Shell.FocusClick = 0;
        SessionApplyFont(window, slot, wParam);
        return 0;
    case WM_PAINT:
        if (!IsIconic(window)) {
            TestLog("paint");
            // Returning 0 skips the default handling, so SessionPaint itself must validate the
            // update region or WM_PAINT would keep coming.
            SessionPaint(window, slot);
            return 0;
        }
        break;
    case WM_SYSCOLORCHANGE:
        r.WindowColor = GetSysColor(COLOR_WINDOW);
        r.WindowTextColor = GetSysColor(COLOR_WINDOWTEXT);
        break;
    case WM_GETMINMAXINFO:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        SessionScroll(slot, message == WM_VSCROLL, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        ScreenPlaceCaret(&r);
        break;
    case WM_INITMENU: {
        HMENU menu = GetMenu(window);
        BOOL text = IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT);
        EnableMenuItem(menu, 114, MF_BYCOMMAND | (text ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(menu, 112, MF_BYCOMMAND | (r.MarkShown == 1 ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(menu, 116, MF_BYCOMMAND | (r.MarkShown == 1 ? MF_ENABLED : MF_GRAYED));
        if ((r.EmulatorIndex == EM_VT100 || r.EmulatorIndex == EM_VT220) && EmulatorSlots[slot].StateHandle) {
            VtState* s = static_cast<VtState*>(EngineMemory().globalLock(EmulatorSlots[slot].StateHandle));
            CheckMenuItem(menu, 123, MF_BYCOMMAND | (s->Columns132 ? MF_CHECKED : MF_UNCHECKED));
            EngineMemory().globalUnlock(EmulatorSlots[slot].StateHandle);
        }
        break;
    }
    case WM_INITMENUPOPUP:
        // The low word is the popup's position in the menu bar, counted from 0, so 2 is the third.
        // A maximized window takes its font from its size, so choosing one is disabled.
        if (LOWORD(lParam) == 2)
            EnableMenuItem(reinterpret_cast<HMENU>(wParam), 124,
                           MF_BYCOMMAND | (IsZoomed(window) ? MF_GRAYED : MF_ENABLED));
        break;
    case WM_COMMAND:
        Command(window, slot, LOWORD(wParam));
        // Returns at once, so that DefWindowProcA is not called for a window the confirmation may
        // have closed.
        if (LOWORD(wParam) == 105) {
            ConfirmCloseSession(ToTnWindow(window));
            return 0;
        }
        break;
    case TNM_SOCKET:
        if (SessionWindowSocket(ToTnWindow(window), wParam, lParam))
            return 0;
        break;
    case TNM_DESTROYSESSION:
        SessionWindowDestroyRequest(ToTnWindow(window));
        return 0;
    case TNM_HELPEREXIT:
        SettingsProgramExited(window);
        return 0;
    case TNM_RELOAD:
        ReloadSessionSettings(ToTnWindow(window), slot);
        return 0;
    case WM_CAPTURECHANGED:
        // Also runs when another window takes the mouse in mid-drag, which would otherwise leave
        // the cursor confined.
        EndMarkDrag(slot);
        break;
    case TNM_TESTDUMP:
        TestLogGrid(window);
        return 0;
    default:
        // WM_MOUSEFIRST is 512, so this covers moves and the left, right and middle buttons; a
        // wheel message, 522, goes to the default.
        if (message >= WM_MOUSEFIRST && message <= 521) {
            MouseMark(window, message, wParam, lParam);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
