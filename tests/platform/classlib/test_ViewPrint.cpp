// A view's printing and print preview on the recording printer: the job's calls and
// pages in order, the failures that end a job, no printer at all, the edit view's lines
// paginated by the page's height, and a preview that stands over the pane and goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/win32/RecordingPrinter.h"
#include "WinTestSupport.h"

namespace {

// Print and preview commands are sent to a frame whose view logs its printing callbacks in gTrace,
// while a recording printer logs the device calls in its own list. The fixture's Open installs
// PrintDialog as the presenter, builds document, frame and view from a template, and leaves the
// frame ready for Command. PrintDialog passes the library's request to the printer gPrinter points
// to, so a test sets that pointer before it prints. TearDown destroys the frame and puts the
// previous presenter back. Comparing the two logs shows both the order of the view's callbacks and
// what reached the device.
RecordingPrinter* gPrinter = nullptr;   // answers the print dialog; null: no printer
int gPrintDialogs = 0;   // shown to the user
std::vector<std::string> gTrace;

// Stands in for the common dialogs. FALSE, the answer for another kind of dialog or when gPrinter
// is null, tells the library that it got no printer.
BOOL PrintDialog(CommonDialogKind kind, void* data)
{
    if (kind != kPrintDialog || !gPrinter)
        return FALSE;
    // The cast is valid only after the test of kind above, as data has a different type for each
    // kind of dialog.
    auto* pd = static_cast<PRINTDLGA*>(data);
    if (!(pd->Flags & PD_RETURNDEFAULT))
        gPrintDialogs++;   // shown, not just asked for the default printer
    return gPrinter->AnswerPrintDialog(pd);
}

class CPrintDoc : public CDocument {
    DECLARE_DYNCREATE(CPrintDoc)
};
IMPLEMENT_DYNCREATE(CPrintDoc, CDocument)

// Three pages, each with its number at the top.
class CPagesView : public CView {
    DECLARE_DYNCREATE(CPagesView)
public:
    // Nothing is drawn here because OnPrint below writes the page's text itself and does not call
    // the base.
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // Logged before the attempt, so the trace shows "prepare" even when DoPreparePrinting then
        // fails for want of a printer.
        gTrace.push_back("prepare");
        return DoPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        gTrace.push_back(std::string("begin") + (pDC->IsPrinting() ? " printing" : ""));
        // The page count is settled here, after the dialog, and it is what makes "print 3" the
        // last page in the expected trace.
        pInfo->SetMaxPage(3);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        gTrace.push_back("print " + std::to_string(pInfo->m_nCurPage) + (pInfo->m_bPreview ? " preview" : ""));
        std::string text = "page " + std::to_string(pInfo->m_nCurPage);
        // The text starts at the corner of m_rectDraw, the area the library gives for the current
        // page. The printer records it, which lets a test match text to page.
        pDC->TextOut(pInfo->m_rectDraw.left, pInfo->m_rectDraw.top, text.c_str(), static_cast<int>(text.size()));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { gTrace.push_back("end"); }
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override
    {
        // Logged before the base call, because closing the preview there leads to OnEndPrinting,
        // whose "end" must come second.
        gTrace.push_back("end preview");
        CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    }

protected:
    // The map ties the menu ids to handlers inherited from CView, so a WM_COMMAND sent to the
    // frame and routed to the active view starts a job or a preview.
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPagesView, CView)
BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

class CPrintEditView : public CEditView {
    DECLARE_DYNCREATE(CPrintEditView)
protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPrintEditView, CEditView)
BEGIN_MESSAGE_MAP(CPrintEditView, CEditView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

class CPrintFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CPrintFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // The position has to be changed before the base sees cs, since the window is created from
        // these values.
        PlaceLowRight(cs);
        return CFrameWnd::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(CPrintFrame, CFrameWnd)

class PrintTest : public ::testing::Test {
protected:
    CWinApp app;
    // Open keeps the presenter it replaces here, and TearDown hands it back so that later tests do
    // not get PrintDialog.
    CommonDialogPresenter previous = nullptr;
    // Borrowed from app.m_pMainWnd, not owned; it is no longer valid once TearDown has destroyed
    // the window.
    CFrameWnd* frame = nullptr;
    ScriptedPresenter boxes;

    // Sets up one test with the given view class. The presenter goes in before the document is
    // opened, so any print dialog request from then on is answered by PrintDialog.
    void Open(const CRuntimeClass* view)
    {
        previous = CommonDialog_SetPresenter(PrintDialog);
        gTrace.clear();
        gPrintDialogs = 0;
        app.m_nCmdShow = SW_SHOWNOACTIVATE;
        app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CPrintDoc), RUNTIME_CLASS(CPrintFrame), view));
        app.OnFileNew();
        frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(nullptr, frame);
        // This title becomes the job's name, which is why the expected calls read "StartDoc Job".
        frame->GetActiveDocument()->SetTitle("Job");
        PumpPending();
    }
    void TearDown() override
    {
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        DropQuit();
        CommonDialog_SetPresenter(previous);
        // The pointer led to a local variable of the test body, which has ended by now, so the
        // next test must not find it here.
        gPrinter = nullptr;
    }
    // SendMessage returns only when the command has been handled, so a whole print job is over by
    // the time the caller looks at the logs.
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
};

}  // namespace

