// The telnet program's start, message loop and main window.
#include <winsock.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/ctl3d/Ctl3d.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/toolhelp/ExitWatch.h"
#include "platform/win16/Win16.h"
#include "platform/win32/Presenter.h"
#include "SessionArrays.h"
#include "SessionDefinition.h"
#include "SessionDialogs.h"
#include "SessionSettings.h"
#include "SessionShell.h"
#include "ShellState.h"
#include "telnet/engine/BlinkList.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/Keyboard.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/engine/win32/Hourglass.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"
#include "TerminalStart.h"

// Brings the telnet shell up, runs its message loop and takes it down again. WinMain prepares
// fonts and paths, creates the main window, whose creation loads the stored definitions and starts
// WinSock, then opens the autostart sessions and enters the loop. Menu choices, launcher requests
// and the closing of the window come together in MainCommand, where command 390 turns the live
// record at Shell.OpeningSlot into a session window. Dialogs and commands pass their choices
// through the shared Shell and Win state, so mode, caption and slot must be set before the step
// that reads them.
TermelaWindows Win;

namespace {
const char kTitle[] = "ORV Telnet";
const char kMainClass[] = "TNCLASS";
const char kSessionClass[] = "TELNET_Session";

// Only remembers the control; the focus itself moves when the main window next handles
// WM_SETFOCUS. Before the tool bar exists the call changes nothing.
void FocusButton(int id) {
    if (Win.ToolBar)
        Win.FocusControl = GetDlgItem(Win.ToolBar, id);
}

// Shows the error box first and changes the status line after it. Returning void lets callers
// write "return Fail(...)" to report and leave in one step.
void Fail(int id, const char* status) {
    ErrorBox(ToTnWindow(Win.MainWindow), id);
    SetStatusText(status);
}

bool AnyWindowOpen() { return Shell.OpenSessionCount > 0; }

// Ends with 1 for exit and 0 for cancel. Both callers test for exactly 1, so any other result
// keeps the program running.
INT_PTR CALLBACK SessExitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_EXIT_BUTTON:
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_HELP_BUTTON:
        DialogHelp(dialog);
        return TRUE;
    }
    return FALSE;
}

INT_PTR RunSessExit() {
    return Present_DialogBox(Win.Instance, "Sess_Exit", Win.MainWindow, SessExitDlgProc, 0);
}

// Command 390 on the live record at OpeningSlot.
void Connect() {
    const int slot = Shell.OpeningSlot;
    SessionRecord& L = LiveSessions[slot];
    // A slot that a launcher's request reserved is free again when no window came of it.
    if (L.Hostname[0] == '\0' || L.PortNumber[0] == '\0') {
        // An open session keeps its slot even if its host or port text is now empty; only a
        // reservation without a window is given back.
        if (!L.Open)
            SlotInUse[slot] = 0;
        if (L.Hostname[0] == '\0')
            return Fail(313, "Host for connection not specified.      ");
        return Fail(334, "Port for connection not specified.      ");
    }
    // Connecting a record that is already open becomes a switch to its window, so one slot does
    // not get two windows.
    if (L.Open) {
        SetStatusText("Switching host connection.              ");
        SetFocus(ToHwnd(L.Window));
        ShowWindow(ToHwnd(L.Window), SW_SHOWNORMAL);
        return;
    }
    L.Columns = 80;
    L.Rows = 25;
    SetStatusText("Attempting host connection.              ");
    const char* title = L.OpenedByDde ? L.DdeTitle : L.Nickname;
    // Cleared before each attempt, so that the test below judges this window and not an earlier
    // one. No window with the flag still false brings up box 314; with the flag set, only the
    // status line tells of the failure.
    Win.SessionCreateRan = false;
    HWND window = CreateWindowA(kSessionClass, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, L.SessionXCoord,
                                L.SessionYCoord, L.DeltaXCoord, L.DeltaYCoord, nullptr, nullptr, Win.Instance, nullptr);
    // A window that WM_CREATE destroyed again is a failed connection, not a window that
    // could not be made.
    if (window == nullptr || !IsWindow(window))
        SlotInUse[slot] = 0;
    if (window == nullptr && !Win.SessionCreateRan)
        return Fail(314, "Host connection failed.                 ");
    // A window alone is not enough: a record whose socket is -1 is not connected, and it must not
    // be marked open, listed or counted.
    if (window == nullptr || L.Socket == -1) {
        L.Window = nullptr;
        SetStatusText("Host connection failed.                 ");
        return;
    }
    L.Window = ToTnWindow(window);
    L.Slot = static_cast<int16_t>(slot);
    SlotInUse[slot] = 1;
    L.Open = 1;
    if (L.Defined) {
        // A live record made from a stored definition has a twin in DefinedSessions, found by
        // nickname. The twin gets the same slot and open mark, and is flagged for saving.
        int d = FindDefinitionByNickname(L.Nickname);
        if (d >= 0) {
            DefinedSessions[d].Slot = static_cast<int16_t>(slot);
            DefinedSessions[d].Open = 1;
            DefinedSessions[d].NeedsSave = 1;
        }
    }
    BlockMemory& memory = EngineMemory();
    L.BlinkListHandle = memory.localAlloc(2 * sizeof(void*));
    // The active list grows only in "Open" mode. That is why the launcher's path and the autostart
    // loop set DialogMode before they send a command.
    if (strcmp(Shell.DialogMode, "Open") == 0)
        SendDlgItemMessageA(Win.MainList, IDC_ACTIVE_LIST, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(L.OpenedByDde ? L.PaddedTitle : L.Nickname));
    if (Shell.MinimizeOnUse) {
        ShowWindow(Win.MainWindow, SW_MINIMIZE);
        SetFocus(window);
    }
    // Reached only after every failure and the switch to an open window have returned, so each
    // session window is counted once.
    ++Shell.OpenSessionCount;
}

