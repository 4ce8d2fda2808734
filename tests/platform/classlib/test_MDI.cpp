// MDI: two templates and three children; the active child, the next one, maximised and
// restored; the template's menu while its child is active; commands through the active
// child's view; a child's own status bar; closing a child closes its document unless
// auto-delete is off.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

int gDocs = 0;
std::string gRan;

class CMdiDoc : public CDocument {
    DECLARE_DYNCREATE(CMdiDoc)
public:
    CMdiDoc() { gDocs++; }
    ~CMdiDoc() override { gDocs--; }
};
IMPLEMENT_DYNCREATE(CMdiDoc, CDocument)

class CMdiView : public CView {
    DECLARE_DYNCREATE(CMdiView)
public:
    void OnDraw(CDC*) override {}
    void OnChildOnly() { gRan += std::string(static_cast<LPCSTR>(GetDocument()->GetTitle())) + " "; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMdiView, CView)
BEGIN_MESSAGE_MAP(CMdiView, CView)
    ON_COMMAND(ID_CHILD_ONLY, OnChildOnly)
END_MESSAGE_MAP()

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CStatusBar m_status;
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIChildWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT one[] = {ID_SEPARATOR};
        if (!m_status.Create(this) || !m_status.SetIndicators(one, 1))
            return -1;
        m_status.SetPaneStyle(0, SBPS_STRETCH);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CMainFrame : public CMDIFrameWnd {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        PlaceLowRight(cs, 560, 380);
        return CMDIFrameWnd::PreCreateWindow(cs);
    }
};

CMDIChildWnd* FrameOf(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos ? static_cast<CMDIChildWnd*>(doc->GetNextView(pos)->GetParentFrame()) : nullptr;
}

}  // namespace

