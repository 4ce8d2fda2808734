// Composes a follow-up in the real Posting dialog against the tests' private INN and shows
// the subscribe dialog over the server's group list, for compose_check.py to look at.
// From a copy of a fixture ETC: article 7 of test.a is loaded into ARTICLE.TXT as the text
// pane does, the follow-up is composed (quote and signature), posted through the post
// session and read back by its Message-ID; then the group list is retrieved and the
// subscribe dialog opened with the "test" hierarchy expanded. Says on stdout:
//   POSTING l t r b     the Posting dialog is up (it is posted at the signal's step 1)
//   SERVED <message-id> the follow-up read back has its Subject, References and quote
//   SUBSCRIBE l t r b   the subscribe dialog is up, tree open (closed at step 2)
//   DONE
// and "failed: ..." with exit 1 when a step fails.
//
// Usage: compose_driver FIXTURE-ETC WORK-DIR SIGNAL   (the server's state directory in
// TARNWELL_SERVER_COMPOSE_INN)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FakeShell.h"
#include "InnDriver.h"
#include "news/NewsFiles.h"
#include "news/NewsProfile.h"
#include "news/win32/NntpArticleSession.h"
#include "news/win32/NntpGroupListSession.h"
#include "news/win32/NntpPostSession.h"
#include "news/win32/PostingIds.h"
#include "news/win32/Posting.h"
#include "news/win32/SubscribeDlg.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

int Fail(const std::string& why)
{
    std::printf("failed: %s\n", why.c_str());
    std::fflush(stdout);
    return 1;
}

void Say(const char* word, HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    std::printf("%s %ld %ld %ld %ld\n", word, r.left, r.top, r.right, r.bottom);
    std::fflush(stdout);
}

