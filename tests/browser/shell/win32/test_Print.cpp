// Printing to the recording printer at 300 dpi: a page of three printed pages with its
// header and footer, a page range, margins past the page, Cancel in the middle, a
// failing StartDoc, and the window put back after every job.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/document/include/Layout.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/App.h"
#include "browser/shell/PrintLayout.h"
#include "browser/shell/include/Print.h"
#include "generic/shared/HTProgress.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "tests/browser/document/DocumentTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/win32/RecordingPrinter.h"

namespace {

// Print jobs are run through Print_Window against a recording printer, and the recorded calls,
// texts and images are compared with what the job should have produced. The fixture lays out a
// long preformatted page in a window, and AnswerPrint answers the print dialog from the printer
// this global points to, since a presenter carries no state of its own. Several tests act in the
// middle of a job by setting onCall on the printer, which runs while Print_Window is still on the
// stack. gPrintSetup and gPrintJob are shared with the printing code: the first outlives a job, so
// a second job reuses it, and TearDown has to clear it.
RecordingPrinter* gPrinter = nullptr;

// Other dialogs, and the print dialog while gPrinter is null, get FALSE, which is what a cancelled
// dialog returns. Clearing gPrinter is therefore how a test makes the user cancel.
BOOL AnswerPrint(CommonDialogKind kind, void* data) {
    return kind == kPrintDialog && gPrinter ? gPrinter->AnswerPrintDialog(static_cast<PRINTDLGA*>(data)) : FALSE;
}

// Does nothing, because ExpectRestored needs a pass to swap in and is interested in its address
// alone.
void Pass() {}

// Reads in binary so that bitmap bytes come through without newline translation. A file that
// cannot be opened gives an empty string and no error, so a caller has to check for that itself.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds the window record, its document and the recording printer for one test. The scroll
// position, the screen DC and the screen's style sheet set here are the values a job must put
// back.
class PrintTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // 2550 by 3300 dots at 300 dpi is a sheet of 8.5 by 11 inches. Expected positions follow
        // from it: a margin of 0.75 inch is 225 dots, so the right edge is 2550 - 225 = 2325 and
        // the bottom 3300 - 225 = 3075.
        printer_ = new RecordingPrinter(2550, 3300, 300);
        gPrinter = printer_;
        // The former presenter is kept for TearDown, since the hook is global and would otherwise
        // go on calling AnswerPrint after this test.
        previous_ = CommonDialog_SetPresenter(AnswerPrint);
        window_ = CreateWindowA("STATIC", "Three Pages", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        bw_.kind = BROWSER_DOCUMENT_WINDOW;
        bw_.window = window_;
        // dc_ keeps a second copy because bw_.dc is changed while a job prints. The restore check
        // and ReleaseDC both need the original.
        bw_.dc = dc_ = GetDC(window_);
        // Both scroll values are nonzero, so a job that leaves the window scrolled to the origin
        // is noticed.
        bw_.scrollX = 3;
        bw_.scrollY = 40;
        std::string page = "<TITLE>Three Pages</TITLE><PRE>";
        for (int i = 0; i < kLines; i++) page += "Line " + std::to_string(i) + "\n";
        page += "</PRE>";
        ParsePage(page, "http://h/three.htm");
        bw_.currentDocument = Adopt();
        // Taken before any job runs, so that a sheet swapped in for paper and left there shows up
        // as a different pointer.
        screenSheet_ = bw_.currentDocument->styleSheet;
        RECT client = {0, 0, 400, 300};
        // The document is laid out for the screen first, so a job starts from a screen layout and
        // has to make its own for the paper.
        Layout_Reformat(&bw_, &client);
    }
    // The window goes first; then the dialog hook and gPrinter are cleared before the printer is
    // deleted, so AnswerPrint cannot reach a freed printer.
    void TearDown() override {
        ReleaseDC(window_, dc_);
        DestroyWindow(window_);
        CommonDialog_SetPresenter(previous_);
        gPrinter = nullptr;
        delete printer_;
        // Each test starts without a printer set up.
        if (PRINTDLGA* pd = reinterpret_cast<PRINTDLGA*>(gPrintSetup)) {
            // The two blocks are global memory handles held by the structure, so they must be
            // freed before it. The structure itself is on the C heap and goes with free.
            if (pd->hDevMode) GlobalFree(pd->hDevMode);
            if (pd->hDevNames) GlobalFree(pd->hDevNames);
            free(pd);
            gPrintSetup = nullptr;
        }
        DocumentTest::TearDown();
    }
    // Compares whole strings. StartDoc is recorded with its title, so counting "StartDoc" would
    // not find "StartDoc Three Pages".
    int Count(const std::string& call) {
        int n = 0;
        for (const std::string& c : printer_->calls) n += c == call;
        return n;
    }
    // Run after a job, however it ended: finished, cancelled or failed, the window record must
    // hold the values from SetUp and gPrinting must be 0 again.
    void ExpectRestored() {
        EXPECT_EQ(3, bw_.scrollX);
        EXPECT_EQ(40, bw_.scrollY);
        EXPECT_EQ(dc_, bw_.dc);
        EXPECT_EQ(screenSheet_, bw_.currentDocument->styleSheet);
        EXPECT_EQ(0, gPrinting);
        // Setting a pass hands back the one in place, so looking at it means swapping Pass in for
        // a moment; the last line puts the former one back.
        BusyPumpPass now = Busy_SetPumpPass(Pass);
        EXPECT_NE(now, Pass);
        Busy_SetPumpPass(now);
    }
    // page counts from zero, so 1 is the second sheet recorded. The strings are copied because the
    // next job replaces the recorded pages.
    std::vector<std::string> Texts(int page) {
        std::vector<std::string> r;
        for (const RecordingPrinter::Text& t : printer_->pages[page].texts) r.push_back(t.text);
        return r;
    }