TEST_F(PrintTest, AJobPrintsItsPagesBetweenStartAndEndWithTheAbortProcedureAtEachPage)
{
    RecordingPrinter printer(2400, 3000, 300);
    gPrinter = &printer;
    Open(RUNTIME_CLASS(CPagesView));
    int aborts = 0;
    // Counts the calls reported as "EndPage"; with three pages the total checked below is 3.
    printer.onCall = [&](const std::string& call) {
        if (call == "EndPage")
            aborts++;
    };
    Command(ID_FILE_PRINT);

    EXPECT_EQ(1, gPrintDialogs);
    EXPECT_EQ((std::vector<std::string>{"prepare", "begin printing", "print 1", "print 2", "print 3", "end"}), gTrace);
    EXPECT_EQ((std::vector<std::string>{"SetAbortProc", "StartDoc Job", "StartPage", "EndPage", "StartPage", "EndPage",
                                        "StartPage", "EndPage", "EndDoc", "DeleteDC"}),
              printer.calls);
    // An ASSERT, because the loop below indexes three pages and would read past the end of a
    // shorter list.
    ASSERT_EQ(3u, printer.pages.size());
    for (int p = 0; p < 3; p++) {
        ASSERT_EQ(1u, printer.pages[p].texts.size());
        EXPECT_EQ("page " + std::to_string(p + 1), printer.pages[p].texts[0].text);
    }
    EXPECT_EQ(3, aborts);
    // The job has to delete the device context it got from the dialog, on success here and after a
    // failure in the next test.
    EXPECT_EQ(0, printer.LiveDCs());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST_F(PrintTest, FailuresEndTheJobAndNoPrinterGivesTheLibrarysMessage)
{
    // One failing device call, the exact calls expected up to the end of the job, and the message
    // shown, null when there should be none.
    struct Case {
        const char* failing;
        std::vector<std::string> calls;
        const char* box;
    } cases[] = {
        {"StartDoc", {"SetAbortProc", "StartDoc Job failed", "DeleteDC"}, "Failed to start print job."},
        {"StartPage", {"SetAbortProc", "StartDoc Job", "StartPage", "EndPage", "StartPage failed", "AbortDoc", "DeleteDC"},
         nullptr},
        {"EndPage", {"SetAbortProc", "StartDoc Job", "StartPage", "EndPage", "StartPage", "EndPage failed", "AbortDoc",
                     "DeleteDC"},
         nullptr},
    };
    RecordingPrinter printer(2400, 3000, 300);
    gPrinter = &printer;
    Open(RUNTIME_CLASS(CPagesView));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        boxes.boxes.clear();
        gTrace.clear();
        // The number says which call fails. StartDoc happens once per job and fails at its first
        // call; the page calls fail at the second, so page 1 is complete and AbortDoc has an open
        // document to drop.
        printer.Fail(c.failing, std::string(c.failing) == "StartDoc" ? 1 : 2);
        Command(ID_FILE_PRINT);
        EXPECT_EQ(c.calls, printer.calls);
        // OnEndPrinting must be the last callback however the job fails, so that a view can
        // release what it set up in OnBeginPrinting.
        EXPECT_EQ("end", gTrace.empty() ? "" : gTrace.back());
        ASSERT_EQ(c.box ? 1u : 0u, boxes.boxes.size());
        if (c.box)
            EXPECT_EQ(c.box, boxes.boxes[0].text);
        EXPECT_EQ(0, printer.LiveDCs());
        EXPECT_TRUE(frame->IsWindowEnabled());
    }
}

