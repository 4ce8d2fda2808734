// Documents and templates: creation that fails at any step leaves nothing behind;
// UpdateAllViews passes its hint to every view but the sender; Save As asks for a path
// through the save dialog and keeps it; Save uses the path it has.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

int gDocs = 0, gFrames = 0, gViews = 0;
bool gNewFails = false, gClientFails = false;
std::vector<std::string> gSaved;
std::string gUpdates;

class CLiveDoc : public CDocument {
    DECLARE_DYNCREATE(CLiveDoc)
public:
    CLiveDoc() { gDocs++; }
    ~CLiveDoc() override { gDocs--; }
    BOOL OnNewDocument() override { return gNewFails ? FALSE : CDocument::OnNewDocument(); }
    BOOL OnSaveDocument(LPCSTR path) override
    {
        gSaved.push_back(path);
        SetModifiedFlag(FALSE);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CLiveDoc, CDocument)

class CLiveView : public CView {
    DECLARE_DYNCREATE(CLiveView)
public:
    CLiveView() { gViews++; }
    ~CLiveView() override { gViews--; }
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        gUpdates += std::to_string(GetDlgCtrlID() - AFX_IDW_PANE_FIRST) + ":" + std::to_string(lHint) +
                    (pHint ? "+object " : " ");
        (void)pSender;
    }
};
IMPLEMENT_DYNCREATE(CLiveView, CView)

class CLiveFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CLiveFrame)
public:
    CLiveFrame() { gFrames++; }
    ~CLiveFrame() override { gFrames--; }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        PlaceLowRight(cs);
        return CFrameWnd::PreCreateWindow(cs);
    }
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override
    {
        if (gClientFails)
            return FALSE;
        // Two views of the document: panes 0 and 1.
        return CFrameWnd::OnCreateClient(lpcs, pContext) && CreateView(pContext, AFX_IDW_PANE_FIRST + 1);
    }
};
IMPLEMENT_DYNCREATE(CLiveFrame, CFrameWnd)

// Answers the save dialog with a path, or cancels it.
const char* gSaveAnswer = nullptr;
int gSaveDialogs = 0;
BOOL SaveDialog(CommonDialogKind kind, void* data)
{
    gSaveDialogs++;
    if (kind != kSaveFileDialog || !gSaveAnswer)
        return FALSE;
    auto* ofn = static_cast<OPENFILENAMEA*>(data);
    lstrcpynA(ofn->lpstrFile, gSaveAnswer, static_cast<int>(ofn->nMaxFile));
    return TRUE;
}

}  // namespace

TEST(DocView, CreationFailingAtAnyStepLeavesNothing)
{
    struct Row {
        const char* what;
        UINT resource;
        bool newFails, clientFails;
        size_t boxes;   // "Failed to create empty document."
    } rows[] = {
        {"menu missing", IDR_NOMENU, false, false, 1},
        {"OnCreateClient fails", IDR_FRAME, false, true, 1},
        {"OnNewDocument fails", IDR_FRAME, true, false, 0},
    };
    for (const Row& r : rows) {
        CWinApp app("Doc test");
        app.m_nCmdShow = SW_SHOWNOACTIVATE;
        ScriptedPresenter presenter;
        gNewFails = r.newFails;
        gClientFails = r.clientFails;
        app.AddDocTemplate(new CSingleDocTemplate(r.resource, RUNTIME_CLASS(CLiveDoc), RUNTIME_CLASS(CLiveFrame),
                                                  RUNTIME_CLASS(CLiveView)));
        app.OnFileNew();
        EXPECT_EQ(nullptr, app.m_pMainWnd) << r.what;
        EXPECT_EQ(0, gDocs) << r.what;
        EXPECT_EQ(0, gFrames) << r.what;
        EXPECT_EQ(0, gViews) << r.what;
        EXPECT_EQ(r.boxes, presenter.boxes.size()) << r.what;
        DropQuit();
    }
    gNewFails = gClientFails = false;

    // Without templates File New says so and makes nothing.
    CWinApp app("Doc test");
    app.m_nCmdShow = SW_SHOWNOACTIVATE;
    ScriptedPresenter presenter;
    app.OnFileNew();
    EXPECT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ(nullptr, app.OpenDocumentFile("x.tst"));

    // A resource with a menu but no accelerators or icon is enough.
    app.AddDocTemplate(new CSingleDocTemplate(IDR_PLAIN, RUNTIME_CLASS(CLiveDoc), RUNTIME_CLASS(CLiveFrame),
                                              RUNTIME_CLASS(CLiveView)));
    app.OnFileNew();
    ASSERT_NE(nullptr, app.m_pMainWnd);
    EXPECT_EQ(1, gDocs);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(0, gDocs);
    EXPECT_EQ(0, gFrames);
    EXPECT_EQ(0, gViews);
    DropQuit();
}