TEST(MDI, ChildrenOfTwoTemplatesActivateSwapMenusAndClose)
{
    CWinApp app("MDI test");
    CMainFrame* main = new CMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_FRAME));
    app.m_pMainWnd = main;
    main->ShowWindow(SW_SHOWNA);
    HMENU mainMenu = ::GetMenu(main->m_hWnd);
    ASSERT_NE(nullptr, main->m_hWndMDIClient);
    auto* withMenu = new CMultiDocTemplate(IDR_MDICHILD, RUNTIME_CLASS(CMdiDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CMdiView));
    auto* plain = new CMultiDocTemplate(IDR_MDIOTHER, RUNTIME_CLASS(CMdiDoc), RUNTIME_CLASS(CChildFrame),
                                        RUNTIME_CLASS(CMdiView));
    app.AddDocTemplate(withMenu);
    app.AddDocTemplate(plain);
    ASSERT_NE(nullptr, withMenu->m_hMenuShared);
    EXPECT_EQ(nullptr, plain->m_hMenuShared);

    CDocument* d1 = withMenu->OpenDocumentFile(nullptr);
    CDocument* d2 = withMenu->OpenDocumentFile(nullptr);
    CDocument* d3 = plain->OpenDocumentFile(nullptr);
    ASSERT_TRUE(d1 && d2 && d3);
    EXPECT_EQ(3, gDocs);
    EXPECT_STREQ("Child1", d1->GetTitle());
    EXPECT_STREQ("Child2", d2->GetTitle());
    EXPECT_STREQ("Other1", d3->GetTitle());
    CMDIChildWnd* c1 = FrameOf(d1);
    CMDIChildWnd* c2 = FrameOf(d2);
    CMDIChildWnd* c3 = FrameOf(d3);
    ASSERT_TRUE(c1 && c2 && c3);
    CString title;
    c2->GetWindowText(title);
    EXPECT_STREQ("Child2", title);
    // The Window menu lists the children.
    HMENU windowMenu = ::GetSubMenu(::GetMenu(main->m_hWnd), 1);
    int listed = 0;
    for (int i = 0; i < ::GetMenuItemCount(windowMenu); i++)
        listed += ::GetMenuItemID(windowMenu, i) >= AFX_IDM_FIRST_MDICHILD;
    EXPECT_EQ(3, listed);

    // Activation: the newest child, then the one asked for, each with its template's menu.
    struct Row {
        CMDIChildWnd* activate;
        HMENU menu;
        const char* ran;   // who runs the child's own command through the main frame
    } rows[] = {
        {nullptr, mainMenu, "Other1 "},   // as opened: the plain template's child is active
        {c1, withMenu->m_hMenuShared, "Child1 "},
        {c2, withMenu->m_hMenuShared, "Child2 "},
        {c3, mainMenu, "Other1 "},
    };
    for (const Row& r : rows) {
        if (r.activate)
            main->MDIActivate(r.activate);
        CMDIChildWnd* want = r.activate ? r.activate : c3;
        EXPECT_EQ(want, main->MDIGetActive());
        EXPECT_EQ(r.menu, ::GetMenu(main->m_hWnd)) << "active " << static_cast<LPCSTR>(want->GetActiveDocument()->GetTitle());
        EXPECT_EQ(want->GetActiveDocument(), main->GetActiveDocument());
        gRan.clear();
        main->SendMessage(WM_COMMAND, ID_CHILD_ONLY, 0);
        EXPECT_EQ(r.ran, gRan);
    }

    // Next child: three steps come back to the start, through each child once.
    CMDIChildWnd* start = main->MDIGetActive();
    std::set<CMDIChildWnd*> seen;
    for (int i = 0; i < 3; i++) {
        main->MDINext();
        seen.insert(main->MDIGetActive());
    }
    EXPECT_EQ(3u, seen.size());
    EXPECT_EQ(start, main->MDIGetActive());

    // Maximise and restore.
    BOOL maximized = FALSE;
    main->MDIMaximize(c1);
    EXPECT_EQ(c1, main->MDIGetActive(&maximized));
    EXPECT_TRUE(maximized);
    main->MDIRestore(c1);
    main->MDIGetActive(&maximized);
    EXPECT_FALSE(maximized);

    // The child's own status bar.
    static_cast<CChildFrame*>(c1)->SetMessageText("in the child");
    EXPECT_EQ("in the child", PaneText(static_cast<CChildFrame*>(c1)->m_status.m_hWnd, 0));

    // Closing a child closes its document; with auto-delete off the document stays.
    c2->SendMessage(WM_CLOSE);
    EXPECT_EQ(2, gDocs);
    d3->m_bAutoDelete = FALSE;
    c3->SendMessage(WM_CLOSE);
    EXPECT_EQ(2, gDocs);
    EXPECT_EQ(nullptr, d3->GetFirstViewPosition());
    POSITION pos = plain->GetFirstDocPosition();
    EXPECT_EQ(d3, plain->GetNextDoc(pos));
    EXPECT_EQ(c1, main->MDIGetActive());
    c1->SendMessage(WM_CLOSE);
    EXPECT_EQ(1, gDocs);
    EXPECT_EQ(nullptr, main->MDIGetActive());
    EXPECT_EQ(mainMenu, ::GetMenu(main->m_hWnd)) << "no child: the frame's own menu";
    delete d3;
    EXPECT_EQ(0, gDocs);

    // Closing the program asks about every changed document, active or not.
    CDocument* changed = withMenu->OpenDocumentFile(nullptr);
    CDocument* active = plain->OpenDocumentFile(nullptr);
    ASSERT_TRUE(changed && active);
    changed->SetModifiedFlag(TRUE);
    ScriptedPresenter presenter;
    presenter.answerBox(IDCANCEL);
    main->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_NE(std::string::npos, presenter.boxes[0].text.find("Child3"));
    EXPECT_EQ(main, app.m_pMainWnd);
    EXPECT_EQ(2, gDocs);
    presenter.answerBox(IDCANCEL);
    EXPECT_FALSE(main->SendMessage(WM_QUERYENDSESSION));
    presenter.answerBox(IDNO);
    main->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(0, gDocs);
    DropQuit();
}