    // Enough lines for three printed pages at the default margins. Tests that expect three pages
    // depend on this number together with the sheet size and the font.
    static const int kLines = 130;
    RecordingPrinter* printer_ = nullptr;
    CommonDialogPresenter previous_ = nullptr;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    BrowserWindow bw_ = {};
    StyleSheet* screenSheet_ = nullptr;
};

// The call list is compared whole, so an extra, lost or reordered call fails. Three pages give ten
// entries: two to open the job, a StartPage and EndPage pair for each page, and two to close it.
TEST_F(PrintTest, ThreePagesWithHeaderAndFooter) {
    // For review, the pages are left in the test's folder (page1.bmp ...).
    printer_->imageFolder = ".";
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    // Fatal, because the loop further down indexes pages 0 to 2.
    ASSERT_EQ(3u, printer_->pages.size()) << "the fixture is meant to fill three pages";
    std::vector<std::string> expected = {"SetAbortProc", "StartDoc Three Pages"};
    for (int i = 0; i < 3; i++) {
        expected.push_back("StartPage");
        expected.push_back("EndPage");
    }
    expected.push_back("EndDoc");
    expected.push_back("DeleteDC");
    EXPECT_EQ(expected, printer_->calls);
    // Default margins 0.75 inch: the area is (225, 225)-(2325, 3075).
    for (int p = 0; p < 3; p++) {
        const std::vector<RecordingPrinter::Text>& t = printer_->pages[p].texts;
        // The four texts come in drawing order: title and page number in the header, then date and
        // time in the footer. The count is fatal since all four are indexed below.
        ASSERT_EQ(4u, t.size()) << "page " << p + 1;
        // One text height is the unit for the checks: the header's top is exactly one height above
        // the area, at 225 - h, and the footer's top at least one height below its bottom edge.
        int h = t[0].height;
        EXPECT_EQ("Three Pages", t[0].text);
        EXPECT_EQ("Page " + std::to_string(p + 1) + " of 3", t[1].text);
        // The date and time come from the clock, so their lengths are checked and not their
        // values. A one-digit day is padded with a space, which keeps the date at 11 characters.
        EXPECT_EQ(11u, t[2].text.size()) << t[2].text;   // " 5 Mar 1995"
        EXPECT_EQ(8u, t[3].text.size()) << t[3].text;    // "02:07 PM"
        EXPECT_EQ(225 - h, t[0].device.y);
        EXPECT_EQ(225 - h, t[1].device.y);
        EXPECT_GT(t[0].device.x, 225);
        EXPECT_LT(t[1].device.x, 2325);
        EXPECT_GE(t[2].device.y, 3075 + h);
        EXPECT_EQ(t[2].device.y, t[3].device.y);
    }
    ExpectRestored();
    // The job laid the document out for paper, so it has to come back marked for a new layout
    // before the screen uses it.
    EXPECT_EQ(1, bw_.currentDocument->needsRelayout);
}

