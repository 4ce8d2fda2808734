// The application: the idle count sequence, the wait once OnIdle has nothing more to do,
// which messages start idling again, no idle processing inside DoModal or a box, the exit
// code, PreTranslateMessage's path, profile settings, the wait cursor, help, strings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

// Handlers append a word and a space in the order they run, so one string comparison checks both
// what happened and in which order.
std::string gLog;
std::vector<std::function<void()>> gAtWait;   // what each wait does, in turn

// Takes the place of the blocking wait in the run loop. Each call runs one step of the script,
// which normally posts the message that ends the wait. With no steps left it posts a quit with
// code 99, so a loop that waits once too often ends with a telling exit code and does not hang.
void ScriptedWait()
{
    gLog += "wait ";
    if (gAtWait.empty()) {
        ::PostQuitMessage(99);
        return;
    }
    // The step is copied and taken off the list before it runs: erasing would leave a reference to
    // it dangling, and a wait reached from inside the step must find the next one.
    auto step = gAtWait.front();
    gAtWait.erase(gAtWait.begin());
    step();
}

class CIdleApp : public CWinApp {
public:
    // The hook is global, so the earlier one is kept and put back by the destructor; otherwise a
    // later test would run this script.
    CIdleApp() : CWinApp("Idle test") { previous_ = AfxSetWaitHook(ScriptedWait); }
    ~CIdleApp() override { AfxSetWaitHook(previous_); }
    bool throwAtIdle = false;
    // The network application has a helper of this name; the run loop must not call it.
    BOOL PumpMessage()
    {
        // A call would add this word to gLog and break the exact comparisons in the tests.
        gLog += "PumpMessage ";
        return FALSE;
    }
    BOOL OnIdle(LONG lCount) override
    {
        // The count is logged before a possible throw, so an idle that fails still shows in gLog.
        gLog += "idle" + std::to_string(lCount) + " ";
        if (throwAtIdle) {
            // Cleared first, so only one idle call throws and the loop can be seen to go on.
            throwAtIdle = false;
            AfxThrowNotSupportedException();
        }
        return CWinApp::OnIdle(lCount);
    }

private:
    AfxWaitHook previous_;
};

class CLoggingWnd : public CWnd {
public:
    std::string name;
    // Returned for every message, not only the logged one. TRUE means the message is dealt with
    // and must not be dispatched.
    BOOL swallow = FALSE;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Only the test's own message is logged, so stray system messages do not disturb the
        // expected text.
        if (pMsg->message == WM_USER + 7)
            gLog += "pre-" + name + " ";
        return swallow;
    }
    LRESULT OnUser(WPARAM, LPARAM)
    {
        gLog += "got-" + name + " ";
        return 0;
    }
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        gLog += "update-" + name + " ";
        return 0;
    }
    void OnPaint()
    {
        // Needed although nothing is drawn: it validates the update region, and without that
        // Windows would keep producing WM_PAINT.
        CPaintDC dc(this);
        gLog += "paint ";
    }
    void OnMouseMove(UINT, CPoint) { gLog += "move "; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoggingWnd, CWnd)
    ON_MESSAGE(WM_USER + 7, OnUser)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

struct RunFixture : ::testing::Test {
    void SetUp() override
    {
        gLog.clear();
        gAtWait.clear();
        // Messages left over from an earlier test would otherwise start idling or end Run early.
        PumpPending();
    }
};

}  // namespace

TEST_F(RunFixture, IdleCountsUpUntilFalseThenWaitsAndAnyMessageStartsAgain)
{
    CIdleApp app;
    CLoggingWnd w;
    w.name = "w";
    ASSERT_TRUE(CreateTopLevel(w, "idle"));
    // Creation may leave messages in the queue; they are handled here so that Run starts with an
    // idle queue.
    PumpPending();
    gAtWait.push_back([&] { w.PostMessage(WM_USER + 7); });
    gAtWait.push_back([] { ::PostQuitMessage(7); });
    EXPECT_EQ(7, app.Run());
    // Count 0 asks for more and count 1 does not, so the loop waits. The posted message passes
    // PreTranslateMessage, reaches its handler and sets the count back to 0. The quit code 7
    // becomes the result of Run.
    EXPECT_EQ("idle0 idle1 wait pre-w got-w idle0 idle1 wait ", gLog);
    w.DestroyWindow();
}

