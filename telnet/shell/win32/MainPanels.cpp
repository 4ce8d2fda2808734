// The main window's panels (side bar, tool bar, list of active sessions, status line),
// their layout, the View menu and the panel keys.
#include <windows.h>

#include <string.h>

#include "platform/win16/Win16.h"
#include "SessionArrays.h"
#include "SessionDialogs.h"
#include "ShellState.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/shell/MainLayout.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

namespace {
// Runs the main window's panels as modeless dialogs. CreatePanels makes them and keeps their
// handles and measured sizes in Win; LayoutMainWindow turns those sizes and the hidden flags in
// Shell into positions and visibility. A side bar click or a double-click in the session list
// stores the slot in Shell.OpeningSlot and the mode in Shell.DialogMode, then sends the slot's
// command to the main window, so both must be set before the send. Tool bar clicks are translated
// into main window commands. RoutePanelKeys and PanelDialogMessage give the panels their keyboard
// handling and report whether they used the message.
INT_PTR PanelColour(UINT message, WPARAM wParam) {
    if (!Win16_IsCtlColor(message))
        return 0;
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    // A stock brush belongs to the system, so nobody has to delete it after the control is
    // painted.
    return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
}

// Sends the main window the command for definition i. A definition that is already open goes to
// its present slot with mode "Other"; a closed one is first copied into a free live slot and goes
// with mode "Open". An undefined entry is ignored.
void OpenDefinition(int i) {
    const SessionRecord& d = DefinedSessions[i];
    if (!d.Defined)
        return;
    // FindFreeSessionSlot gives a negative value when no slot is free. Ruling that out here lets
    // the "Open" branch below use its result as an index without another test.
    if (Shell.OpenSessionCount >= 8 || (!d.Open && FindFreeSessionSlot() < 0)) {
        ErrorBox(ToTnWindow(Win.MainWindow), 308);
        SetStatusText("Tried to open more than 8 sessions.     ");
        return;
    }
    if (d.Open) {
        Shell.OpeningSlot = d.Slot;
        strcpy(Shell.DialogMode, "Other");
    } else {
        Shell.OpeningSlot = static_cast<int16_t>(FindFreeSessionSlot());
        CopyDefinitionToLive(i, Shell.OpeningSlot);
        strcpy(Shell.DialogMode, "Open");
    }
    // SendMessageA returns after the main window has handled the command, so the slot, its copied
    // data and the mode have to be in place before this line.
    SendMessageA(Win.MainWindow, WM_COMMAND, Win16_CommandWParam(SlotCommand[Shell.OpeningSlot], 0), 0);
}

// Serves both side bars. Control ids 14 to 21 stand for definitions 0 to 7, so button 17 is
// DefinedSessions[3]. While the side bar is hidden, messages other than WM_INITDIALOG are left to
// the default handling.
INT_PTR CALLBACK IconBarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (Shell.SideBarHidden)
        return FALSE;
    if (message == WM_PAINT) {
        PaintPanelFrame(dialog);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The cast comes before the subtraction so that a smaller id turns negative: id 10 gives
        // -4 and fails the range test.
        const int index = static_cast<int>(item->CtlID) - 14;
        if (index < 0 || index >= SESSION_COUNT)
            return FALSE;
        const SessionRecord& d = DefinedSessions[index];
        const int bar = dialog == Win.IconBar8 ? 8 : 4;
        // A button without a definition gets no drawing, yet the message still counts as handled.
        if (d.Defined) {
            DrawIconButton(item, reinterpret_cast<HICON>(d.IconHandle), d.Nickname);
            TestLog("drawitem %d %u %s", bar, item->CtlID, d.Nickname);
        } else {
            TestLog("drawitem %d %u", bar, item->CtlID);
        }
        return TRUE;
    }
    // For the colour messages Windows takes the brush as the dialog procedure's own return value,
    // so it is passed straight on; zero means it was another message.
    if (INT_PTR brush = PanelColour(message, wParam))
        return brush;
    if (message == WM_COMMAND) {
        int id = LOWORD(wParam);
        if (id >= 14 && id <= 21)
            OpenDefinition(id - 14);
        return TRUE;
    }
    return FALSE;
}