// Sheets 0 and 1 of the partial run must carry the texts of sheets 1 and 2 of the full run. Those
// include "Page 2 of 3", so a page range must change neither the numbering nor the total.
TEST_F(PrintTest, PagesTwoToThreeMatchAFullRun) {
    std::string full = testing::TempDir() + "print_full", part = testing::TempDir() + "print_part";
    CreateDirectoryA(full.c_str(), nullptr);
    CreateDirectoryA(part.c_str(), nullptr);
    // Each run gets its own folder because the image names start at page1.bmp again in every job.
    printer_->imageFolder = full;
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    ASSERT_EQ(3u, printer_->pages.size());
    // Texts and images are taken now, as the second job replaces the recorded pages.
    std::vector<std::string> page2 = Texts(1), page3 = Texts(2);
    std::string image2 = Slurp(printer_->pages[1].image), image3 = Slurp(printer_->pages[2].image);

    // The first job left its dialog answer in gPrintSetup and the next one prints from it without
    // asking, so the page range can be written straight into it.
    PRINTDLGA* pd = reinterpret_cast<PRINTDLGA*>(gPrintSetup);
    ASSERT_NE(nullptr, pd);
    pd->Flags |= PD_PAGENUMS;
    pd->nFromPage = 2;
    pd->nToPage = 3;
    printer_->imageFolder = part;
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    ASSERT_EQ(2u, printer_->pages.size());
    EXPECT_EQ(page2, Texts(0));
    EXPECT_EQ(page3, Texts(1));
    // The footer's time may have turned between the runs; the page bodies may not.
    EXPECT_FALSE(image2.empty());
    EXPECT_EQ(image2.size(), Slurp(printer_->pages[0].image).size());
    EXPECT_EQ(image3.size(), Slurp(printer_->pages[1].image).size());
    for (const std::string& dir : {full, part}) {
        // The partial run printed fewer pages, and deleting a file that is not there merely fails.
        // The folder has to be empty before RemoveDirectory can take it.
        for (int i = 1; i <= 3; i++) DeleteFileA((dir + "\\page" + std::to_string(i) + ".bmp").c_str());
        RemoveDirectoryA(dir.c_str());
    }
}

// Side margins of 6 inches add up to 12 on a sheet 8.5 inches wide, and 1e30 inches in dots is far
// beyond what an int can hold. The job must still print, and without margins there is no place for
// a header or footer.
TEST_F(PrintTest, MarginsPastThePageUseTheWholePageWithoutHeaderOrFooter) {
    gPrefs.pageSetup.marginLeft = gPrefs.pageSetup.marginRight = 6;
    gPrefs.pageSetup.marginTop = gPrefs.pageSetup.marginBottom = 1e30f;
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    ASSERT_GE(printer_->pages.size(), 1u);
    for (const RecordingPrinter::Page& p : printer_->pages) EXPECT_TRUE(p.texts.empty());
    ExpectRestored();
}

