// Frames: who runs a command (view, document, frame, application) and the menu state it
// gives; bar buttons greyed at idle; the pane left by bars at every edge, shown and
// hidden; the status bar's panes and the menu prompts; the help commands; titles.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

// Builds an application whose template makes a document, frame and view, then sends window
// messages and checks who answers and what the windows show. Command handlers append a word to
// gRan, so the string gives both who ran and in what order; tests clear it before the message
// under check. FrameTest makes the window before each test and destroys it afterwards. The globals
// outlive that window, so a test that changes gBarEnabled has to put it back.
std::string gRan;
// The bar command's update handler reads this, so a change reaches the button only at the next
// idle update.
BOOL gBarEnabled = TRUE;

class CRouteApp : public CWinApp {
public:
    CRouteApp() : CWinApp("Frame test") {}
    void OnInApp() { gRan += "app "; }
    // ID_IN_ALL has a handler in the view, document, frame and application alike, which lets one
    // command show who is asked first.
    void OnInAll() { gRan += "app-all "; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
    ON_COMMAND(ID_IN_APP, OnInApp)
    ON_COMMAND(ID_IN_ALL, OnInAll)
END_MESSAGE_MAP()

class CRouteDoc : public CDocument {
    // The template receives only run-time classes and creates the document, frame and view from
    // them, so these classes need dynamic creation.
    DECLARE_DYNCREATE(CRouteDoc)
public:
    void OnInDoc() { gRan += "doc "; }
    void OnInAll() { gRan += "doc-all "; }
    // The frame handles this command too, but the view does not, so it tests the order of those
    // two alone.
    void OnDocAndFrame() { gRan += "doc-df "; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(ID_IN_DOC, OnInDoc)
    ON_COMMAND(ID_IN_ALL, OnInAll)
    ON_COMMAND(ID_DOC_AND_FRAME, OnDocAndFrame)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    // CView declares OnDraw pure virtual, so the class needs this empty body before it can be
    // created.
    void OnDraw(CDC*) override {}
    void OnInView() { gRan += "view "; }
    void OnInAll() { gRan += "view-all "; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(ID_IN_VIEW, OnInView)
    ON_COMMAND(ID_IN_ALL, OnInAll)
END_MESSAGE_MAP()

// The frame carries a status bar and a dialog bar at the top; four more bars for the
// layout are made by the test.
class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
public:
    CStatusBar m_status;
    CDialogBar m_bar;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        PlaceLowRight(cs);
        return CFrameWnd::PreCreateWindow(cs);
    }
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        // The base class goes first, and its failure must be passed on: -1 from WM_CREATE makes
        // the window's creation fail.
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // Position is what counts: the tests address the panes as 0 (stretching text), 1 (caps
        // lock) and 2 (free text).
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_SEPARATOR};
        // The chain stops at the first failure, and SetIndicators comes after Create because the
        // panes need the status bar's window.
        if (!m_bar.Create(this, IDD_BAR, CBRS_TOP | WS_VISIBLE, 1034) || !m_status.Create(this) ||
            !m_status.SetIndicators(indicators, 3))
            return -1;
        m_status.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 100);
        return 0;
    }
    void OnInFrame() { gRan += "frame "; }
    void OnInAll() { gRan += "frame-all "; }
    void OnDocAndFrame() { gRan += "frame-df "; }
    void OnBarCmd() { gRan += "bar "; }
    // This answer governs the button's look at idle and also whether the command runs at all.
    void OnUpdateBarCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(gBarEnabled); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_IN_FRAME, OnInFrame)
    ON_COMMAND(ID_IN_ALL, OnInAll)
    ON_COMMAND(ID_DOC_AND_FRAME, OnDocAndFrame)
    ON_COMMAND(ID_BAR_CMD, OnBarCmd)
    ON_UPDATE_COMMAND_UI(ID_BAR_CMD, OnUpdateBarCmd)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_DEFAULT_HELP, OnDefaultHelp)
END_MESSAGE_MAP()

class FrameTest : public ::testing::Test {
protected:
    CRouteApp app;
    CRouteFrame* frame = nullptr;
    void SetUp() override
    {
        app.m_nCmdShow = SW_SHOWNOACTIVATE;
        app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                                  RUNTIME_CLASS(CRouteView)));
        app.OnFileNew();
        // The cast holds because the template above names CRouteFrame as its frame class.
        frame = static_cast<CRouteFrame*>(app.m_pMainWnd);
        ASSERT_NE(nullptr, frame);
        PumpPending();
    }
    void TearDown() override
    {
        // The application's pointer is tested, not frame, since SetUp may have stopped before a
        // main window existed.
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        DropQuit();
    }
    // The view is the frame's child with this id, so its rectangle is the room that the bars have
    // left.
    CRect PaneRect() { return ChildRect(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)); }
};

}  // namespace