// Keeps the dialog up and painted until the signal file's step exists.
void WaitForStep(CWinApp& app, const std::string& signal, int step)
{
    const std::string file = signal + "." + std::to_string(step);
    PumpUntil(app, [&] { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame's part: its post session sends what the command composed.
struct DriverShell : FakeShell {
    CNntpPostSession post;
    RecordingOwner owner;
    void StartPosting(const char* fileName) override
    {
        FakeShell::StartPosting(fileName);
        if (doc->AcquireConnection(&post))
            post.PostOne(fileName, &owner.wnd);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail("usage: compose_driver FIXTURE-ETC WORK-DIR SIGNAL");
    namespace fs = std::filesystem;
    const fs::path work = fs::absolute(argv[2]);
    const std::string signal = argv[3];
    const std::string etc = UseFixtureEtc(argv[1], work);
    std::ofstream(work / "Home.SG2", std::ios::binary) << "-- \r\nJ. Doe, the compose driver\r\n";

    if (!UseInnAsNntp("TARNWELL_SERVER_COMPOSE_INN", work))
        return Fail("no server.env");
    TestNetApp app;
    StartDriverApp(app);
    app.m_strProductTitle = "ORV Scrivane ";
    app.m_strFullVersion = "3.0";
    SetNewsIniFile((etc + "\\Pelmo.INI").c_str());
    int result = 0;
    {
        CPelmoDoc doc;
        doc.m_bUseExternalEditor = FALSE;
        DriverShell shell;
        shell.doc = &doc;
        shell.selected = {"test.post"};
        ScriptedPresenter presenter;   // boxes are answered; dialogs run for real below

        // The article the follow-up answers, as the text pane loads it.
        CNntpArticleSession article;
        RecordingOwner owner;
        doc.AcquireConnection(&article);
        article.LoadArticle("<7.test-a@tarnwell.test>", doc.m_strArticleTextFile, &owner.wnd);
        if (!PumpUntil(app, [&] { return !owner.reports.empty(); }, 20000) || owner.reports[0].wParam != 0)
            return Fail("article 7\n" + BoxLines(presenter.boxes));
        CNewsgroup* group = new CNewsgroup("test.a");
        group->m_bSelected = TRUE;
        group->m_bChecked = TRUE;
        CArticleInfo* answered = group->AddArticle(7, FALSE);
        ReadArticleHeaders(doc.m_strArticleTextFile, *answered);
        answered->m_bSelected = TRUE;
        doc.m_subscriptions.Add(group);

        presenter.driveDialog([&](HWND d) {
            // The dialog's own loop would show it once idle; this one waits inside it.
            ShowWindow(d, SW_SHOW);
            UpdateWindow(d);
            Say("POSTING", d);
            WaitForStep(app, signal, 1);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        if (PostArticle(shell, TRUE, TRUE) != IDOK)
            return Fail("the Posting dialog");
        if (!PumpUntil(app, [&] { return shell.owner.Count(WM_NEWS_POSTED) == 2; }, 30000) ||
            shell.owner.Of(WM_NEWS_POSTED).rfind("1:", 0) != 0)
            return Fail("the post: " + shell.owner.Of(WM_NEWS_POSTED));
        const std::string posted = ReadAll(shell.started[0]);
        std::string id = posted.substr(posted.find("Message-ID: ") + 12);
        id = id.substr(0, id.find("\r\n"));
        const std::string served = (work / "served.txt").string();
        owner.reports.clear();
        doc.AcquireConnection(&article);
        article.LoadArticle(id.c_str(), served.c_str(), &owner.wnd);
        if (!PumpUntil(app, [&] { return !owner.reports.empty(); }, 20000) || owner.reports[0].wParam != 0)
            return Fail("reading back " + id + "\n" + BoxLines(presenter.boxes));
        const std::string text = ReadAll(served);
        for (const char* part : {"Subject: Re: Dot-led lines\r\n", "References: <7.test-a@tarnwell.test>\r\n",
                                 "\r\n\r\nFixture Poster <poster@tarnwell.test> writes:\r\n",
                                 ">Subject: Dot-led lines\r\n", ">.one dot\r\n>..two dots\r\n>.\r\n>...\r\n>The end.\r\n",
                                 "-- \r\nJ. Doe, the compose driver\r\n"})
            if (text.find(part) == std::string::npos)
                return Fail("the served follow-up lacks " + std::string(part) + ":\n" + text);
        std::printf("SERVED %s\n", id.c_str());
        std::fflush(stdout);

        // The server's group list, then the subscribe dialog over it.
        CNntpGroupListSession list;
        doc.AcquireConnection(&list);
        list.Retrieve(doc.m_strGroupListFile, &owner.wnd);
        if (!PumpUntil(app, [&] { return owner.Count(WM_NEWS_GROUPLIST) == 1; }, 20000))
            return Fail("the group list");
        shell.rows = {"test.a"};
        shell.report = &owner.wnd;
        presenter.driveDialog([&](HWND d) {
            HWND tree = GetDlgItem(d, IDC_SUBSCRIBE_AVAILABLE);
            for (int row = 0; row < SendMessageA(tree, LB_GETCOUNT, 0, 0); row++) {
                auto* item = static_cast<CSubscribeDlg*>(CWnd::FromHandlePermanent(d))->m_available.RowAt(row);
                if (item && TreeRowText(*item) == "test") {
                    SendMessageA(tree, LB_SETCURSEL, row, 0);
                    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SUBSCRIBE_AVAILABLE, LBN_DBLCLK),
                                 reinterpret_cast<LPARAM>(tree));
                    SendMessageA(tree, LB_SETCURSEL, row + 1, 0);
                }
            }
            ShowWindow(d, SW_SHOW);
            UpdateWindow(d);
            Say("SUBSCRIBE", d);
            WaitForStep(app, signal, 2);
            ScriptedPresenter::clickButton(d, IDCANCEL);
        });
        if (EditSubscriptions(shell) != IDCANCEL)
            return Fail("the subscribe dialog");
        shell.post.Disconnect();
        article.Disconnect();
        list.Disconnect();
        std::printf("DONE\n");
        std::fflush(stdout);
    }
    SetNewsIniFile("");
    app.ExitInstance();
    return result;
}