// Button ids 10 to 13 index two parallel tables, the icon names and the main window commands, so
// their order must agree: id 12 draws "mod" and sends command 62.
INT_PTR CALLBACK ToolBarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (Shell.ToolBarHidden)
        return FALSE;
    if (message == WM_PAINT) {
        PaintPanelFrame(dialog);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        static const char* const icons[] = {"open", "def", "mod", "map"};
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID < 10 || item->CtlID > 13)
            return FALSE;
        // LoadIconA returns a shared icon, so loading it at every draw leaves nothing to destroy.
        // The null caption makes a button with an icon alone.
        DrawIconButton(item, LoadIconA(Win.Instance, icons[item->CtlID - 10]), nullptr);
        return TRUE;
    }
    if (INT_PTR brush = PanelColour(message, wParam))
        return brush;
    if (message == WM_COMMAND) {
        static const int commands[] = {50, 60, 62, 63};
        int id = LOWORD(wParam);
        if (id >= 10 && id <= 13)
            SendMessageA(Win.MainWindow, WM_COMMAND, Win16_CommandWParam(static_cast<WORD>(commands[id - 10]), 0), 0);
        return TRUE;
    }
    return FALSE;
}

// Resolves a double-click by text instead of by row number: the selected row is compared with the
// nickname and the padded title of the live sessions, and the first match supplies the slot.
INT_PTR CALLBACK MainListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_PAINT) {
        PaintPanelFrame(dialog);
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // With the handle cleared, LayoutMainWindow returns at once and does not touch a destroyed
        // panel.
        Win.MainList = nullptr;
        return FALSE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_ACTIVE_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        HWND list = GetDlgItem(dialog, IDC_ACTIVE_LIST);
        LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        char text[100] = "";
        // The reported length leaves out the terminating null, so up to 99 characters fit the
        // buffer; a longer row is not fetched and text stays empty.
        if (selected != LB_ERR && SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0) < 100)
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
        for (int i = 0; i < SESSION_COUNT; ++i) {
            const SessionRecord& r = LiveSessions[i];
            if (strcmp(r.Nickname, text) == 0 || strcmp(r.PaddedTitle, text) == 0) {
                Shell.OpeningSlot = r.Slot;
                break;
            }
        }
        strcpy(Shell.DialogMode, "Other");
        SendMessageA(Win.MainWindow, WM_COMMAND, Win16_CommandWParam(SlotCommand[Shell.OpeningSlot], 0), 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK StatusBarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (Shell.StatusLineHidden)
        return FALSE;
    if (message == WM_PAINT) {
        PaintPanelFrame(dialog);
        return TRUE;
    }
    return PanelColour(message, wParam);
}

// Creates one panel from its dialog template and measures it straight away. The layout later moves
// panels without resizing them, so this stored size stays the one to calculate with. On failure
// size keeps its old value and the null result ends the chain in CreatePanels.
HWND Panel(HWND main, const char* name, DLGPROC proc, SIZE* size) {
    HWND panel = CreateDialogParamA(Win.Instance, name, main, proc, 0);
    if (panel != nullptr) {
        RECT r;
        GetWindowRect(panel, &r);
        size->cx = r.right - r.left + 1;
        size->cy = r.bottom - r.top + 1;
    }
    return panel;
}

// Finds the panel that holds the focus as the parent of the focused control. GetFocus looks at the
// calling thread alone, so the result is null while another program has the keyboard.
HWND FocusParent() {
    HWND focus = GetFocus();
    return focus ? GetParent(focus) : nullptr;
}
}  // namespace