TEST(DocView, UpdatesSaveAsAndSave)
{
    CWinApp app("Doc test");
    app.m_nCmdShow = SW_SHOWNOACTIVATE;
    app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CLiveDoc), RUNTIME_CLASS(CLiveFrame),
                                              RUNTIME_CLASS(CLiveView)));
    app.OnFileNew();
    CFrameWnd* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(nullptr, frame);
    CDocument* doc = frame->GetActiveDocument();
    ASSERT_NE(nullptr, doc);
    std::vector<CView*> views;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        views.push_back(doc->GetNextView(pos));
    ASSERT_EQ(2u, views.size());
    EXPECT_EQ(doc->GetDocTemplate(), app.GetNextDocTemplate(*std::make_unique<POSITION>(app.GetFirstDocTemplatePosition())));

    struct CHint : CObject {} hintObject;
    gUpdates.clear();
    doc->UpdateAllViews(nullptr, 5, nullptr);
    doc->UpdateAllViews(views[0], 6, &hintObject);
    EXPECT_EQ("0:5 1:5 1:6+object ", gUpdates);

    CommonDialogPresenter previous = CommonDialog_SetPresenter(SaveDialog);
    struct Step {
        UINT command;
        const char* answer;        // the save dialog's path, or cancel
        int dialogs;               // save dialogs shown by the command
        const char* saved;         // the path OnSaveDocument got, or none
        const char* pathAfter;
    } steps[] = {
        {ID_FILE_SAVE, nullptr, 1, nullptr, ""},                           // no path yet: Save is Save As; cancelled
        {ID_FILE_SAVE_AS, "Z:\\tmp\\first.tst", 1, "Z:\\tmp\\first.tst", "Z:\\tmp\\first.tst"},
        {ID_FILE_SAVE, nullptr, 0, "Z:\\tmp\\first.tst", "Z:\\tmp\\first.tst"},   // the path it has
        {ID_FILE_SAVE_AS, nullptr, 1, nullptr, "Z:\\tmp\\first.tst"},      // cancelled: path kept
        {ID_FILE_SAVE_AS, "Z:\\tmp\\second.tst", 1, "Z:\\tmp\\second.tst", "Z:\\tmp\\second.tst"},
    };
    for (const Step& s : steps) {
        gSaveAnswer = s.answer;
        gSaveDialogs = 0;
        gSaved.clear();
        frame->SendMessage(WM_COMMAND, s.command, 0);
        EXPECT_EQ(s.dialogs, gSaveDialogs) << s.command << " " << (s.answer ? s.answer : "cancel");
        EXPECT_EQ(s.saved ? 1u : 0u, gSaved.size()) << s.command;
        if (s.saved && !gSaved.empty()) {
            EXPECT_EQ(s.saved, gSaved[0]);
        }
        EXPECT_STREQ(s.pathAfter, doc->GetPathName()) << s.command;
    }
    EXPECT_STREQ("second.tst", doc->GetTitle());

    // File Open: the templates' filters in the open dialog; the chosen file opens in the
    // same document; a file that cannot be opened leaves it as it was.
    char opened[MAX_PATH];
    ::GetFullPathNameA("docview_open.tst", sizeof opened, opened, nullptr);
    ::CloseHandle(::CreateFileA(opened, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    static std::string filter;
    static const char* openAnswer;
    CommonDialog_SetPresenter([](CommonDialogKind kind, void* data) -> BOOL {
        auto* ofn = static_cast<OPENFILENAMEA*>(data);
        filter.clear();
        for (const char* p = ofn->lpstrFilter; p && *p; p += std::strlen(p) + 1)
            filter += std::string(p) + "|";
        if (kind != kOpenFileDialog)
            return FALSE;
        lstrcpynA(ofn->lpstrFile, openAnswer, static_cast<int>(ofn->nMaxFile));
        return TRUE;
    });
    ScriptedPresenter boxes;
    openAnswer = opened;
    app.OnFileOpen();
    EXPECT_EQ("Test files (*.tst)|*.tst|All Files (*.*)|*.*|", filter);
    EXPECT_STREQ(opened, doc->GetPathName());
    EXPECT_EQ(doc, frame->GetActiveDocument());
    openAnswer = "Z:\\no\\such\\file.tst";
    app.OnFileOpen();
    EXPECT_EQ(1u, boxes.boxes.size()) << "the file that cannot be opened is named in a box";
    EXPECT_STREQ(opened, doc->GetPathName());
    ::DeleteFileA(opened);
    CommonDialog_SetPresenter(previous);

    // Unsaved changes are asked about at close; Cancel keeps everything open.
    ScriptedPresenter presenter;
    doc->SetModifiedFlag(TRUE);
    presenter.answerBox(IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ(frame, app.m_pMainWnd);
    presenter.answerBox(IDNO);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_EQ(0, gDocs);
    DropQuit();
}