void Save() {
    const char* ini = Shell.IniPath.c_str();
    Profile_WriteString(nullptr, nullptr, nullptr, ini);
    if (Shell.MinimizeOnUse != Shell.MinimizeOnUseLoaded) {
        char value[8];
        snprintf(value, sizeof value, "%d", Shell.MinimizeOnUse);
        Profile_WriteString("TRMAIN", "MinMain", value, ini);
    }
    Profile_WriteString(nullptr, nullptr, nullptr, ini);
    SaveConfiguration(ini);
    Profile_WriteString(nullptr, nullptr, nullptr, ini);
}

// Takes the flag by reference, so one routine serves all three bars. The flag says hidden while
// the menu's check mark says shown, hence the reversed choice: hidden going from 0 to 1 removes
// the mark.
void ToggleBar(int16_t& hidden, int id) {
    hidden = !hidden;
    CheckMenuItem(GetMenu(Win.MainWindow), static_cast<UINT>(id), MF_BYCOMMAND | (hidden ? MF_UNCHECKED : MF_CHECKED));
    LayoutMainWindow(Win.MainWindow);
}

// Runs inside CreateWindowA. A result of -1 makes Windows destroy the window and hand WinMain a
// null handle, which ends the program there. The session arrays come first because the definitions
// loaded further down are kept in them.
int MainCreate(HWND window) {
    if (!SessionArraysAllocate()) {
        ErrorBox(ToTnWindow(window), 330);
        return -1;
    }
    Win.MainWindow = window;
    CreateViewMenu(window);
    SetEmulatorDisplayNames();
    if (!CreatePanels(window))
        return -1;
    // The default session window is sized from the inside out: 640 pixels of width plus a frame on
    // both sides. With a frame of 4 that gives 648. The height adds caption, menu and two frames
    // to 300 in the same way.
    Shell.DefaultSessionWidth = static_cast<int16_t>(2 * GetSystemMetrics(SM_CXFRAME) + 640);
    Shell.DefaultSessionHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) +
                                                      GetSystemMetrics(SM_CYMENU) + 300);
    SessionArraysReset();
    const char* ini = Shell.IniPath.c_str();
    Profile_WriteString(nullptr, nullptr, nullptr, ini);
    Shell.MinimizeOnUse = static_cast<int16_t>(Profile_GetInt("TRMAIN", "MinMain", 0, ini));
    if (Shell.MinimizeOnUse) {
        CheckMenuItem(GetSubMenu(GetMenu(window), 1), 601, MF_BYCOMMAND | MF_CHECKED);
        Shell.MinimizeOnUseLoaded = 1;
    }
    LoadConfiguration(ini);
    bool anyDefined = false;
    for (int i = 0; i < SESSION_COUNT; ++i) {
        SessionRecord& d = DefinedSessions[i];
        if (!d.Defined)
            continue;
        anyDefined = true;
        // The icon is loaded only for a definition whose nickname was accepted.
        if (AddNicknameStored(d.Nickname))
            LoadSessionIcon(d);
    }
    RefreshIconBars();
    // The side bar is shown at start only if there is something to put on it; commands 61 and 70
    // keep to the same rule.
    if (anyDefined) {
        Shell.SideBarHidden = 0;
        CheckMenuItem(GetMenu(window), 70, MF_BYCOMMAND | MF_CHECKED);
        LayoutMainWindow(window);
    }
    WSADATA data;
    // Asks for WinSock 1.1. On failure the user sees a box for the returned code and then box 320,
    // and WinMain also checks WinSockStarted before going on.
    int error = WSAStartup(MAKEWORD(1, 1), &data);
    if (error != 0) {
        Shell.WinSockStarted = 0;
        StartupErrorBox(ToTnWindow(window), error);
        ErrorBox(ToTnWindow(window), 320);
        return -1;
    }
    Win.WinSockVersion = data.wVersion;
    snprintf(Win.WinSockDescription, sizeof Win.WinSockDescription, "%s", data.szDescription);
    LayoutMainWindow(window);
    FocusButton(10);
    // Posted, not sent, so the focus moves to the button remembered just above once creation is
    // over and messages are being dispatched.
    PostMessageA(window, WM_SETFOCUS, 0, 0);
    return 0;
}