TEST_F(PrintTest, CancelDuringPageOneStopsTheJob) {
    int clicks = 0;
    printer_->onCall = [&](const std::string& call) {
        // Pressed twice: the second finds the dialog gone.
        if (call == "StartPage" && clicks++ == 0) {
            // A fatal assertion in here leaves only this callback; the job itself goes on.
            ASSERT_NE(nullptr, gPrintJob.dialog);
            // Copied, because the first click may clear gPrintJob.dialog and the second needs the
            // same window.
            HWND dialog = gPrintJob.dialog;
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            if (IsWindow(dialog)) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    };
    // A cancelled job still returns 1. The 0 is for a job that never began, as when the print
    // dialog is cancelled.
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    // The page in progress is given up and not finished: AbortDoc follows StartPage directly, with
    // no EndPage or EndDoc, and the printer DC is still deleted.
    std::vector<std::string> expected = {"SetAbortProc", "StartDoc Three Pages", "StartPage", "AbortDoc", "DeleteDC"};
    EXPECT_EQ(expected, printer_->calls);
    EXPECT_EQ(nullptr, gPrintJob.dialog);
    ExpectRestored();
}

TEST_F(PrintTest, AFailingCallEndsTheJobWithABox) {
    // startPages says how far the job got. With 0 the document never started, so there must be no
    // AbortDoc; with 1 the failure came on the first page and exactly one AbortDoc must follow.
    struct Row {
        const char* call;
        const char* box;
        int startPages;
    } rows[] = {
        {"StartDoc", "Print_Window: StartDoc error", 0},
        {"StartPage", "Print_StartPage: StartPage error", 1},
        {"EndPage", "Print_EndPage: EndPage error", 1},
    };
    for (const Row& row : rows) {
        ScriptedPresenter presenter;
        // Queued before the job, because the box comes up inside Print_Window and needs its answer
        // there.
        presenter.answerBox(IDOK);
        printer_->Fail(row.call);
        ASSERT_EQ(1, Print_Window(&bw_, Print_Pages)) << row.call;
        ASSERT_EQ(1u, presenter.boxes.size()) << row.call;
        EXPECT_NE(std::string::npos, presenter.boxes[0].text.find(row.box)) << presenter.boxes[0].text;
        // A StartPage that fails may be recorded as "StartPage failed", so both spellings are
        // added up to count the attempts.
        EXPECT_EQ(row.startPages, Count("StartPage") + Count("StartPage failed")) << row.call;
        EXPECT_EQ(0, Count("EndDoc")) << row.call;
        EXPECT_EQ(row.startPages ? 1 : 0, Count("AbortDoc")) << row.call;
        ExpectRestored();
    }
}

// Cancelling the dialog is the user's choice and no error, so there is a 0 and no box. gPrintSetup
// stays null, which leaves the next job to ask again.
TEST_F(PrintTest, NoPrinterAndTheDialogCancelledPrintsNothing) {
    gPrinter = nullptr;   // the print dialog answers Cancel
    ScriptedPresenter presenter;
    EXPECT_EQ(0, Print_Window(&bw_, Print_Pages));
    EXPECT_TRUE(printer_->calls.empty());
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_EQ(nullptr, gPrintSetup);
}

// Print_DeferClose answers 1 while a job runs. It is called at three page starts here, yet the
// window may get one WM_CLOSE, after the job; called once the job is over, it answers 0.
TEST_F(PrintTest, CloseDuringTheJobWaitsForItsEnd) {
    printer_->onCall = [&](const std::string& call) {
        if (call == "StartPage") {
            EXPECT_EQ(1, Print_DeferClose(window_));
        }
    };
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    EXPECT_EQ(0, Print_DeferClose(window_));
    // The deferred close is posted, so it waits in the queue. The filter takes out WM_CLOSE for
    // this window alone and leaves other messages where they are.
    MSG m;
    int closes = 0;
    while (PeekMessageA(&m, window_, WM_CLOSE, WM_CLOSE, PM_REMOVE)) closes++;
    EXPECT_EQ(1, closes);
}

}  // namespace

