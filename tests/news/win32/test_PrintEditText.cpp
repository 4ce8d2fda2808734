// The article text's print job on the shared recording printer: its calls and pages in
// order, lines cut at the page's width, a short line after a long one, the failures that
// end a job, a cancel in the printing dialog, a page too small for one line, no printer.
// (Each case has an application of its own: it keeps the default printer it was given.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news/win32/NewsDialogs.h"
#include "tests/platform/classlib/WinTestSupport.h"
#include "tests/support/win32/RecordingPrinter.h"

namespace {

// Points at a printer on a test's own stack, so it holds good only inside that test body; TearDown
// clears it before the next case.
RecordingPrinter* gPrinter = nullptr;   // the default printer; null: none

// Stands in for the system's common dialogs. Only the print dialog is answered, and only while a
// printer is set; otherwise FALSE comes back and the job has nothing to print on.
BOOL PrintDialog(CommonDialogKind kind, void* data)
{
    return kind == kPrintDialog && gPrinter ? gPrinter->AnswerPrintDialog(static_cast<PRINTDLGA*>(data)) : FALSE;
}

// The printer's line height and character width, as the job will measure them.
struct Metrics {
    int line = 0, chars = 0;
    Metrics() = default;
    explicit Metrics(RecordingPrinter& printer)
    {
        HDC dc = printer.CreateDC();
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(dc, &tm);
        // The external leading lies outside tmHeight, so both are needed for the distance from one
        // row to the next.
        line = tm.tmHeight + tm.tmExternalLeading;
        chars = tm.tmAveCharWidth;
        printer.deleteDC(dc);
    }
};

// Fixture that gives each case an application, a main frame and a multi-line edit, with the print
// dialog routed to gPrinter for the length of the case.
class PrintJob : public ::testing::Test {
protected:
    // Declared before the windows, so it is built before them and destroyed after them.
    CWinApp app;
    CommonDialogPresenter previous = nullptr;
    CWnd frame;
    CEdit edit;
    Metrics m;   // of the recording printer's font

    void SetUp() override
    {
        // Built with the same third argument as the printers of the cases, so that its
        // measurements can size their pages. It never becomes gPrinter.
        RecordingPrinter probe(2400, 3000, 300);
        m = Metrics(probe);
        ASSERT_GT(m.line, 0);
        previous = CommonDialog_SetPresenter(PrintDialog);
        // The title is the job name that the cases expect in "StartDoc Job".
        ASSERT_TRUE(CreateTopLevel(frame, "Job"));
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 280, 150), &frame, 1007));
    }
    void TearDown() override
    {
        // Cleared first, so the frame is no longer the application's main window when it is
        // destroyed.
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
        PumpPending();
        CommonDialog_SetPresenter(previous);
        gPrinter = nullptr;
    }
    void Text(int lines)
    {
        std::string text;
        for (int i = 1; i <= lines; i++)
            text += (i > 1 ? "\r\n" : "") + ("line " + std::to_string(i));
        edit.SetWindowText(text.c_str());
    }
};

std::vector<std::string> Texts(const RecordingPrinter::Page& page)
{
    std::vector<std::string> texts;
    for (const auto& t : page.texts)
        texts.push_back(std::to_string(t.at.y) + ":" + t.text);
    return texts;
}

}  // namespace

// The half line of height left over must not take a third row, so the pages hold two, two and one.
TEST_F(PrintJob, PagesGoOutBetweenStartAndEndWithTheRowsOfEachPage)
{
    // Two lines to a page: five lines make three pages.
    RecordingPrinter printer(2400, 2 * m.line + m.line / 2, 300);
    gPrinter = &printer;
    Text(5);
    EXPECT_TRUE(PrintEditText(&edit, "Printing Current Article", nullptr));
    EXPECT_EQ((std::vector<std::string>{"SetAbortProc", "StartDoc Job", "StartPage", "EndPage", "StartPage", "EndPage",
                                        "StartPage", "EndPage", "EndDoc", "DeleteDC"}),
              printer.calls);
    ASSERT_EQ(3u, printer.pages.size());
    const std::string second = std::to_string(m.line);
    EXPECT_EQ((std::vector<std::string>{"0:line 1", second + ":line 2"}), Texts(printer.pages[0]));
    EXPECT_EQ((std::vector<std::string>{"0:line 5"}), Texts(printer.pages[2]));
    EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
}