TEST_F(RunFixture, PaintAndARepeatedMouseMoveDoNotStartIdlingAgain)
{
    CIdleApp app;
    CLoggingWnd w;
    w.name = "w";
    ASSERT_TRUE(CreateTopLevel(w, "idle", WS_POPUP));
    w.ShowWindow(SW_SHOWNA);
    w.UpdateWindow();
    PumpPending();
    // Showing the window has already logged a paint, which is not part of the sequence under test.
    gLog.clear();
    gAtWait.push_back([&] { w.Invalidate(); });
    gAtWait.push_back([&] { w.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); });
    gAtWait.push_back([&] { w.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); });
    gAtWait.push_back([] { ::PostQuitMessage(0); });
    EXPECT_EQ(0, app.Run());
    // The paint goes straight back to waiting. The first mouse move starts the count again, but
    // the second, equal one is delivered without any idling after it.
    EXPECT_EQ("idle0 idle1 wait paint wait move idle0 idle1 wait move wait ", gLog);
    w.DestroyWindow();
}

TEST_F(RunFixture, CountZeroUpdatesTheMainWindowAndItsChildrenCountOneFreesWrappers)
{
    CIdleApp app;
    CLoggingWnd main, child, other;
    main.name = "main";
    child.name = "child";
    ASSERT_TRUE(CreateTopLevel(main, "main"));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &main, 5));
    ASSERT_TRUE(CreateTopLevel(other, "not main"));
    app.m_pMainWnd = &main;
    // This child has no C++ object of its own, so FromHandle below makes a temporary wrapper for
    // it.
    HWND raw = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, main.m_hWnd, nullptr, nullptr, nullptr);
    CWnd::FromHandle(raw);
    EXPECT_TRUE(app.OnIdle(0));
    // The window "other" has no name, so an update sent to it would show as "update- ".
    EXPECT_EQ("idle0 update-main update-child ", gLog);   // only permanent descendants
    EXPECT_NE(nullptr, CWnd::FromHandle(raw));
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_FALSE(app.OnIdle(2));
    // Destroying the main window ends the program, so the pointer is cleared before the windows
    // go; a quit message would otherwise be left for the next test.
    app.m_pMainWnd = nullptr;
}

