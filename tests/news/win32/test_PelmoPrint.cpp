// The whole program's Print command on the shared recording printer: the news reader
// started in process over an ETC of its own (a server named, no groups), an article shown
// in its text pane, File Print through the frame puts its lines on one page of a job; a
// close asked for while the job runs ends the program after the job, its place written.
// (Each case runs in a process of its own: an application keeps the printer it was given.)
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "news/win32/ArtTextView.h"
#include "news/win32/NewsApp.h"
#include "news/win32/PaneFrames.h"
#include "tests/suite/framework/win32/FrameworkTest.h"
#include "tests/support/win32/RecordingPrinter.h"

namespace {

RecordingPrinter* gPrinter = nullptr;

BOOL PrintDialog(CommonDialogKind kind, void* data)
{
    return kind == kPrintDialog && gPrinter ? gPrinter->AnswerPrintDialog(static_cast<PRINTDLGA*>(data)) : FALSE;
}

// The program started with an article shown, its window off the shared display, the
// recording printer behind the print dialog.
class PelmoPrint : public ::testing::Test {
protected:
    TestEtc etc{ModuleName()};
    RecordingPrinter printer{2400, 3000, 300};
    CommonDialogPresenter previous = nullptr;
    CNewsApp app;

    void SetUp() override
    {
        etc.put(ModuleName() + ".INI", "[Servers]\r\nServer1=127.0.0.1\r\n[Download Options]\r\nAutomatic=0\r\n"
                                       "[Settings]\r\nMainFramePos=4000,4000,4400,4300\r\n");
        etc.put("NEWS.GRP", "");
        etc.put("NEWS.RC", "");
        std::ofstream(etc.dir() + "/SHOWN.TXT", std::ios::binary)
            << "Subject: Printed\r\nMessage-ID: <p@x>\r\n\r\nfirst line\r\nsecond line\r\n";
        gPrinter = &printer;
        previous = CommonDialog_SetPresenter(PrintDialog);
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
        EventWindowPlace place;
        ASSERT_TRUE(app.InitInstance());
        CArtTextView* text = FindTextPane();
        ASSERT_NE(nullptr, text);
        ASSERT_TRUE(text->ShowArticle(etc.path("SHOWN.TXT").c_str()));
    }
    void TearDown() override
    {
        if (app.m_pMainWnd && ::IsWindow(app.m_pMainWnd->m_hWnd))
            app.m_pMainWnd->DestroyWindow();
        app.ExitInstance();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        CommonDialog_SetPresenter(previous);
        gPrinter = nullptr;
    }
};

using PelmoPrintClose = PelmoPrint;

}  // namespace

TEST_F(PelmoPrint, FilePrintPutsTheShownArticleOnThePrinter)
{
    // The job is named after the main window.
    CString title;
    app.m_pMainWnd->GetWindowText(title);
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ((std::vector<std::string>{"SetAbortProc", "StartDoc " + std::string(title), "StartPage", "EndPage",
                                        "EndDoc", "DeleteDC"}),
              printer.calls);
    ASSERT_EQ(1u, printer.pages.size());
    std::vector<std::string> texts;
    for (const auto& t : printer.pages[0].texts)
        texts.push_back(t.text);
    EXPECT_EQ((std::vector<std::string>{"first line", "second line", ""}), texts);
}

TEST_F(PelmoPrintClose, ACloseDuringTheJobEndsTheProgramAfterIt)
{
    HWND frame = app.m_pMainWnd->m_hWnd;
    // Moved, so the place written is the one it had when it closed.
    ::SetWindowPos(frame, nullptr, 4010, 4020, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The abort procedure at EndPage dispatches the close.
    printer.onCall = [frame](const std::string& call) {
        if (call == "StartPage")
            ::PostMessageA(frame, WM_CLOSE, 0, 0);
    };
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_FALSE(printer.calls.empty());
    EXPECT_EQ("DeleteDC", printer.calls.back());
    EXPECT_TRUE(PumpUntil(app, [frame] { return !::IsWindow(frame); }));
    char place[64] = "";
    GetPrivateProfileStringA("Settings", "MainFramePos", "", place, sizeof place, etc.path(ModuleName() + ".INI").c_str());
    EXPECT_EQ(0, std::strncmp(place, "4010,4020,", 10)) << place;
}
