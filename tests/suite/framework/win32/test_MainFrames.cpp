// The main frames in-process: the five help commands and a help-mode click each ask for
// help once (the index for F1 and the click), colour changes reach the 3-D controls, the
// application finds the main frame's bars, and saved places of any shape open a frame in
// the normal state without a crash.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "DemoFrameTest.h"
#include "platform/ctl3d/Ctl3d.h"

namespace {

// The window the user clicks in help mode: the SDI demo's pane, the MDI frame's client.
HWND ClickTarget(CFrameWnd* frame)
{
    HWND pane = GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    if (pane)
        return pane;
    return static_cast<CMDIFrameWnd*>(frame)->m_hWndMDIClient;
}

}  // namespace

TEST(MainFrames, HelpCommandsAskOnce)
{
    struct Row {
        UINT command;
        UINT help;
    } rows[] = {
        {ID_HELP_INDEX, HELP_INDEX}, {ID_HELP_USING, HELP_HELPONHELP}, {ID_HELP, HELP_INDEX},
        {ID_DEFAULT_HELP, HELP_INDEX},
    };
    for (bool mdi : {false, true}) {
        SCOPED_TRACE(mdi ? "MDI" : "SDI");
        DemoMainFrame m(mdi);
        ASSERT_TRUE(m.ok);
        for (const Row& r : rows) {
            HelpRecorder help;
            m.frame->SendMessage(WM_COMMAND, r.command, 0);
            ASSERT_EQ(help.calls.size(), 1u) << r.command;
            EXPECT_EQ(help.calls[0].command, r.help) << r.command;
        }
        // Shift+F1, then a click in the frame: the frame answers with the index, once.
        HelpRecorder help;
        m.frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
        EXPECT_TRUE(m.frame->m_bHelpMode);
        MSG click = {};
        click.hwnd = ClickTarget(m.frame);
        click.message = WM_LBUTTONDOWN;
        EXPECT_TRUE(SharedApp().PreTranslateMessage(&click));
        EXPECT_FALSE(m.frame->m_bHelpMode);
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0].command, static_cast<UINT>(HELP_INDEX));
        // The F1 key comes as its accelerator's command.
        help.calls.clear();
        MSG key = {};
        key.hwnd = m.frame->m_hWnd;
        key.message = WM_KEYDOWN;
        key.wParam = VK_F1;
        EXPECT_TRUE(SharedApp().PreTranslateMessage(&key));
        PumpPending();
        EXPECT_EQ(help.calls.size(), 1u);
    }
}

TEST(MainFrames, ColourChangeReachesTheThreeDControls)
{
    for (bool mdi : {false, true}) {
        DemoMainFrame m(mdi);
        ASSERT_TRUE(m.ok);
        const int before = Ctl3d_ColorChangeCount();
        m.frame->SendMessage(WM_SYSCOLORCHANGE);
        EXPECT_EQ(Ctl3d_ColorChangeCount(), before + 1) << (mdi ? "MDI" : "SDI");
    }
}

TEST(MainFrames, ApplicationFindsTheMainFramesBars)
{
    TestNetApp& app = SharedApp();
    {
        DemoMainFrame m(false);
        ASSERT_TRUE(m.ok);
        CDemoSdiFrame* sdi = m.sdi();
        EXPECT_EQ(app.GetMainStatusBar(), sdi->m_pStatusBar);
        EXPECT_EQ(app.GetMainButtonBar1(), sdi->m_pButtonBar1);
        EXPECT_EQ(app.GetMainButtonBar2(), sdi->m_pButtonBar2);
        EXPECT_NE(app.GetMainStatusBar()->m_hWnd, nullptr);
        EXPECT_EQ(app.GetMainButtonBar1()->GetButtonCount(), 4);
        EXPECT_EQ(app.GetMainButtonBar2()->m_hWnd, nullptr);   // made, never created
    }
    {
        DemoMainFrame m(true);
        ASSERT_TRUE(m.ok);
        CDemoMdiFrame* mdi = m.mdi();
        EXPECT_EQ(app.GetMainStatusBar(), mdi->m_pStatusBar);
        EXPECT_EQ(app.GetMainButtonBar1(), mdi->m_pButtonBar1);
        EXPECT_EQ(app.GetMainButtonBar1()->GetButtonCount(), 3);
    }
    CFrameWnd* plain = new CFrameWnd;
    ASSERT_TRUE(plain->LoadFrame(IDR_SDI_DEMO));
    app.m_pMainWnd = plain;
    EXPECT_EQ(app.GetMainStatusBar(), nullptr);
    EXPECT_EQ(app.GetMainButtonBar1(), nullptr);
    plain->DestroyWindow();
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(app.GetMainButtonBar2(), nullptr);
}

TEST(MainFrames, AnySavedPlaceOpensInTheNormalState)
{
    TestNetApp& app = SharedApp();
    struct Row {
        const char* place;
        RECT read;   // as the saved place is read
    } rows[] = {
        {"99999,-5,x,", {99999, -5, 0, 0}}, {"5", {5, 0, 0, 0}}, {"99999999999", {INT_MAX, 0, 0, 0}},
        {"junk", {0, 0, 0, 0}},             {",,,,", {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        // Where the system puts a window moved to that rectangle (it keeps coordinates in range).
        CWnd reference;
        ASSERT_TRUE(CreateTopLevel(reference, "reference"));
        reference.MoveWindow(r.read.left, r.read.top, r.read.right - r.read.left, r.read.bottom - r.read.top, FALSE);
        WINDOWPLACEMENT want = {};
        want.length = sizeof want;
        ASSERT_TRUE(reference.GetWindowPlacement(&want));
        reference.DestroyWindow();
        for (bool mdi : {false, true}) {
            SCOPED_TRACE(std::string(r.place) + (mdi ? " MDI" : " SDI"));
            app.WriteProfileString("Settings", "MainFrameState", "abc");
            app.m_nCmdShow = SW_SHOWNORMAL;
            DemoMainFrame m(mdi, r.place);
            ASSERT_TRUE(m.ok);
            WINDOWPLACEMENT wp = {};
            wp.length = sizeof wp;
            ASSERT_TRUE(m.frame->GetWindowPlacement(&wp));
            EXPECT_EQ(wp.rcNormalPosition.left, want.rcNormalPosition.left);
            EXPECT_EQ(wp.rcNormalPosition.top, want.rcNormalPosition.top);
            EXPECT_FALSE(m.frame->IsZoomed());
            if (mdi) {
                EXPECT_EQ(app.m_nCmdShow, SW_SHOWNORMAL);
            }
        }
    }
    app.WriteProfileString("Settings", "MainFrameState", nullptr);
}