TEST_F(FrameTest, CommandsRunInViewDocumentFrameOrApplicationWithMenuStates)
{
    ASSERT_NE(nullptr, frame->GetActiveView());
    EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CRouteView)));
    EXPECT_EQ(frame->GetActiveView()->GetDocument(), frame->GetActiveDocument());
    HMENU popup = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
    // Menu states are worked out when a popup is about to open. Without this message the items
    // would still have the states they were loaded with.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
    // ran is the whole of gRan expected after the command, so a second handler running as well
    // would fail the row. These commands have no update handlers: an item is enabled because
    // someone handles its command, and ID_NOWHERE is grey because nobody does.
    struct Row {
        UINT id;
        const char* ran;
        bool enabled;
    } rows[] = {
        {ID_IN_VIEW, "view ", true},
        {ID_IN_DOC, "doc ", true},
        {ID_IN_FRAME, "frame ", true},
        {ID_IN_APP, "app ", true},
        {ID_NOWHERE, "", false},
        {ID_IN_ALL, "view-all ", true},       // the view comes first
        {ID_DOC_AND_FRAME, "doc-df ", true},  // the document before the frame
    };
    for (const Row& r : rows) {
        UINT state = ::GetMenuState(popup, r.id, MF_BYCOMMAND);
        EXPECT_EQ(!r.enabled, bool(state & MF_GRAYED)) << "item " << r.id;
        gRan.clear();
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(r.id, 0), 0);
        EXPECT_EQ(r.ran, gRan) << "item " << r.id;
    }
    // An accelerator goes the same way.
    gRan.clear();
    MSG key = {};
    // The key is aimed at the view, as it would be with the focus there, while the accelerator
    // belongs to the frame; the search has to go from the view up to its parent.
    key.hwnd = frame->GetActiveView()->m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = 'M';
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit, 0x80, means the key is held down. Accelerator matching reads the thread's key
    // state, so Ctrl is set there rather than sent as a message.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(app.PreTranslateMessage(&key));
    // Ctrl is released at once because the key state belongs to the thread and would last into
    // later tests.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ("frame ", gRan);
}

