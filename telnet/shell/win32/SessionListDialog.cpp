// The session list shared by Close, Switch, Remove and Modify. Each entry carries its
// slot (or defined index), so a session that opens or closes meanwhile moves no entry
// onto another session.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "platform/win16/Win16.h"
#include "SessionArrays.h"
#include "SessionDefinition.h"
#include "SessionDialogs.h"
#include "SessionShell.h"
#include "ShellState.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

// Runs one list dialog in four modes, told apart by the first letter of Shell.DialogMode. InitList
// fills it with open sessions for C and S and with defined ones otherwise, keeping the slot as
// item data. Act reads that slot back, checks that it still holds a session or definition, and
// carries out the action. The result goes to the caller through Shell.OpeningSlot, which stays -1
// when nothing was done, while the dialog's return value just separates an action from Cancel.
bool ModifyChosen = false;

namespace {
// Selects the first entry that starts with the text, ignoring case; an empty text is turned away
// before the search.
bool Select(HWND list, const char* text) {
    return text[0] != '\0' &&
           SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) != LB_ERR;
}

void InitList(HWND dialog) {
    SetWindowTextA(dialog, Shell.DialogCaption);
    char action[16];
    // The ampersand makes the mode's first letter the button's access key: a mode of Close gives
    // &Close and Alt+C.
    snprintf(action, sizeof action, "&%s", Shell.DialogMode);
    SetDlgItemTextA(dialog, IDC_LIST_ACTION, action);
    const bool live = Shell.DialogMode[0] == 'C' || Shell.DialogMode[0] == 'S';
    HWND list = GetDlgItem(dialog, IDC_SESSION_LIST);
    for (const SessionListEntry& e : live ? OpenSessionEntries() : DefinedSessionEntries()) {
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.Text.c_str()));
        // The returned position is used because a sorted list may insert the entry anywhere, not
        // just at the end.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(e.Slot));
    }
    // The slot used last is tried first; failing that, the first definition, or for open sessions
    // the lowest slot whose title is in the list.
    const int slot = Shell.OpeningSlot;
    if (slot >= 0 && slot < SESSION_COUNT && !LiveSessions[slot].OpenedByDde && Select(list, LiveSessions[slot].Nickname))
        return;
    if (!live) {
        Select(list, DefinedSessions[0].Nickname);
        return;
    }
    for (int i = 0; i < SESSION_COUNT; ++i) {
        const SessionRecord& r = LiveSessions[i];
        if (Select(list, r.OpenedByDde ? r.DdeTitle : r.Nickname))
            return;
    }
}

void RepaintSideBar() {
    // The second bar is repainted only while fewer than four sessions are defined. Both are filled
    // grey first so that a removed session's button leaves nothing behind.
    const bool four = Shell.DefinedSessionCount < 4;
    for (HWND bar : {Win.IconBar8, four ? Win.IconBar4 : nullptr}) {
        if (bar == nullptr)
            continue;
        RECT r;
        GetClientRect(bar, &r);
        HDC dc = GetDC(bar);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        ReleaseDC(bar, dc);
    }
    for (int i = 0; i < SESSION_COUNT; ++i) {
        DrawSideBarButton(Win.IconBar8, 14 + i);
        if (four)
            DrawSideBarButton(Win.IconBar4, 14 + i);
    }
    LayoutMainWindow(Win.MainWindow);
}

// Button 328 on the selected entry: false when nothing is selected (the dialog stays).
bool Act(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_SESSION_LIST);
    // Cleared before the selection is read, so even a press with nothing selected discards the
    // earlier slot.
    Shell.OpeningSlot = -1;
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return false;
    const int slot = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    switch (Shell.DialogMode[0]) {
    case 'C':
        SetStatusText("Closing session window.                 ");
        // The session may have ended while the list was open, so a window is destroyed only if the
        // slot is still live.
        if (SessionEntryLive(slot)) {
            Shell.OpeningSlot = static_cast<int16_t>(slot);
            DestroyWindow(ToHwnd(LiveSessions[slot].Window));
        }
        break;
    case 'S':
        SetStatusText("Switching session window.               ");
        if (SessionEntryLive(slot)) {
            Shell.OpeningSlot = static_cast<int16_t>(slot);
            SendMessageA(Win.MainWindow, WM_COMMAND, Win16_CommandWParam(SlotCommand[slot], 0), 0);
        }
        break;
    case 'M':
        ModifyChosen = true;
        SetStatusText("Modifying defined session.               ");
        if (DefinedSessions[slot].Defined)
            Shell.OpeningSlot = static_cast<int16_t>(slot);
        break;
    case 'R':
        SetStatusText("Removing defined session.                ");
        if (DefinedSessions[slot].Defined) {
            Shell.OpeningSlot = static_cast<int16_t>(slot);
            RemoveDefinition(slot);
            RepaintSideBar();
        }
        break;
    }
    EndDialog(dialog, 1);
    return true;
}
}  // namespace

INT_PTR CALLBACK SessCloseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitList(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_SESSION_LIST:
        if (HIWORD(wParam) == LBN_DBLCLK)
            Act(dialog);
        return TRUE;
    case IDC_LIST_ACTION:
        Act(dialog);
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