TEST_F(PrintTest, WithoutAPrinterPrintingAndPreviewSayNoPrinter)
{
    gPrinter = nullptr;
    Open(RUNTIME_CLASS(CPagesView));
    Command(ID_FILE_PRINT);
    Command(ID_FILE_PRINT_PREVIEW);
    // Neither command gets past preparing: there is no "begin", so the view is never asked for a
    // page.
    EXPECT_EQ((std::vector<std::string>{"prepare", "prepare"}), gTrace);
    ASSERT_EQ(2u, boxes.boxes.size());
    // Position 0 means the text must start with this sentence; anything may follow it.
    for (const ShownBox& b : boxes.boxes)
        EXPECT_EQ(0u, b.text.find("No printer is set up."));
    EXPECT_FALSE(frame->InPrintPreview());
}

TEST_F(PrintTest, TheEditViewPrintsItsLinesInOrderAsManyToAPageAsItsHeightHolds)
{
    // A page only 1000 units high, a third of the other tests' pages, so that 40 lines cannot fit
    // on one.
    RecordingPrinter printer(2400, 1000, 300);
    gPrinter = &printer;
    Open(RUNTIME_CLASS(CPrintEditView));
    auto* view = static_cast<CEditView*>(frame->GetActiveView());
    std::string text;
    const int kLines = 40;
    // The line break goes between lines and not after the last, as a trailing one would add an
    // empty 41st line.
    for (int i = 0; i < kLines; i++)
        text += "line " + std::to_string(i) + (i + 1 < kLines ? "\r\n" : "");
    view->GetEditCtrl().SetWindowText(text.c_str());
    Command(ID_FILE_PRINT);

    ASSERT_GT(printer.pages.size(), 1u);
    int next = 0;
    // The first page sets the measure: the other full pages must hold the same number of lines,
    // and the last one may hold fewer.
    size_t perPage = printer.pages[0].texts.size();
    ASSERT_GT(perPage, 0u);
    for (size_t p = 0; p < printer.pages.size(); p++) {
        const auto& texts = printer.pages[p].texts;
        if (p + 1 < printer.pages.size())
            EXPECT_EQ(perPage, texts.size());
        for (const auto& t : texts) {
            // The counter runs on across pages, so a line lost or printed twice at a page break
            // shows up as a mismatch.
            EXPECT_EQ("line " + std::to_string(next++), t.text);
            EXPECT_LE(t.device.y + t.height, 1000);   // within the page
        }
    }
    EXPECT_EQ(kLines, next);
    // Rounds up: if a page held 15 lines, (40 + 14) / 15 gives 3 pages.
    EXPECT_EQ((kLines + perPage - 1) / perPage, printer.pages.size());
    // The font is the screen's scaled to 300 dpi: taller than on the screen.
    EXPECT_GT(printer.pages[0].texts[0].height, 20);
}

TEST_F(PrintTest, APreviewStandsOverThePaneTurnsPagesAndClosesThroughTheView)
{
    RecordingPrinter printer(2400, 3000, 300);
    gPrinter = &printer;
    Open(RUNTIME_CLASS(CPagesView));
    // Fetched before the preview opens, so the later checks ask about the view's own window,
    // whichever window has this id by then.
    HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->InPrintPreview());
    CPreviewView* preview = AfxGetPreview(frame);
    ASSERT_NE(nullptr, preview);
    EXPECT_FALSE(::IsWindowVisible(pane));
    EXPECT_EQ(0, gPrintDialogs);   // a preview asks for no dialog
    // Pages are drawn when the preview paints. UpdateWindow forces that at once, without a message
    // loop, so "print 1 preview" is in the trace for the next check.
    preview->UpdateWindow();
    EXPECT_EQ((std::vector<std::string>{"prepare", "begin printing", "print 1 preview"}), gTrace);

    gTrace.clear();
    ::SendMessageA(preview->m_hWnd, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(preview->m_hWnd, AFX_ID_PREVIEW_NEXT)));
    EXPECT_EQ(2u, preview->GetCurrentPage());
    preview->UpdateWindow();
    EXPECT_EQ((std::vector<std::string>{"print 2 preview"}), gTrace);
    EXPECT_TRUE(printer.calls.empty());   // nothing went to the printer

    gTrace.clear();
    // No message loop runs here, so the key goes straight to the function a loop would call before
    // dispatching. TRUE means the key was used up.
    MSG esc = {preview->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(preview->PreTranslateMessage(&esc));
    EXPECT_EQ((std::vector<std::string>{"end preview", "end"}), gTrace);
    EXPECT_FALSE(frame->InPrintPreview());
    EXPECT_TRUE(::IsWindowVisible(pane));
    EXPECT_EQ(0, printer.LiveDCs());
}