TEST_F(FrameTest, BarButtonsFollowTheirUpdateHandlersAtIdleAndSendCommands)
{
    HWND button = ::GetDlgItem(frame->m_bar.m_hWnd, ID_BAR_CMD);
    HWND orphan = ::GetDlgItem(frame->m_bar.m_hWnd, ID_BAR_NOHANDLER);
    HWND label = ::GetDlgItem(frame->m_bar.m_hWnd, IDC_BARLABEL);
    // Both directions are taken twice, so the button must come back from grey as well as go grey.
    for (BOOL enabled : {FALSE, TRUE, FALSE, TRUE}) {
        gBarEnabled = enabled;
        // No message loop is running here, so the idle update has to be called by hand.
        app.OnIdle(0);
        EXPECT_EQ(enabled, ::IsWindowEnabled(button)) << "enabled " << enabled;
    }
    EXPECT_FALSE(::IsWindowEnabled(orphan));   // nobody handles its command
    EXPECT_TRUE(::IsWindowEnabled(label));     // not a command
    gRan.clear();
    ::SendMessageA(frame->m_bar.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_BAR_CMD, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ("bar ", gRan);
    // No OnIdle follows, so the button window is still enabled. The empty gRan shows that the
    // update handler is asked again when the command arrives.
    gBarEnabled = FALSE;
    gRan.clear();
    ::SendMessageA(frame->m_bar.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_BAR_CMD, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ("", gRan) << "a disabled command does not run from its button either";
    // Put back for the tests that follow.
    gBarEnabled = TRUE;
}

TEST_F(FrameTest, BarsAtEveryEdgeShownAndHiddenLeaveThePaneTheRest)
{
    // Four more bars of the same template, made in this order after the frame's own two.
    CDialogBar missing;
    // Without its template the bar's Create fails by its result and leaves no window handle.
    EXPECT_FALSE(missing.Create(frame, IDD_MISSING, CBRS_TOP, 2005));
    EXPECT_EQ(nullptr, missing.m_hWnd);
    CDialogBar top, bottom, left, right;
    // These bars are created without WS_VISIBLE, so they take no room until the loop below shows
    // them.
    ASSERT_TRUE(top.Create(frame, IDD_BAR, CBRS_TOP, 2001));
    ASSERT_TRUE(bottom.Create(frame, IDD_BAR, CBRS_BOTTOM, 2002));
    ASSERT_TRUE(left.Create(frame, IDD_BAR, CBRS_LEFT, 2003));
    ASSERT_TRUE(right.Create(frame, IDD_BAR, CBRS_RIGHT, 2004));
    EXPECT_EQ(0x2800u, top.GetBarStyle());
    EXPECT_EQ(0x8200u, bottom.GetBarStyle());
    EXPECT_EQ(0x1400u, left.GetBarStyle());
    EXPECT_EQ(0x4100u, right.GetBarStyle());
    // The frame's own two bars are hidden so that only the four under test take room from the
    // pane.
    frame->m_bar.ShowWindow(SW_HIDE);
    frame->m_status.ShowWindow(SW_HIDE);
    frame->SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER);   // room for both side bars
    CRect client;
    frame->GetClientRect(&client);
    // All four bars come from one template, so the size of top serves for every expected
    // rectangle.
    const int w = top.m_sizeDefault.cx, h = top.m_sizeDefault.cy;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ASSERT_GT(client.Width(), 2 * w);
    const int W = client.Width(), H = client.Height();
    // Each letter in shown names a visible bar, and pane is what should remain as left, top,
    // right, bottom. For "br" the right bar takes w from the right edge and the bottom bar h from
    // below, giving (0, 0, W - w, H - h).
    struct Row {
        const char* shown;   // t b l r
        CRect pane;
    } rows[] = {
        {"", CRect(0, 0, W, H)},
        {"t", CRect(0, h, W, H)},
        {"b", CRect(0, 0, W, H - h)},
        {"l", CRect(w, 0, W, H)},
        {"r", CRect(0, 0, W - w, H)},
        {"tl", CRect(w, h, W, H)},
        {"br", CRect(0, 0, W - w, H - h)},
        {"tblr", CRect(w, h, W - w, H - h)},
    };
    CDialogBar* bars[] = {&top, &bottom, &left, &right};
    for (const Row& r : rows) {
        // The letters of "tblr" stand in the same order as bars, so index i picks a bar and its
        // letter together.
        for (int i = 0; i < 4; i++)
            bars[i]->ShowWindow(std::string(r.shown).find("tblr"[i]) != std::string::npos ? SW_SHOWNA : SW_HIDE);
        // The layout is worked out once all four bars are in their new state, so the pane is
        // measured for the finished combination.
        frame->RecalcLayout();
        EXPECT_EQ(r.pane, PaneRect()) << "bars shown: '" << r.shown << "'";
    }
    // With all four, the side bars stand between the top and bottom ones.
    EXPECT_EQ(CRect(0, h, w, H - h), ChildRect(left.m_hWnd));
    EXPECT_EQ(CRect(W - w, h, W, H - h), ChildRect(right.m_hWnd));
    // The bar objects are locals but the frame lives on until TearDown, so their windows go first,
    // while the objects still exist.
    for (CDialogBar* b : bars)
        b->DestroyWindow();
}

TEST_F(FrameTest, StatusBarPanesPromptsAndToggle)
{
    HWND sb = frame->m_status.m_hWnd;
    ASSERT_EQ(sb, ::GetDlgItem(frame->m_hWnd, AFX_IDW_STATUS_BAR));
    EXPECT_TRUE(frame->m_status.SetPaneText(2, "Offline"));
    // With three panes the valid indexes are 0 to 2; 3 and -1 are the nearest ones outside.
    EXPECT_FALSE(frame->m_status.SetPaneText(3, "nowhere"));
    EXPECT_FALSE(frame->m_status.SetPaneText(-1, "nowhere"));
    CStatusBar spare;
    EXPECT_FALSE(spare.SetIndicators(nullptr, 2));
    EXPECT_EQ("Offline", PaneText(sb, 2));
    UINT id, style;
    int width;
    frame->m_status.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(static_cast<UINT>(SBPS_STRETCH), style);
    // An index out of range sets the id to 0 instead of leaving the previous pane's value in it.
    frame->m_status.GetPaneInfo(7, id, style, width);
    EXPECT_EQ(0u, id);

    // The CAP indicator shows at idle while Caps Lock is on; a separator is an empty pane.
    BYTE keys[256] = {};
    for (BYTE on : {BYTE(1), BYTE(0), BYTE(1)}) {
        ::GetKeyboardState(keys);
        // The low bit of a key's state is its toggle, so 1 means Caps Lock is on without the key
        // being held.
        keys[VK_CAPITAL] = on;
        ::SetKeyboardState(keys);
        app.OnIdle(0);
        EXPECT_EQ(on ? "CAP" : "", PaneText(sb, 1)) << "caps lock " << int(on);
    }
    keys[VK_CAPITAL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(static_cast<UINT>(ID_INDICATOR_CAPS), frame->m_status.GetItemID(1));
    EXPECT_EQ(1, frame->m_status.CommandToIndex(ID_INDICATOR_CAPS));

    // The stretch pane takes what the others leave: a wider frame widens only it.
    CRect before0, before2, after0, after2, outer;
    frame->m_status.GetItemRect(0, &before0);
    frame->m_status.GetItemRect(2, &before2);
    frame->GetWindowRect(&outer);
    // Only the width changes, by 60, and the borders keep their size, so pane 0 should gain
    // exactly 60 and pane 2 nothing.
    frame->SetWindowPos(nullptr, 0, 0, outer.Width() + 60, outer.Height(), SWP_NOMOVE | SWP_NOZORDER);
    frame->m_status.GetItemRect(0, &after0);
    frame->m_status.GetItemRect(2, &after2);
    EXPECT_EQ(before0.Width() + 60, after0.Width());
    EXPECT_EQ(before2.Width(), after2.Width());

    // A highlighted item's prompt, up to its "\n"; nothing for one without a string; the
    // earlier text once the menu closes. The status bar's own text is pane 0.
    frame->SetMessageText("Groups loaded");
    HMENU menu = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
    // The steps run in order on one menu session. For a popup the item is a position, not a
    // command id, so it has no prompt. Flags of 0xFFFF with a null menu are how Windows says the
    // menu has closed, and that brings back the text set before the first step.
    struct Step {
        UINT item, flags;
        HMENU menu;
        const char* pane0;
    } steps[] = {
        {ID_IN_VIEW, MF_HILITE, menu, "Prompt of the view command"},
        {ID_IN_FRAME, MF_HILITE, menu, "Prompt of the frame command"},
        {ID_IN_DOC, MF_HILITE, menu, ""},
        {0, MF_POPUP | MF_HILITE, ::GetMenu(frame->m_hWnd), ""},
        {0, 0xFFFF, nullptr, "Groups loaded"},
    };
    for (const Step& s : steps) {
        frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(s.item, s.flags), reinterpret_cast<LPARAM>(s.menu));
        EXPECT_EQ(s.pane0, PaneText(sb, 0)) << "item " << s.item;
    }
    ::SetWindowTextA(sb, "as window text");
    EXPECT_EQ("as window text", PaneText(sb, 0));
    CString text;
    frame->m_status.GetWindowText(text);
    EXPECT_STREQ("as window text", text);

    // A new font keeps the texts.
    ::SendMessageA(sb, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(ANSI_VAR_FONT)), TRUE);
    EXPECT_EQ("Offline", PaneText(sb, 2));

    // 59393 hides the status bar; the pane takes its room; the menu item shows the state.
    CRect paneBefore = PaneRect();
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(::IsWindowVisible(sb));
    CRect statusRect = ChildRect(sb);
    // A hidden window keeps its rectangle, so its height can still be read, and the pane's bottom
    // must have moved down by just that much.
    EXPECT_EQ(paneBefore.bottom + statusRect.Height(), PaneRect().bottom);
    // The check mark is refreshed only as the popup opens, so this message has to follow each
    // toggle before the menu is read.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(::GetMenuState(menu, ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(::GetMenuState(menu, ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(paneBefore, PaneRect());
}

