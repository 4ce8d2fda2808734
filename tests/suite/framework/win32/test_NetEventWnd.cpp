// The network event window: shown with the log on when [NetApp] DebugWindow is set,
// hidden and silent when not; it cannot be closed; its log lines and their cut; a full
// log keeps its newest text.
#include <gtest/gtest.h>

#include <string>

#include "FrameworkTest.h"

namespace {
std::string Log() { return S(CNetEventWnd::GetLogText()); }
}  // namespace

TEST(NetEventWnd, DebugWindowShowsTheLog)
{
    FixedTick tick;
    StartedApp app("debug1", 1);
    CNetEventWnd& wnd = app->m_eventWnd;
    ASSERT_NE(wnd.m_hWnd, nullptr);
    EXPECT_TRUE(wnd.IsDebug());
    EXPECT_TRUE(IsWindowVisible(wnd.m_hWnd));
    char title[64];
    GetWindowTextA(wnd.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Network Event Window");
    EXPECT_EQ(GetParent(wnd.m_hWnd), nullptr);
    UINT state = GetMenuState(GetSystemMenu(wnd.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_TRUE(state & MF_GRAYED);
    SendMessageA(wnd.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(wnd.m_hWnd));   // the user cannot close it
    SendMessageA(wnd.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(wnd.m_hWnd));

    SendMessageA(wnd.m_hWnd, WM_NETEVENT, 5, FD_READ);
    SendMessageA(wnd.m_hWnd, WM_NETEVENT, 7, FD_CONNECT | FD_CLOSE);
    EXPECT_EQ(Log(), "[0000012345] OnSelect: Socket 5 Received FD_READ  message.\r\n"
                     "[0000012345] OnSelect: Socket 7 Received FD_CONNECT FD_CLOSE  message.\r\n");
    // A line holds at most 255 characters.
    CNetEventWnd::ClearLog();
    wnd.AddLog(CString('w', 400));
    EXPECT_EQ(Log(), "[0000012345] " + std::string(255 - 13, 'w'));
}

TEST(NetEventWnd, AFullLogKeepsItsNewestText)
{
    StartedApp app("full", 1);
    CNetEventWnd& wnd = app->m_eventWnd;
    std::string last;
    for (int i = 0; i < 300; i++) {
        last = "line " + std::to_string(i) + "\r\n";
        wnd.AddLog(last.c_str());
        ASSERT_LT(Log().size(), 2048u) << i;
    }
    std::string log = Log();
    EXPECT_GT(log.size(), 2048u - 30);
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    EXPECT_EQ(log.find("line 0\r\n"), std::string::npos);
    // Painting a log whose first line was cut is fine.
    wnd.Invalidate();
    wnd.UpdateWindow();
}

TEST(NetEventWnd, WithoutDebugWindowItIsHiddenAndSilent)
{
    for (const char* setting : {static_cast<const char*>("0"), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(setting ? setting : "(absent)");
        TestEtc etc(std::string("quiet") + (setting ? setting : "-absent"));
        etc.put(ModuleName() + ".INI", setting ? std::string("[NetApp]\nDebugWindow=") + setting + "\n" : "");
        TestNetApp app;
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.m_eventWnd.m_hWnd, nullptr);
        EXPECT_FALSE(app.m_eventWnd.IsDebug());
        EXPECT_FALSE(IsWindowVisible(app.m_eventWnd.m_hWnd));
        CNetEventWnd::ClearLog();
        SendMessageA(app.m_eventWnd.m_hWnd, WM_NETEVENT, 5, FD_READ);
        app.m_eventWnd.AddLog("anything\r\n");
        EXPECT_EQ(Log(), "");
        app.ExitInstance();
    }
}