// The page is six and a half characters wide, so six whole ones fit. The rest of the long line is
// dropped, not wrapped: "xy" follows directly on the second row.
TEST_F(PrintJob, LinesAreCutAtThePagesWidthAndAShortLinePrintsAlone)
{
    RecordingPrinter printer(6 * m.chars + m.chars / 2, 3000, 300);
    gPrinter = &printer;
    // The line break at the end makes a third, empty row, which is still printed as an empty text
    // at twice the line height.
    edit.SetWindowText("abcdefghijkl\r\nxy\r\n");
    EXPECT_TRUE(PrintEditText(&edit, "Printing Current Article", nullptr));
    ASSERT_EQ(1u, printer.pages.size());
    const std::string l = std::to_string(m.line), l2 = std::to_string(2 * m.line);
    EXPECT_EQ((std::vector<std::string>{"0:abcdef", l + ":xy", l2 + ":"}), Texts(printer.pages[0]));
}

// Runs two jobs on one printer: the first fails at StartDoc, the second at its second EndPage.
TEST_F(PrintJob, AFailedStartOrPageEndsTheJobWithoutEndDoc)
{
    RecordingPrinter printer(2400, 2 * m.line, 300);
    gPrinter = &printer;
    Text(5);
    printer.Fail("StartDoc");
    EXPECT_FALSE(PrintEditText(&edit, "Printing Current Article", nullptr));
    EXPECT_EQ((std::vector<std::string>{"SetAbortProc", "StartDoc Job failed", "DeleteDC"}), printer.calls);
    printer.Fail("EndPage", 2);
    EXPECT_FALSE(PrintEditText(&edit, "Printing Current Article", nullptr));
    // Both pages belong to the second job, as the first never reached one. Five lines at two a
    // page would have needed three.
    EXPECT_EQ(2u, printer.pages.size());
    // The call list goes on growing over both jobs, so only its tail is compared.
    EXPECT_EQ((std::vector<std::string>{"EndPage failed", "DeleteDC"}),
              std::vector<std::string>(printer.calls.end() - 2, printer.calls.end()));
    EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
}

TEST_F(PrintJob, CancelInThePrintingDialogEndsTheJobAfterItsPage)
{
    RecordingPrinter printer(2400, 2 * m.line, 300);
    gPrinter = &printer;
    Text(5);
    CPrintingDlg dialog(&frame);
    ASSERT_NE(nullptr, dialog.m_hWnd);
    // Kept apart from the dialog object, so that the window can still be asked for after the job
    // has closed it.
    HWND shown = dialog.m_hWnd;
    // The cancel is posted, not sent, so it waits in the queue and the page under way can still be
    // finished.
    printer.onCall = [&](const std::string& call) {
        if (call == "StartPage")
            ::PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);   // the user's click, seen at EndPage
    };
    EXPECT_FALSE(PrintEditText(&edit, "Printing Current Article", &dialog));
    EXPECT_EQ(1u, printer.pages.size());
    // Unlike a failure, a cancel still closes the document with EndDoc, although the job returns
    // FALSE.
    EXPECT_EQ((std::vector<std::string>{"EndPage", "EndDoc", "DeleteDC"}),
              std::vector<std::string>(printer.calls.end() - 3, printer.calls.end()));
    EXPECT_FALSE(::IsWindow(shown));
    EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
}

TEST_F(PrintJob, NothingStartsOnAPageTooSmallForALine)
{
    Text(3);
    // Each case misses the limit by a single unit in one direction, with ample room in the other.
    const struct {
        const char* name;
        int horz, vert;
    } cases[] = {
        {"a page shorter than a line", 2400, m.line - 1},
        {"a character wider than the page", m.chars - 1, 3000},
    };
    for (const auto& c : cases) {
        RecordingPrinter printer(c.horz, c.vert, 300);
        gPrinter = &printer;
        EXPECT_FALSE(PrintEditText(&edit, "Printing Current Article", nullptr)) << c.name;
        EXPECT_TRUE(printer.pages.empty()) << c.name;
        // Other calls may be recorded before the page is measured, so only StartDoc is ruled out.
        for (const std::string& call : printer.calls)
            EXPECT_EQ(std::string::npos, call.find("StartDoc")) << c.name;
        // The printer ends with this pass of the loop, so the pointer must not outlive it.
        gPrinter = nullptr;
    }
    EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
}

// With gPrinter left null, PrintDialog answers FALSE, just as a cancelled dialog would.
TEST_F(PrintJob, NoPrinterPrintsNothing)
{
    Text(3);
    EXPECT_FALSE(PrintEditText(&edit, "Printing Current Article", nullptr));
    EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
}