TEST_F(FrameTest, HelpCommandsReachTheHelpSeam)
{
    HelpRecorder help;
    // act performs the help request and what names it in failures. The rows share one frame, so an
    // action that changes its state must leave it ready for the next row.
    struct Row {
        const char* what;
        std::function<void()> act;
        UINT command;
        ULONG_PTR data;
    } rows[] = {
        {"F1 in the frame", [&] { frame->SendMessage(WM_COMMAND, ID_HELP, 0); }, HELP_INDEX, 0},
        {"F1 over a menu item",
         [&] {
             HMENU m = ::GetSubMenu(::GetMenu(frame->m_hWnd), 0);
             // The frame remembers the highlighted item, and the help command then asks for that
             // item's context: HID_BASE_COMMAND plus its id.
             frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_IN_VIEW, MF_HILITE), reinterpret_cast<LPARAM>(m));
             frame->SendMessage(WM_COMMAND, ID_HELP, 0);
             // Closes the menu again; otherwise the remembered item could still decide what later
             // help requests show.
             frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
         },
         HELP_CONTEXT, HID_BASE_COMMAND + ID_IN_VIEW},
        {"a frame's WM_COMMANDHELP with a context", [&] { frame->SendMessage(WM_COMMANDHELP, 0, 0x20027); },
         HELP_CONTEXT, 0x20027},
        {"help index", [&] { frame->SendMessage(WM_COMMAND, ID_HELP_INDEX, 0); }, HELP_INDEX, 0},
        {"using help", [&] { frame->SendMessage(WM_COMMAND, ID_HELP_USING, 0); }, HELP_HELPONHELP, 0},
        {"default help", [&] { frame->SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0); }, HELP_INDEX, 0},
        {"Shift+F1, then a menu item",
         [&] {
             // Turns on help mode. The next command is used up as a help request, so its handler
             // stays silent, and the mode ends with it, as the check after the loop confirms.
             frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
             gRan.clear();
             frame->SendMessage(WM_COMMAND, ID_IN_FRAME, 0);
             EXPECT_EQ("", gRan) << "help mode shows the command's help instead of running it";
         },
         HELP_CONTEXT, HID_BASE_COMMAND + ID_IN_FRAME},
    };
    for (const Row& r : rows) {
        // Cleared for each row, so exactly one call must come from this action and a leftover
        // cannot pass for it.
        help.calls.clear();
        r.act();
        ASSERT_EQ(1u, help.calls.size()) << r.what;
        EXPECT_EQ(r.command, help.calls[0].command) << r.what;
        EXPECT_EQ(r.data, help.calls[0].data) << r.what;
        EXPECT_EQ(frame->m_hWnd, help.calls[0].owner) << r.what;
    }
    // After help mode the commands run again.
    gRan.clear();
    frame->SendMessage(WM_COMMAND, ID_IN_FRAME, 0);
    EXPECT_EQ("frame ", gRan);

    // F1 while a modal dialog is up: its help id, by the key the dialog's loop sees.
    ScriptedPresenter presenter;
    // DoModal blocks, so the actions are handed over beforehand. They are posted, not sent, so
    // that the dialog's own loop retrieves them: F1 first, aimed at a control inside the dialog,
    // then the cancel that ends DoModal.
    presenter.driveDialog([](HWND dlg) {
        ::PostMessageA(::GetDlgItem(dlg, IDC_NAME), WM_KEYDOWN, VK_F1, 0);
        ::PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    help.calls.clear();
    CDialog dlg(IDD_EXCHANGE);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(0, presenter.unanswered);
    ASSERT_EQ(1u, help.calls.size());
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), help.calls[0].command);
    // Dialogs have their own base: the context is HID_BASE_RESOURCE plus the template's id, not
    // the command base used above.
    EXPECT_EQ(HID_BASE_RESOURCE + IDD_EXCHANGE, help.calls[0].data);
}