namespace {

// Three jobs with the dialogs counted: the first asks, the second reuses the set-up and leaves the
// count at 1, and the third finds its device gone and brings it to 2.
TEST_F(PrintTest, APrinterGoneSinceSetUpAsksAgain) {
    int asked = 0;
    // A lambda with captures could not serve as a presenter, so the counter is reached through a
    // static pointer, which needs no capture.
    static int* gAsked = nullptr;
    gAsked = &asked;
    CommonDialogPresenter counting = [](CommonDialogKind kind, void* data) -> BOOL {
        ++*gAsked;
        return AnswerPrint(kind, data);
    };
    CommonDialog_SetPresenter(counting);
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    EXPECT_EQ(1, asked);
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    EXPECT_EQ(1, asked) << "the set-up's printer is used again";
    // The device vanished: CreateDC fails and the dialog comes again.
    PRINTDLGA* pd = reinterpret_cast<PRINTDLGA*>(gPrintSetup);
    // The structure owns this handle, so the old block is freed before the new one takes its
    // place. TearDown frees the new one the same way if it is still there.
    GlobalFree(pd->hDevNames);
    pd->hDevNames = nullptr;
    // The 16 bytes behind the header take "Gone" and its terminator, 5 in all. The three offsets
    // point at that same string, so driver, device and output carry a name that no printer here
    // has.
    HGLOBAL gone = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + 16);
    DEVNAMES* names = static_cast<DEVNAMES*>(GlobalLock(gone));
    names->wDriverOffset = names->wDeviceOffset = names->wOutputOffset = sizeof(DEVNAMES);
    memcpy(reinterpret_cast<char*>(names) + sizeof(DEVNAMES), "Gone", 5);
    GlobalUnlock(gone);
    pd->hDevNames = gone;
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    EXPECT_EQ(2, asked);
    EXPECT_EQ(3u, printer_->pages.size());
    CommonDialog_SetPresenter(AnswerPrint);
}

}  // namespace

#include "browser/shell/include/DocWin.h"
#include "generic/shared/HTError.h"

