// The whole program's Print command on the shared recording printer: the news reader
// started in process over an ETC of its own (a server named, no groups), an article shown
// in its text pane, File Print through the frame puts its lines on one page of a job.
#include <gtest/gtest.h>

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

}  // namespace

TEST(PelmoPrint, FilePrintPutsTheShownArticleOnThePrinter)
{
    TestEtc etc(ModuleName());
    // Its window off the shared display.
    etc.put(ModuleName() + ".INI", "[Servers]\r\nServer1=127.0.0.1\r\n[Download Options]\r\nAutomatic=0\r\n"
                                   "[Settings]\r\nMainFramePos=4000,4000,4400,4300\r\n");
    etc.put("NEWS.GRP", "");
    etc.put("NEWS.RC", "");
    std::ofstream(etc.dir() + "/SHOWN.TXT", std::ios::binary)
        << "Subject: Printed\r\nMessage-ID: <p@x>\r\n\r\nfirst line\r\nsecond line\r\n";
    RecordingPrinter printer(2400, 3000, 300);
    gPrinter = &printer;
    CommonDialogPresenter previous = CommonDialog_SetPresenter(PrintDialog);
    {
        CNewsApp app;
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
        EventWindowPlace place;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(nullptr, app.m_pMainWnd);
        CArtTextView* text = FindTextPane();
        ASSERT_NE(nullptr, text);
        ASSERT_TRUE(text->ShowArticle(etc.path("SHOWN.TXT").c_str()));
        app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        // The job is named after the main window.
        CString title;
        app.m_pMainWnd->GetWindowText(title);
        EXPECT_EQ((std::vector<std::string>{"SetAbortProc", "StartDoc " + std::string(title), "StartPage", "EndPage",
                                            "EndDoc", "DeleteDC"}),
                  printer.calls);
        ASSERT_EQ(1u, printer.pages.size());
        std::vector<std::string> texts;
        for (const auto& t : printer.pages[0].texts)
            texts.push_back(t.text);
        EXPECT_EQ((std::vector<std::string>{"first line", "second line", ""}), texts);
        app.m_pMainWnd->DestroyWindow();
        app.ExitInstance();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    CommonDialog_SetPresenter(previous);
    gPrinter = nullptr;
}