TEST_F(FrameTest, WaitCursorWhileCountedAndTitles)
{
    // Waits are counted, so this +1 needs the -1 below, or the wait cursor would stay on.
    app.DoWaitCursor(1);
    // A true result says the cursor has been set, which keeps default handling from replacing it
    // with the class cursor.
    EXPECT_TRUE(frame->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frame->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // System cursors are shared, so loading one again gives the same handle and the two can be
    // compared directly.
    EXPECT_EQ(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)), ::GetCursor());
    app.DoWaitCursor(-1);

    // Only the add-to-title bit puts the document's name in the title.
    CString title;
    frame->GetWindowText(title);
    // "Frame test" is the name passed to the application's constructor.
    EXPECT_STREQ("Frame test - Test", title);
    frame->ModifyStyle(FWS_ADDTOTITLE, 0);
    // The mask drops the low word, where the frame's own style bits lie, and then the visibility
    // and clipping bits, leaving the plain overlapped window styles to compare.
    EXPECT_EQ(static_cast<DWORD>(WS_OVERLAPPEDWINDOW), frame->GetStyle() & 0xFFFF0000 & ~(WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    frame->SetWindowText("Own title");
    frame->GetActiveDocument()->SetTitle("Other");
    // Gives a title update put off until idle its chance to run; the frame must keep its own text
    // even then.
    app.OnIdle(0);
    frame->GetWindowText(title);
    EXPECT_STREQ("Own title", title);
}