void MainDestroy() {
    // WinMain sets this flag after its loop has ended. A WM_DESTROY that comes later must not
    // repeat the teardown, which walks session arrays that are being freed by then.
    if (Shell.ShuttingDown)
        return;
    // The session windows go before the save and before WSACleanup, while the socket library is
    // still up. IsWindow skips handles whose window has already gone.
    for (int i = 0; i < SESSION_COUNT; ++i) {
        HWND w = ToHwnd(LiveSessions[i].Window);
        if (w != nullptr && IsWindow(w))
            DestroyWindow(w);
        LiveSessions[i].Window = nullptr;
    }
    // Leaving the program saves through the same command as the menu, so the configuration is
    // written without asking.
    MainCommand(Win.MainWindow, 53, 0);
    DdeEnd();
    FreeKeyboardLayouts();
    if (WSACleanup() != 0)
        SocketErrorBox(ToTnWindow(Win.MainWindow), 9007);
    // Ends RunMessageLoop; the 0 becomes the program's exit code.
    PostQuitMessage(0);
}

// Sees messages that a dialog box or menu takes in its own loop, where the main loop has no say.
// F1 is posted on as TNM_HELP with the hook code in wParam, which later tells a dialog from a
// menu. F1 is left alone while a session has the focus, and every call is passed to the next hook.
LRESULT CALLBACK HELPFUNC(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if ((code == MSGF_DIALOGBOX || code == MSGF_MENU) && msg != nullptr && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_F1 && !Shell.SessionHasFocus)
        PostMessageA(Win.MainWindow, TNM_HELP, static_cast<WPARAM>(code), 0);
    return CallNextHookEx(Win.HelpHook, code, wParam, lParam);
}

// Looks without removing, so the message stays queued for the loop. IdleDrain gets this function
// to ask the same question.
bool MessageWaiting() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

}  // namespace