namespace {

// Copies gLog when the dialog starts and again when it is cancelled. Since idle calls and waits
// both write to gLog, equal copies prove that neither happened in between.
class CCountingDlg : public CDialog {
public:
    CCountingDlg() : CDialog(IDD_MODELESS) {}
    std::string atInit, atEnd;
    BOOL OnInitDialog() override
    {
        atInit = gLog;
        return CDialog::OnInitDialog();
    }
    void OnCancel() override
    {
        // Taken before the base class ends the dialog, while its own loop is still running.
        atEnd = gLog;
        CDialog::OnCancel();
    }
};

// Opens the dialog and then the box from inside a message handler, so both are nested in the
// application's Run.
class CModalWnd : public CWnd {
public:
    CCountingDlg dlg;
    std::string afterBox;
    LRESULT OnStart(WPARAM, LPARAM)
    {
        dlg.DoModal();
        AfxMessageBox("Groups loaded");
        afterBox = gLog;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalWnd, CWnd)
    ON_MESSAGE(WM_USER + 8, OnStart)
END_MESSAGE_MAP()

}  // namespace

TEST_F(RunFixture, NoIdleProcessingInsideDoModalOrABox)
{
    CIdleApp app;
    ScriptedPresenter presenter;
    presenter.answerBox(IDOK);
    presenter.driveDialog([](HWND h) {
        // The dialog's own loop runs these, and goes idle in between.
        for (int i = 0; i < 3; i++)
            ::PostMessageA(h, WM_NULL, 0, 0);
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    CModalWnd w;
    ASSERT_TRUE(CreateTopLevel(w, "modal"));
    PumpPending();
    // This is the only step, so the next wait finds the script empty and ends Run with 99.
    gAtWait.push_back([&] { w.PostMessage(WM_USER + 8); });
    EXPECT_EQ(99, app.Run());   // the script's end: no more steps
    // Without this check the comparisons below would also hold if the dialog had never opened, as
    // all three strings would be empty.
    EXPECT_NE("", w.dlg.atInit);
    EXPECT_EQ(w.dlg.atInit, w.dlg.atEnd);
    EXPECT_EQ(w.dlg.atInit, w.afterBox);
    EXPECT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ(0, presenter.unanswered);
    w.DestroyWindow();
}

TEST_F(RunFixture, AnIdleThatThrowsIsReportedAndTheLoopWaits)
{
    CIdleApp app;
    ScriptedPresenter presenter;
    app.throwAtIdle = true;
    gAtWait.push_back([] { ::PostQuitMessage(1); });
    EXPECT_EQ(1, app.Run());
    // No idle1 follows: after an exception the loop waits as if OnIdle had nothing more to do.
    EXPECT_EQ("idle0 wait ", gLog);
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("The operation is not supported.", presenter.boxes[0].text);
}

TEST_F(RunFixture, PreTranslateMessageRunsFromTheTargetUpToTheMainWindow)
{
    CIdleApp app;
    CLoggingWnd outer, main, child, grandchild;
    outer.name = "outer";
    main.name = "main";
    child.name = "child";
    grandchild.name = "grandchild";
    ASSERT_TRUE(CreateTopLevel(outer, "outer"));
    ASSERT_TRUE(main.Create(nullptr, "main", WS_CHILD, CRect(0, 0, 50, 50), &outer, 1));
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 40, 40), &main, 2));
    ASSERT_TRUE(grandchild.Create(nullptr, "grandchild", WS_CHILD, CRect(0, 0, 30, 30), &child, 3));
    // The main window is itself a child of "outer" here, which shows that the path ends at the
    // main window and not at the topmost parent.
    app.m_pMainWnd = &main;
    PumpPending();
    gAtWait.push_back([&] { grandchild.PostMessage(WM_USER + 7); });
    gAtWait.push_back([&] {
        // With the child returning TRUE, the main window is no longer asked and the grandchild
        // never gets the message, yet idling still starts again.
        child.swallow = TRUE;
        grandchild.PostMessage(WM_USER + 7);
    });
    gAtWait.push_back([] { ::PostQuitMessage(0); });
    app.Run();
    EXPECT_EQ("idle0 update-main update-child update-grandchild idle1 wait "
              "pre-grandchild pre-child pre-main got-grandchild "
              "idle0 update-main update-child update-grandchild idle1 wait "
              "pre-grandchild pre-child "
              "idle0 update-main update-child update-grandchild idle1 wait ",
              gLog);
    // Cleared first, because destroying "outer" destroys the main window along with it.
    app.m_pMainWnd = nullptr;
    outer.DestroyWindow();
}

