// Command routing: a window's command goes to its own map, then the application's; a menu
// opened on the window shows each item enabled exactly when something would handle it,
// unless an update handler says otherwise; a disabled command does not run.
#include <gtest/gtest.h>

#include <string>

#include "AssertHook.h"
#include "platform/classlib/win32/ClassLib.h"
#include "WinTestSupport.h"

namespace {

// The values run on from 300, so ID_ROUTED_ON is 307. Each id stands for one mix of command and
// update handlers across the two maps below, and ID_NOWHERE is in neither. A new id needs a place
// in the ids array and a row in the test's table.
enum {
    ID_IN_WINDOW = 300,
    ID_IN_APP,
    ID_IN_BOTH,
    ID_NOWHERE,
    ID_DISABLED_BY_UPDATE,
    ID_CHECKED,
    ID_RENAMED,
    ID_ROUTED_ON,
};

// Handlers append their name and a space, and the test clears the string before each command, so a
// wrong handler and a handler that ran twice both show in the comparison.
std::string gRan;

class CRoutingApp : public CWinApp {
public:
    CRoutingApp() : CWinApp("Routing test") {}
    void OnInApp() { gRan += "app "; }
    void OnInBoth() { gRan += "app-both "; }
    void OnChecked() { gRan += "app-checked "; }
    // ID_RENAMED has no ON_COMMAND entry, so without the Enable call the item would be greyed like
    // ID_NOWHERE. The row for it expects it enabled although nothing runs.
    void OnUpdateRenamed(CCmdUI* pCmdUI)
    {
        pCmdUI->SetText("&Renamed");
        pCmdUI->Enable(TRUE);
    }
    void OnUpdateRoutedOn(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnRoutedOn() { gRan += "app-routed "; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
    ON_COMMAND(ID_IN_APP, OnInApp)
    ON_COMMAND(ID_IN_BOTH, OnInBoth)
    ON_COMMAND(ID_CHECKED, OnChecked)
    ON_UPDATE_COMMAND_UI(ID_RENAMED, OnUpdateRenamed)
    ON_UPDATE_COMMAND_UI(ID_ROUTED_ON, OnUpdateRoutedOn)
    ON_COMMAND(ID_ROUTED_ON, OnRoutedOn)
END_MESSAGE_MAP()

class CRoutingWnd : public CWnd {
public:
    void OnInWindow() { gRan += "window "; }
    void OnInBoth() { gRan += "window-both "; }
    void OnDisabled() { gRan += "window-disabled "; }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Sets only the check mark and leaves the enabled state alone. The item stays enabled because
    // the application's map has the command handler.
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    // Declines to decide, which passes the question on to the application's handler, and that one
    // disables the item.
    void OnUpdateRoutedOn(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingWnd, CWnd)
    ON_COMMAND(ID_IN_WINDOW, OnInWindow)
    ON_COMMAND(ID_IN_BOTH, OnInBoth)
    ON_COMMAND(ID_DISABLED_BY_UPDATE, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_BY_UPDATE, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_ROUTED_ON, OnUpdateRoutedOn)
END_MESSAGE_MAP()

}  // namespace

TEST(CmdRouting, CommandsMenuStatesAndWhoRuns)
{
    CRoutingApp app;
    CRoutingWnd w;
    ASSERT_TRUE(CreateTopLevel(w, "routing"));
    CMenu bar, popup, sub;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(popup.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    const UINT ids[] = {ID_IN_WINDOW, ID_IN_APP, ID_IN_BOTH, ID_NOWHERE, ID_DISABLED_BY_UPDATE,
                        ID_CHECKED, ID_RENAMED, ID_ROUTED_ON};
    for (UINT id : ids)
        popup.AppendMenu(MF_STRING, id, "&Item");
    popup.AppendMenu(MF_SEPARATOR);
    // This is id 403, which no map knows. If the update went down into the inner pop-up it would
    // be greyed, and the last menu check would fail.
    sub.AppendMenu(MF_STRING, ID_NOWHERE + 100, "Inner");
    // Detach gives the handle up, so that the outer menu owns it and the CMenu destructor does not
    // destroy it a second time.
    popup.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&More");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "&File");
    HMENU hPopup = popup.Detach();   // the bar owns it now
    w.SetMenu(&bar);

    // Sent by hand, so the items are updated without a menu opening on the display.
    w.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), MAKELPARAM(0, FALSE));

    struct Row {
        UINT id;
        const char* ran;   // who handles the command from the menu
        bool enabled;
        bool checked;
        const char* text;
    } rows[] = {
        {ID_IN_WINDOW, "window ", true, false, "&Item"},
        {ID_IN_APP, "app ", true, false, "&Item"},
        {ID_IN_BOTH, "window-both ", true, false, "&Item"},
        {ID_NOWHERE, "", false, false, "&Item"},
        {ID_DISABLED_BY_UPDATE, "", false, false, "&Item"},   // handler there, but disabled
        {ID_CHECKED, "app-checked ", true, true, "&Item"},
        {ID_RENAMED, "", true, false, "&Renamed"},
        {ID_ROUTED_ON, "", false, false, "&Item"},            // the app's update handler decides
    };
    CMenu* menu = CMenu::FromHandle(hPopup);
    for (const Row& r : rows) {
        UINT state = menu->GetMenuState(r.id, MF_BYCOMMAND);
        // The masked flags are turned into bool first, since MF_CHECKED leaves 8 and not 1.
        EXPECT_EQ(!r.enabled, bool(state & MF_GRAYED)) << "item " << r.id;
        EXPECT_EQ(r.checked, bool(state & MF_CHECKED)) << "item " << r.id;
        CString text;
        menu->GetMenuString(r.id, text, MF_BYCOMMAND);
        EXPECT_STREQ(r.text, text) << "item " << r.id;
        gRan.clear();
        // A zero lParam marks the command as coming from a menu, where the disabled state counts.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(r.id, 0), 0);
        EXPECT_EQ(r.ran, gRan) << "item " << r.id;
    }
    // The pop-up inside was not touched.
    EXPECT_FALSE(::GetMenuState(hPopup, ID_NOWHERE + 100, MF_BYCOMMAND) & MF_GRAYED);

    // A control's notification runs its handler whatever the update handlers say.
    gRan.clear();
    // BN_CLICKED is 0, so wParam is the same as for the menu command and only the window handle in
    // lParam tells the two apart. The button's own id does not matter, because the routed id comes
    // from the message.
    HWND button = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 5, 5, w.m_hWnd, nullptr, nullptr, nullptr);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(ID_DISABLED_BY_UPDATE, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ("window-disabled ", gRan);
    w.DestroyWindow();
}