// Several commands share one dialog procedure: "SessionOpen" and "SessionDefine" both use
// SESSIONDEFINE, and "Sess_Close" serves closing, switching, removing and modifying. Callers
// therefore fill in DialogCaption and DialogMode first. An unknown name shows nothing and counts
// as a cancel.
INT_PTR RunSessionDialog(const char* name) {
    static const struct {
        const char* name;
        DLGPROC proc;
    } dialogs[] = {
        {"SessionOpen", SESSIONDEFINE}, {"SessionDefine", SESSIONDEFINE}, {"Sess_Close", SessCloseDlgProc},
        {"AboutBox", ABOUT},
    };
    for (const auto& d : dialogs)
        if (strcmp(d.name, name) == 0)
            return Present_DialogBox(Win.Instance, d.name, Win.MainWindow, d.proc, 0);
    return IDCANCEL;
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        // The drain runs before every wait, also after a message the panels took: the
        // received buffers must not lie in the queue until some other message comes (a
        // host that waits for our answer sends none). The first pass re-posts a session
        // that waited before the pool existed.
        IdleDrain(MessageWaiting);
        // Nothing to do: sleep until a message comes or the settings program ends.
        if (!MessageWaiting())
            ExitWatchWait();
        // Not GetMessage: a sent message alone ends the wait, and GetMessage would run it
        // and then sleep on without watching the settings program.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            continue;
        if (msg.message == WM_QUIT)
            break;
        IdleDrainDispatched();
        // The panels see each message before the normal dispatch. One they take must not be
        // dispatched again, or a key would act twice.
        if (RoutePanelKeys(msg) || PanelDialogMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // For WM_QUIT this is the value given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

bool RegisterTermelaClasses(HINSTANCE instance) {
    WNDCLASSA main = {};
    main.style = CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = MainWndProc;
    main.hInstance = instance;
    main.hIcon = LoadIconA(instance, "TELNET");
    main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    main.lpszMenuName = "TELNET_MENU";
    main.lpszClassName = kMainClass;
    WNDCLASSA session = {};
    session.lpfnWndProc = SESSIONWNDPROC;
    // Two extra bytes per session window, room for one 16-bit value.
    session.cbWndExtra = 2;
    session.hInstance = instance;
    session.hIcon = LoadIconA(instance, "ORVTNET");
    session.hCursor = LoadCursor(nullptr, IDC_ARROW);
    session.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    session.lpszMenuName = "SESSION_MENU";
    session.lpszClassName = kSessionClass;
    // Stops at the first class that cannot be registered. WinMain then creates no window and
    // leaves, since its main handle stays null.
    return RegisterClassA(&main) != 0 && RegisterClassA(&session) != 0 && RegisterFontSelectorClass(instance) &&
           RegisterCenterTextClass(instance);
}

// Runs for menu and button commands, but is also called directly: WM_CLOSE passes 54 and
// MainDestroy passes 53, so closing and saving behave the same from every side.
void MainCommand(HWND window, int id, LPARAM lParam) {
    // A connect is not recorded, so LastCommand still names the command that came before it.
    if (id != 390)
        Shell.LastCommand = static_cast<uint16_t>(id);
    switch (id) {
    case 50:
        // Seven open sessions allow one more; with eight the command stops before the dialog
        // appears.
        if (Shell.OpenSessionCount > 7)
            return Fail(308, "Tried to open more than 8 sessions.     ");
        snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Open Session");
        snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Open");
        RunSessionDialog("SessionOpen");
        FocusButton(10);
        break;
    case 51:
        if (!AnyWindowOpen()) {
            Fail(309, "Tried to close when no sessions active. ");
        } else {
            snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Close Session List");
            snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Close");
            RunSessionDialog("Sess_Close");
        }
        FocusButton(10);
        break;
    case 52:
        if (Shell.OpenSessionCount > 1) {
            snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Switch Session List");
            snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Switch");
            RunSessionDialog("Sess_Close");
        } else if (Shell.OpenSessionCount == 1) {
            Fail(310, "Tried switching sessions only 1 active. ");
        } else {
            Fail(311, "Tried switching sessions, none active.  ");
        }
        break;
    case 53:
        Save();
        break;
    case 54:
        // The exit question is asked only while sessions are open. WM_DESTROY is then posted as an
        // ordinary message, so MainDestroy does its work from the loop while the main window still
        // exists.
        if (AnyWindowOpen() && RunSessExit() != 1)
            return;
        PostMessageA(Win.MainWindow, WM_DESTROY, 0, 0);
        break;
    case 60:
        if (Shell.DefinedSessionCount > 7) {
            Fail(307, "Tried to define more than 8 sessions.  ");
        } else {
            snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Define Session");
            snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Define");
            RunSessionDialog("SessionDefine");
        }
        FocusButton(11);
        break;
    case 61:
        if (Shell.DefinedSessionCount == 0) {
            Fail(312, "Tried to remove session, none defined.  ");
        } else {
            snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Remove Session List");
            snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Remove");
            RunSessionDialog("Sess_Close");
            // Removing the last definition also hides the side bar, which would otherwise stand
            // empty.
            if (Shell.DefinedSessionCount == 0 && !Shell.SideBarHidden) {
                Shell.SideBarHidden = 1;
                CheckMenuItem(GetMenu(window), 70, MF_BYCOMMAND | MF_UNCHECKED);
                LayoutMainWindow(window);
            }
        }
        FocusButton(10);
        break;
    case 62:
        if (Shell.DefinedSessionCount == 0) {
            Fail(315, "Tried to modify session, none defined.  ");
        } else {
            // Cleared before the list opens, so a cancelled list is not mistaken for an earlier
            // choice. Modifying takes two dialogs: the list picks the definition, then
            // "SessionDefine" edits it. A choice that leaves OpeningSlot below 0 gets box 315
            // instead of the second dialog.
            ModifyChosen = false;
            snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Modify Session List");
            snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Modify");
            RunSessionDialog("Sess_Close");
            if (ModifyChosen && Shell.OpeningSlot < 0) {
                ErrorBox(ToTnWindow(window), 315);
            } else if (ModifyChosen) {
                snprintf(Shell.DialogCaption, sizeof Shell.DialogCaption, "Modify Session");
                snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Modify");
                RunSessionDialog("SessionDefine");
            }
        }
        FocusButton(12);
        break;
    case 63:
        SetStatusText("Execution of Setterm.              ");
        WinExec("haldrive.exe", SW_SHOWNORMAL);
        break;
    case 70:
        // Only turning the bar on needs a definition; a visible bar can be hidden at any time.
        if (Shell.SideBarHidden && Shell.DefinedSessionCount == 0) {
            Present_MessageBox(window, "You must define one or more sessions before you can turn on side bar.",
                               "NO SESSIONS DEFINED", MB_OK);
            return;
        }
        ToggleBar(Shell.SideBarHidden, 70);
        break;
    case 71:
        ToggleBar(Shell.StatusLineHidden, 71);
        break;
    case 72:
        ToggleBar(Shell.ToolBarHidden, 72);
        break;
    case 80:
        HelpCall(window, HELP_CONTEXT, 49153);
        break;
    case 81:
        HelpCall(window, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(""));
        break;
    case 82:
        HelpCall(window, HELP_CONTEXT, 49154);
        break;
    case 84:
        HelpCall(window, HELP_HELPONHELP, 0);
        break;
    case 390: {
        // The launcher's requests name the slot they reserved (slot + 1); others pass 0.
        // One that comes while a connect runs (its blocking calls dispatch messages) waits
        // for it: the engine refuses a second connect meanwhile.
        static bool connecting = false;
        static LPARAM waiting[SESSION_COUNT];
        static int waitingCount = 0;
        if (lParam > 0 && lParam <= SESSION_COUNT) {
            if (connecting) {
                if (waitingCount < SESSION_COUNT)
                    waiting[waitingCount++] = lParam;
                break;
            }
            // An lParam of 3 means slot 2. The slot is set only now, not when the request was
            // queued, because the connect that was running still relied on OpeningSlot.
            Shell.OpeningSlot = static_cast<int16_t>(lParam - 1);
            strcpy(Shell.DialogMode, "Open");
        }
        // A command with lParam 0 can arrive while a connect is running and goes on into Connect.
        // Only the outermost call clears the flag and releases the queue; an inner one doing so
        // would let requests through too early.
        const bool outer = !connecting;
        connecting = true;
        Connect();
        if (outer) {
            connecting = false;
            // Posted back one message each, so every waiting request passes the tests above again.
            // If the first of them is still connecting when the second is dispatched, the second
            // simply waits once more.
            for (int i = 0; i < waitingCount; ++i)
                PostMessageA(window, WM_COMMAND, Win16_CommandWParam(390, 0), waiting[i]);
            waitingCount = 0;
        }
        break;
    }
    case 601:
        Shell.MinimizeOnUse = !Shell.MinimizeOnUse;
        CheckMenuItem(GetMenu(window), 601, MF_BYCOMMAND | (Shell.MinimizeOnUse ? MF_CHECKED : MF_UNCHECKED));
        break;
    case 610:
        RunSessionDialog("AboutBox");
        PostMessageA(Win.ToolBar, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Win.ToolBar, 10)), TRUE);
        break;
    }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return MainCreate(window);
    case WM_DESTROY:
        MainDestroy();
        return 0;
    case WM_SETFOCUS:
        if (Win.FocusControl)
            SetFocus(Win.FocusControl);
        return 0;
    case WM_CLOSE:
        MainCommand(window, 54, 0);
        return 0;
    case WM_QUERYENDSESSION:
        // A true answer lets Windows end the session. With no telnet session open it is given
        // without a question.
        return !AnyWindowOpen() || RunSessExit() == 1;
    case WM_ENDSESSION:
        // Sent, where command 54 posts: Windows may end the process once this message returns, so
        // the save and the closing of the sessions must be finished inside it.
        if (wParam)
            SendMessageA(window, WM_DESTROY, 0, 0);
        return 0;
    case WM_PAINT:
        PaintPanelFrame(window);
        return 0;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        item->itemWidth = 40;
        item->itemHeight = 40;
        return TRUE;
    }
    case WM_SETCURSOR:
        // Returning TRUE stops further cursor handling, so the cursor set by the hourglass code
        // stays.
        if (HourglassSetCursor(window))
            return TRUE;
        break;
    case WM_COMMAND:
        MainCommand(window, Win16_CommandId(wParam), lParam);
        return 0;
    case WM_TIMER:
        if (wParam == BLINK_TIMER_ID) {
            for (int i = 0; i < SESSION_COUNT; ++i) {
                SessionRecord& r = LiveSessions[i];
                // One timer serves all sessions. Slots without a window, without blinking cells or
                // without a cell block are passed over; for the others the block is locked just
                // for the toggle.
                if (r.Window == nullptr || !BlinkListNotEmpty(i) || r.CellsHandle == 0)
                    continue;
                Cell* cells = static_cast<Cell*>(EngineMemory().globalLock(r.CellsHandle));
                BlinkToggle(ToHwnd(r.Window), cells, BlinkListHead(i), i);
                EngineMemory().globalUnlock(r.CellsHandle);
            }
        }
        return 0;
    case WM_MENUSELECT:
        // A closed menu sets the context to 0, and TNM_HELP then does nothing.
        Shell.MenuHelpContext =
            Win16_MenuOpen(wParam, lParam) ? HelpContextId(Win16_MenuItem(wParam), true) : 0;
        return 0;
    case TNM_HELP:
        if (Shell.MenuHelpContext != 0) {
            uint32_t context = Shell.MenuHelpContext;
            // In a dialog the focused control decides the help topic. Controls 1 and 2, the usual
            // OK and Cancel, have no topic of their own here, so the context of the last chosen
            // menu item stays.
            if (wParam == MSGF_DIALOGBOX) {
                int focused = GetDlgCtrlID(GetFocus());
                if (focused != 1 && focused != 2)
                    context = HelpContextId(focused, true);
            }
            HelpCall(window, HELP_CONTEXT, context);
        }
        return 0;
    case TNM_DDEREGISTER:
        DdeRegisterName();
        return 0;
    case TNM_DDEOPEN:
        // The block was allocated in DDECALLBACK and is handed over with the message;
        // DdeOpenSession unlocks and frees it after parsing.
        DdeOpenSession(reinterpret_cast<HGLOBAL>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    Win.Instance = instance;
    const char* etc = getenv("ETC");
    Ctl3dRegister(instance);
    Ctl3dAutoSubclass(instance);
    BuildProgramPaths(etc);
    Engine_InstallWin32(&TermelaTerminal, &TermelaShell);

    // The font file, found on the search path and added by its full path.
    char fontPath[MAX_PATH];
    char fontDir[MAX_PATH] = "";
    // Cuts the file name off at the last backslash: C:\FONTS\TCPTRML.FON leaves C:\FONTS. If the
    // file is not found the directory stays empty, which the next test reports with box 336.
    if (Win16_SearchPath("TCPTRML.FON", fontPath, sizeof fontPath)) {
        snprintf(fontDir, sizeof fontDir, "%s", fontPath);
        if (char* slash = strrchr(fontDir, '\\'))
            *slash = '\0';
    }
    if (fontDir[0] == '\0' || TerminalResourcesStart(nullptr, fontDir, etc ? etc : "") != 0) {
        if (fontDir[0] == '\0')
            ErrorBox(nullptr, 336);
        return 0;
    }
    Shell.HelpFilePath = HelpFilePathFor(getenv("TCPHELP"), etc, Shell.IniPath.c_str());

    // A second start brings the first one's window forward and leaves. The terminal resources are
    // already started at this point, so they must be ended before returning.
    if (Win16_PreviousInstance("Tarnwell.Termela")) {
        if (HWND other = FindWindowA(kMainClass, kTitle)) {
            if (IsIconic(other))
                ShowWindow(other, SW_RESTORE);
            else
                SetForegroundWindow(other);
        }
        TerminalResourcesEnd(fontDir);
        return 0;
    }
    int result = 0;
    HWND main = nullptr;
    if (RegisterTermelaClasses(instance))
        main = CreateWindowA(kMainClass, kTitle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    // Covers both a class or window that could not be made and a WinSock that did not start.
    if (main == nullptr || !Shell.WinSockStarted) {
        SessionArraysFree();
        TerminalResourcesEnd(fontDir);
        return 0;
    }
    TEXTMETRICA metrics;
    HDC dc = GetDC(main);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(main, dc);
    // Line height is the character height plus the leading between lines: 16 and 0 give 16. The
    // window is laid out once more after both sizes are set.
    Win.SystemCharHeight = metrics.tmHeight + metrics.tmExternalLeading;
    Win.SystemCharWidth = metrics.tmAveCharWidth;
    LayoutMainWindow(main);
    // Needs no module handle because the hook covers this thread alone.
    Win.HelpHook = SetWindowsHookExA(WH_MSGFILTER, HELPFUNC, nullptr, GetCurrentThreadId());
    if (Win.HelpHook == nullptr) {
        TerminalResourcesEnd(fontDir);
        return 0;
    }
    ShowWindow(main, show);
    DdeStart();

    // Here i counts definitions, not live slots: definition 5 may well open in slot 0 if that is
    // the first free one.
    for (int i = 0; i < SESSION_COUNT && Shell.OpenSessionCount < 8; ++i) {
        const SessionRecord& d = DefinedSessions[i];
        if (!d.Defined || !d.AutoStartSession)
            continue;
        // A launcher's request may hold a slot already.
        if (FindFreeSessionSlot() < 0) {
            ErrorBox(ToTnWindow(main), 308);
            SetStatusText("Tried to open more than 8 sessions.     ");
            break;
        }
        Shell.OpeningSlot = static_cast<int16_t>(FindFreeSessionSlot());
        CopyDefinitionToLive(i, Shell.OpeningSlot);
        snprintf(Shell.DialogMode, sizeof Shell.DialogMode, "Open");
        // Sent, so each connect has returned before the next definition is copied. Posted commands
        // would all run later and find OpeningSlot as the last pass left it.
        SendMessageA(main, WM_COMMAND, Win16_CommandWParam(SlotCommand[Shell.OpeningSlot], 0), 0);
    }
    SendMessageA(main, TNM_DDEREGISTER, 0, 0);
    DdeAnnounce();

    if (!RecvPoolCreate(Shell.IniPath.c_str())) {
        Present_MessageBox(nullptr, "Not enough memory to initialize Telnet", "Telnet Error", MB_OK | MB_TASKMODAL);
        ExitProcess(1);
    }
    result = RunMessageLoop();
    UnhookWindowsHookEx(Win.HelpHook);
    // Must come before anything is freed, because MainDestroy checks it.
    Shell.ShuttingDown = 1;
    RecvPoolFree();
    TerminalResourcesEnd(fontDir);
    // Tells the other programs that the set of fonts has changed, after the terminal resources
    // have been ended.
    PostMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    SessionArraysFree();
    // The service name was already withdrawn by DdeEnd in MainDestroy; this step ends the DDE
    // library's use and with it the conversation opened by DdeAnnounce.
    DdeFinish();
    SettingsProgramEnd();
    Ctl3dUnregister(instance);
    return result;
}