TEST(CWinApp, StartUpNamesProfileAndHelp)
{
    CWinApp app;
    // The names checked below are read only after this call, which is given the module they come
    // from.
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_STREQ("test_CWinApp", app.m_pszExeName);
    EXPECT_STREQ("test_CWinApp", app.m_pszAppName);   // the module name when none was given
    EXPECT_STREQ("test_CWinApp.INI", app.m_pszProfileName);
    EXPECT_NE(nullptr, strstr(app.m_pszHelpFilePath, "test_CWinApp.HLP"));
    EXPECT_EQ(SW_SHOW, app.m_nCmdShow);

    char dir[MAX_PATH];
    ::GetCurrentDirectoryA(sizeof dir, dir);
    // A full path is used because the Windows profile functions look for a bare file name in the
    // Windows directory. The file is deleted first, so that the default of 5 below really comes
    // from a missing entry.
    std::string ini = std::string(dir) + "\\classlib_profile.ini";
    ::DeleteFileA(ini.c_str());
    app.SetProfileName(ini.c_str());
    EXPECT_STREQ(ini.c_str(), app.m_pszProfileName);
    EXPECT_EQ(5u, app.GetProfileInt("Settings", "PreviewPages", 5));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "PreviewPages", 2));
    app.LoadStdProfileSettings();
    EXPECT_EQ(2u, app.m_nNumPreviewPages);
    // Long enough that a small fixed buffer would cut it when it is read back.
    std::string longValue(1000, 'v');
    EXPECT_TRUE(app.WriteProfileString("Posting", "Organization", longValue.c_str()));
    EXPECT_EQ(longValue, std::string(app.GetProfileString("Posting", "Organization")));
    EXPECT_STREQ("none", app.GetProfileString("Posting", "Missing", "none"));
    EXPECT_STREQ("", app.GetProfileString("Posting", "Missing"));

    HelpRecorder help;
    // The path must reach the help call exactly as given, with the ".." left in.
    app.SetHelpFilePath("C:\\ETC\\..\\HELP\\PELMO.HLP");
    // Without a second argument the command is HELP_CONTEXT, as checked below.
    app.WinHelp(49159);
    app.WinHelp(reinterpret_cast<DWORD_PTR>(""), HELP_PARTIALKEY);
    ASSERT_EQ(2u, help.calls.size());
    EXPECT_EQ("C:\\ETC\\..\\HELP\\PELMO.HLP", help.calls[0].file);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), help.calls[0].command);
    EXPECT_EQ(49159u, help.calls[0].data);
    EXPECT_EQ(static_cast<UINT>(HELP_PARTIALKEY), help.calls[1].command);

    app.DoWaitCursor(1);
    app.DoWaitCursor(1);
    EXPECT_EQ(2, app.m_nWaitCursorCount);
    // Zero leaves the count alone; only 1 and -1 change it.
    app.DoWaitCursor(0);
    EXPECT_EQ(2, app.m_nWaitCursorCount);
    app.DoWaitCursor(-1);
    app.DoWaitCursor(-1);
    app.DoWaitCursor(-1);   // never below nothing
    EXPECT_EQ(0, app.m_nWaitCursorCount);
    app.BeginWaitCursor();
    EXPECT_EQ(1, app.m_nWaitCursorCount);
    app.EndWaitCursor();
    EXPECT_EQ(0, app.m_nWaitCursorCount);
}

TEST(CWinApp, StringsIconsAndBoxesFromResources)
{
    CWinApp app("Scrivane");
    ScriptedPresenter presenter;
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_GREETING));
    EXPECT_STREQ("Hello from the string table", s);
    EXPECT_TRUE(s.LoadString(IDS_LONG));
    EXPECT_EQ(284, s.GetLength());   // longer than a first guess of 256
    EXPECT_EQ("end", std::string(s.Right(3)));
    // A failed load must also empty the string, not leave the long text from before.
    EXPECT_FALSE(s.LoadString(4242));
    EXPECT_TRUE(s.IsEmpty());
    // No answer was scripted for this box, and the result is still IDOK.
    EXPECT_EQ(IDOK, AfxMessageBox(IDS_GREETING));
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("Hello from the string table", presenter.boxes[0].text);
    EXPECT_EQ("Scrivane", presenter.boxes[0].caption);
    EXPECT_NE(nullptr, app.LoadStandardIcon(IDI_APPLICATION));
    EXPECT_EQ(nullptr, app.LoadIcon(4242));
    EXPECT_NE(nullptr, app.LoadStandardCursor(IDC_WAIT));

    std::vector<UINT> beeps;
    // The lambda captures nothing, so it reaches the local vector through a static pointer.
    static std::vector<UINT>* sink;
    sink = &beeps;
    AfxBeepHook previous = AfxSetBeepHook([](UINT t) { sink->push_back(t); });
    CWnd::MessageBeep(MB_ICONEXCLAMATION);
    // Put back before the vector goes out of scope, since the hook would write through a dangling
    // pointer afterwards.
    AfxSetBeepHook(previous);
    EXPECT_EQ(std::vector<UINT>{MB_ICONEXCLAMATION}, beeps);
}