namespace {

// A document window of its own at (700,640), outside any frame, as the printed window
// while it lives; it gets its record by hand. window is null when it could not be made.
struct PrintedDocWin {
    // Not owned. The record must outlive this object, whose destructor writes the saved window and
    // DC back into it.
    BrowserWindow* bw;
    HWND window = nullptr, savedWindow;
    HDC savedDC;
    PrintedDocWin(BrowserWindow* record, DWORD exStyle) : bw(record), savedWindow(record->window), savedDC(record->dc) {
        // Registration is done once per process. A failed try leaves this false, so the next
        // object tries again, and window stays null meanwhile.
        static bool registered = false;
        if (!registered) registered = DocWin_RegisterClass() == 1;
        if (!registered) return;
        char name[64];
        snprintf(name, sizeof name, DOCWIN_CLASS_FORMAT, gProductName);
        // Visible, unlike the fixture's window, so that invalidating it leads to real paints.
        window = CreateWindowExA(exStyle, name, "Three Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 640, 300, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!window) return;
        // The window finds its record in its extra bytes at offset 0. They are filled after
        // creation, so messages sent during CreateWindowEx arrive without a record.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(bw));
        bw->window = window;
        bw->dc = GetDC(window);   // CS_OWNDC: the one its paints get too
    }
    ~PrintedDocWin() {
        if (window) {
            // Cleared first, so that the messages DestroyWindow sends no longer reach the
            // fixture's record.
            SetWindowLongPtrA(window, 0, 0);
            DestroyWindow(window);
        }
        bw->window = savedWindow;
        bw->dc = savedDC;
    }
};

// Forces a paint at each StartPage and then looks at the record's DC. If a paint left the window's
// own DC there, the rest of that page would be drawn on the screen and be missing on paper.
TEST_F(PrintTest, ARepaintMidJobDrawsNothingOnScreenAndLosesNothingOnPaper) {
    PrintedDocWin printed(&bw_, 0);
    HWND docwin = printed.window;
    ASSERT_NE(nullptr, docwin);
    HDC screen = bw_.dc;
    std::vector<HDC> drawingOn;
    printer_->onCall = [&](const std::string& call) {
        if (call != "StartPage") return;
        InvalidateRect(docwin, nullptr, TRUE);
        // Sends WM_PAINT directly and returns after it, so the DC noted on the next line is the
        // one the paint left behind.
        UpdateWindow(docwin);
        drawingOn.push_back(bw_.dc);
    };
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    ASSERT_EQ(3u, printer_->pages.size());
    for (HDC dc : drawingOn) EXPECT_NE(screen, dc) << "a page went to the screen";
    EXPECT_EQ(screen, bw_.dc);
    RECT update;
    // FALSE asks without erasing. A nonzero answer means that part of the window still waits to be
    // painted once the job is over.
    EXPECT_TRUE(GetUpdateRect(docwin, &update, FALSE)) << "the job's end repaints it";
}

// With TARNWELL_PRINT_SHOT naming a file, the job waits here for check_print_box.py: the
// box's screen rectangle goes out as "HELD left top right bottom", and the job goes on
// once the script has made the file. The box keeps painting meanwhile.
void HoldForTheShot(HWND box) {
    const char* shot = getenv("TARNWELL_PRINT_SHOT");
    if (!shot) return;
    // Over whatever another test left up.
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(box, &r);
    printf("HELD %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    // Flushed at once, since a script reading through a pipe would otherwise get the line only
    // when the buffer fills.
    fflush(stdout);
    DWORD start = GetTickCount();
    while (GetFileAttributesA(shot) == INVALID_FILE_ATTRIBUTES) {
        // The unsigned difference stays right even when the tick count wraps. The wait is given up
        // after 120000 ms, two minutes.
        ASSERT_LT(GetTickCount() - start, 120000u) << "no shot came";
        // Returns on input or after 100 ms, so the file is looked for about ten times a second
        // without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        // The job's own abort procedure handles the waiting messages, which keeps the box alive
        // during the wait.
        Print_AbortProc(gPrintJob.dc, 0);
    }
}

// "Now Printing" over the printed window while page 1 prints: its icon and title, the
// page of the job, Cancel and no Close; it goes with the job.
TEST_F(PrintTest, NowPrintingStandsOverTheJob) {
    // Topmost, so that nothing a test left up covers the box in the shot.
    PrintedDocWin printed(&bw_, WS_EX_TOPMOST);
    ASSERT_NE(nullptr, printed.window);
    HWND box = nullptr;
    std::string title, page;
    bool visible = false, icon = false, cancel = false;
    UINT close = 0;
    printer_->onCall = [&](const std::string& call) {
        // Looks once, at the first EndPage, while the box still shows page 1. The handle doubles
        // as the mark that this has been done.
        if (call != "EndPage" || box) return;
        box = gPrintJob.dialog;
        ASSERT_NE(nullptr, box);
        // Paints the box and its controls now, without waiting for the job to come round to its
        // messages.
        RedrawWindow(box, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        char text[256] = "";
        GetDlgItemTextA(box, 1057, text, sizeof text);
        // Texts and states are copied out here because the box is destroyed with the job, before
        // the checks below run.
        title = text;
        GetDlgItemTextA(box, 1058, text, sizeof text);
        page = text;
        visible = IsWindowVisible(box) != 0;
        icon = SendDlgItemMessageA(box, 1059, STM_GETICON, 0, 0) != 0;
        cancel = IsWindowEnabled(GetDlgItem(box, IDCANCEL)) != 0;
        close = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
        HoldForTheShot(box);
    };
    ASSERT_EQ(1, Print_Window(&bw_, Print_Pages));
    EXPECT_EQ(3u, printer_->pages.size());
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(icon) << "the printed window's icon";
    EXPECT_EQ("Three Pages", title);
    EXPECT_EQ("Page 1 of 3...", page);
    EXPECT_TRUE(cancel);
    // GetMenuState answers 0xFFFFFFFF when the item is missing, and that value has the MF_GRAYED
    // bit set too, so it is ruled out first.
    EXPECT_TRUE(close != 0xFFFFFFFF && (close & MF_GRAYED)) << close;
    EXPECT_FALSE(IsWindow(box));
}

}  // namespace