// The chain stops at the first panel that cannot be created, and the result is 1 when all of them
// exist. The list comes last, so a non-null Win.MainList also tells LayoutMainWindow that the
// others were made.
int CreatePanels(HWND main) {
    return (Win.IconBar4 = Panel(main, "TELNET_IBAR1", IconBarDlgProc, &Win.IconBar4Size)) != nullptr &&
           (Win.IconBar8 = Panel(main, "TELNET_IBAR", IconBarDlgProc, &Win.IconBar8Size)) != nullptr &&
           (Win.StatusBar = Panel(main, "TELNET_SBAR", StatusBarDlgProc, &Win.StatusSize)) != nullptr &&
           (Win.ToolBar = Panel(main, "TELNET_TBAR", ToolBarDlgProc, &Win.ToolSize)) != nullptr &&
           (Win.MainList = Panel(main, "TELNET_MAIN", MainListDlgProc, &Win.ListSize)) != nullptr;
}

// Queues a repaint with the background erased, where DrawSideBarButton draws at once. A bar that
// was not created is skipped.
void RefreshIconBars() {
    for (HWND bar : {Win.IconBar4, Win.IconBar8})
        if (bar != nullptr)
            InvalidateRect(bar, nullptr, TRUE);
}

// Paints one button immediately by building the WM_DRAWITEM that Windows would send and giving it
// to the bar, so IconBarDlgProc draws it in the usual way. A missing bar or button is ignored, and
// a hidden side bar declines the message.
void DrawSideBarButton(HWND bar, int id) {
    HWND button = bar ? GetDlgItem(bar, id) : nullptr;
    if (button == nullptr)
        return;
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = button;
    item.hDC = GetDC(button);
    GetClientRect(button, &item.rcItem);
    // This has to be a send and not a post: item lives on this stack frame and its device context
    // is released on the next line.
    SendMessageA(bar, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    ReleaseDC(button, item.hDC);
}

// The handle is kept as an integer, which IconBarDlgProc casts back when it draws. LoadIconA
// shares the icon, so records can hold the same handle and need not destroy it.
void LoadSessionIcon(SessionRecord& record) {
    record.IconHandle = reinterpret_cast<uintptr_t>(LoadIconA(Win.Instance, "remote"));
}

// Builds the View menu and sets the flags that go with its check marks: the side bar starts hidden
// and unchecked, the other two visible and checked. Whoever changes a flag must change the mark
// too, as ShowSideBar does for item 70.
void CreateViewMenu(HWND main) {
    HMENU view = CreatePopupMenu();
    if (view == nullptr)
        return;
    AppendMenuA(view, MF_STRING, 70, "Side &Bar");
    AppendMenuA(view, MF_STRING | MF_CHECKED, 71, "&Status Line");
    AppendMenuA(view, MF_STRING | MF_CHECKED, 72, "&Tool Bar");
    for (UINT i = 0; i < 3; ++i)
        SetMenuItemBitmaps(view, i, MF_BYPOSITION, nullptr, nullptr);
    Shell.SideBarHidden = 1;
    Shell.StatusLineHidden = Shell.ToolBarHidden = 0;
    // Position 2 makes View the third entry. Once inserted, the popup belongs to the main menu and
    // is destroyed along with it, so it is not freed here.
    InsertMenuA(GetMenu(main), 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    DrawMenuBar(main);
}

namespace {
// The measured panels, the bar flags and the system metrics the layout goes by.
MainLayoutInput MainLayoutMetrics() {
    auto size = [](const SIZE& s) { return PanelSize{static_cast<int>(s.cx), static_cast<int>(s.cy)}; };
    MainLayoutInput in{};
    in.IconBar4 = size(Win.IconBar4Size);
    in.IconBar8 = size(Win.IconBar8Size);
    in.ToolBar = size(Win.ToolSize);
    in.List = size(Win.ListSize);
    in.Status = size(Win.StatusSize);
    in.SideBarHidden = Shell.SideBarHidden != 0;
    in.StatusLineHidden = Shell.StatusLineHidden != 0;
    in.ToolBarHidden = Shell.ToolBarHidden != 0;
    in.DefinedSessionCount = Shell.DefinedSessionCount;
    in.CaptionHeight = GetSystemMetrics(SM_CYCAPTION);
    in.MenuHeight = GetSystemMetrics(SM_CYMENU);
    in.SystemCharWidth = Win.SystemCharWidth;
    in.SystemCharHeight = Win.SystemCharHeight;
    return in;
}
}  // namespace

// Has ComputeMainLayout work out the geometry and then applies it: the main window gets a new size
// but keeps its place, the panels get a new place but keep their size. It does nothing while there
// is no list panel, that is, before CreatePanels has finished or after the list is destroyed.
void LayoutMainWindow(HWND main) {
    if (Win.MainList == nullptr)
        return;
    const MainLayout l = ComputeMainLayout(MainLayoutMetrics());
    SetWindowPos(main, nullptr, 0, 0, l.Width, l.Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const struct {
        HWND panel;
        const PanelPlace& place;
    } panels[] = {{Win.IconBar4, l.IconBar4}, {Win.IconBar8, l.IconBar8}, {Win.ToolBar, l.ToolBar},
                  {Win.MainList, l.List}, {Win.StatusBar, l.Status}};
    for (const auto& p : panels) {
        SetWindowPos(p.panel, nullptr, p.place.X, p.place.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Keep leaves the panel's present visibility alone. SW_SHOWNA shows a panel without
        // activating it.
        if (p.place.Show != PanelShow::Keep)
            ShowWindow(p.panel, p.place.Show == PanelShow::Show ? SW_SHOWNA : SW_HIDE);
    }
}

// Takes Tab and Return for the panels; true means the key is used up. Return acts on the focused
// control's panel, and with the focus elsewhere it is left to the caller.
bool RoutePanelKeys(const MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    HWND parent = FocusParent();
    const bool iconBar = parent != nullptr && (parent == Win.IconBar4 || parent == Win.IconBar8);
    // Tab goes round from side bar to tool bar to session list and back. The way back depends on
    // the number of definitions: four lead to IconBar4, five to IconBar8. The key is consumed even
    // if the focus is in none of these panels.
    if (msg.wParam == VK_TAB && !Shell.SessionHasFocus) {
        if (iconBar)
            SetFocus(GetNextDlgTabItem(Win.ToolBar, nullptr, FALSE));
        else if (parent == Win.ToolBar)
            SetFocus(GetDlgItem(Win.MainList, IDC_ACTIVE_LIST));
        else if (parent == Win.MainList)
            SetFocus(GetNextDlgTabItem(Shell.DefinedSessionCount > 4 ? Win.IconBar8 : Win.IconBar4, nullptr, FALSE));
        return true;
    }
    if (msg.wParam == VK_RETURN) {
        HWND focus = GetFocus();
        int id = GetDlgCtrlID(focus);
        if (iconBar || parent == Win.ToolBar) {
            SendMessageA(parent, WM_COMMAND, Win16_CommandWParam(static_cast<WORD>(id), 0), reinterpret_cast<LPARAM>(focus));
            return true;
        }
        if (parent == Win.MainList) {
            SendMessageA(parent, WM_COMMAND, Win16_CommandWParam(static_cast<WORD>(id), 0), reinterpret_cast<LPARAM>(focus));
            // MainListDlgProc acts on LBN_DBLCLK, not on the plain command sent before, so this
            // second message is what makes Return open the selected row.
            SendMessageA(parent, WM_COMMAND, Win16_CommandWParam(IDC_ACTIVE_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(focus));
            return true;
        }
    }
    return false;
}

// IsDialogMessageA processes the message as well as testing it, so the loop ends at the first
// panel that claims it, and after true the message must not be dispatched again.
bool PanelDialogMessage(MSG* msg) {
    for (HWND panel : {Win.ToolBar, Win.MainList, Win.StatusBar, Win.IconBar4, Win.IconBar8})
        if (panel != nullptr && IsDialogMessageA(panel, msg))
            return true;
    return false;
}
