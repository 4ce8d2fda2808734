// The article session against the scripted peer: articles by number and by message-id
// into their files, refusals, a file that cannot be opened (the connection stays usable
// for the next command), an empty article and a disk that fills mid-article.
#include <gtest/gtest.h>

#include <string>

#include "news/win32/NntpArticleSession.h"
#include "platform/classlib/core/FileFault.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// The article session, with GROUP replies recorded.
struct ArticleSession : CNntpArticleSession {
    // Codes in order of arrival. The wait in ArticleFileThatCannotBeOpened ends when the first one
    // is in here.
    std::vector<int> groupCodes;
    NntpGroupReply* OnGroupReply(int code, const CString& line) override
    {
        // The code is noted first and the base's answer is returned unchanged, so the session goes
        // on exactly as it would without the recorder.
        groupCodes.push_back(code);
        return CNntpArticleSession::OnGroupReply(code, line);
    }
};

struct Round {
    const char* spec;
    const char* file;
    bool fillDisk;         // the second write (the first line's end) finds the disk full
    // A digit and a space for each report, so "1 1 " stands for two; the wait below relies on that
    // width.
    const char* reports;   // wParam of each WM_NEWS_LOADED
    const char* boxes;     // "caption: text" lines
    const char* written;   // null: no file
};

// Joins the codes and also checks that lParam is the address of the session's own string object,
// so an equal text at another address would fail.
std::string Reports(const RecordingOwner& owner, const CString* name)
{
    std::string text;
    for (const auto& r : owner.reports) {
        text += std::to_string(r.wParam) + " ";
        EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(name));
    }
    return text;
}

// Joins the boxes as lines and checks on the way that none of them was given an owner window.
std::string Boxes(const BoxRecorder& boxes)
{
    std::string text;
    for (const auto& b : boxes.boxes) {
        text += b.caption + ": " + b.text + "\n";
        EXPECT_EQ(b.owner, nullptr);
    }
    return text;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// The rounds run in order on one session, so a round also shows that the refusal or load before it
// left the session usable.
TEST(Peer, ArticlesIntoFiles)
{
    // Declared first and so destroyed last: the session and the owner window are gone before the
    // peer service ends.
    PeerService service;
    SharedApp();
    RecordingOwner owner;
    ArticleSession s;
    s.SetServer("127.0.0.1");
    WriteFile("article_old.txt", "an old file of that name goes first");
    const Round rounds[] = {
        {"5", "article_5.txt", false, "0 ", "", "Subject: Five\r\n\r\nbody line\r\n.dot line\r\n"},
        {"<6@x>", "article_old.txt", false, "0 ", "", "Subject: Six\r\n\r\nsix\r\n"},
        {"7", "article_7.txt", false, "1 1 ",
         "Error received from server: The server cannot find the article requested.\n"
         "Error received from server: 423 no such article number in this group\n",
         nullptr},
        {"<gone@x>", "article_gone.txt", false, "1 1 ",
         "Error received from server: The server cannot find the article requested.\n"
         "Error received from server: 430 no such article\n",
         nullptr},
        {"9", "article_9.txt", false, "0 ", "", ""},
        {"10", "article_10.txt", true, "1 ", "File Error: The disk on which article_10.txt resides is full.\n",
         "line a"},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.spec);
        // New recorders for each round keep one round's boxes and progress texts out of the next
        // round's comparison.
        BoxRecorder boxes;
        ProgressRecorder progress;
        owner.reports.clear();
        // Armed before the load starts, because the writes happen later, while messages are
        // pumped. "line a" is the first write and its line end the second, which is why the file
        // is left holding "line a" without CR LF.
        if (r.fillDisk)
            FileFault_Arm(faultWrite, 2, CFileException::diskFull);
        ASSERT_TRUE(s.LoadArticle(r.spec, r.file, &owner.wnd));
        // Two characters a report: "1 1 " has 4, so 2 reports are waited for, and "0 " gives 1.
        size_t expected = std::string(r.reports).size() / 2;
        ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.reports.size() >= expected; }, 20000));
        // The wait above ends at the expected count. This extra time lets a surplus report or box
        // arrive, which the exact comparisons below would then show.
        PumpFor(*AfxGetNetApp(), 100);
        // Disarmed before the checks read files, so that a fault not used up cannot hit them or
        // the next round.
        FileFault_Clear();
        EXPECT_EQ(Reports(owner, &s.m_strArticleFile), r.reports);
        EXPECT_EQ(Boxes(boxes), r.boxes);
        if (r.written)
            EXPECT_EQ(ReadFile(r.file), r.written);
        else
            EXPECT_FALSE(Exists(r.file));
        const std::vector<std::string>& log = ProgressRecorder::Log();
        // Three opening entries and two closing ones. The indexing below needs at least these
        // five.
        ASSERT_GE(log.size(), 5u);
        EXPECT_EQ(log[0] + "|" + log[1] + "|" + log[2], "made|caption Retrieving article|text ...Loading article...");
        EXPECT_EQ(log[log.size() - 2] + "|" + log.back(), "close|delete");
        if (std::string(r.spec) == "5") {
            // Line by line: "Subject: Five", "", "body line", ".dot line".
            std::string texts;
            // Starts after the three opening entries and stops before "close" and "delete",
            // leaving just the byte counts.
            for (size_t i = 3; i + 2 < log.size(); i++)
                texts += log[i] + "|";
            // The counts add up text without line ends: 13 for the subject, still 13 after the
            // blank line, 13 + 9 = 22, then 22 + 9 = 31.
            EXPECT_EQ(texts, "text 13 bytes transferred|text 13 bytes transferred|text 22 bytes transferred|"
                             "text 31 bytes transferred|");
        }
    }
}

TEST(Peer, ArticleFileThatCannotBeOpened)
{
    PeerService service;
    SharedApp();
    RecordingOwner owner;
    ArticleSession s;
    s.SetServer("127.0.0.1");
    BoxRecorder boxes;
    ProgressRecorder progress;
    // The first report comes while the article's lines still arrive: the GROUP given then
    // waits until they are over and gets its own reply.
    owner.after = [&](const RecordingOwner::Report& r) {
        // Both reports carry 1, so the count is tested too; otherwise the second report would send
        // GROUP again.
        if (owner.reports.size() == 1 && r.wParam == 1)
            s.SendCommand("GROUP test.small\r\n");
    };
    FileFault_Arm(faultOpen, 1, CFileException::accessDenied);
    ASSERT_TRUE(s.LoadArticle("8", "article_8.txt", &owner.wnd));
    // Waits for the GROUP reply and not for the reports, since the reply is what proves that the
    // connection outlived the failed open.
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return !s.groupCodes.empty(); }, 20000));
    FileFault_Clear();
    PumpFor(*AfxGetNetApp(), 100);
    EXPECT_EQ(Reports(owner, &s.m_strArticleFile), "1 1 ");
    // Exactly one reply, so none of the article's remaining lines was taken for an answer to
    // GROUP.
    EXPECT_EQ(s.groupCodes, std::vector<int>{211});
    // One box for the whole article, however many of its lines arrive after the failed open.
    ASSERT_EQ(boxes.boxes.size(), 1u) << Boxes(boxes);
    EXPECT_EQ(boxes.boxes[0].caption, "File Error");
    EXPECT_NE(boxes.boxes[0].text.find("article_8.txt"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_FALSE(Exists("article_8.txt"));
}

// Failure is told twice over: LoadArticle returns FALSE and a report with 1 is still delivered
// through the message loop. Cancel afterwards returns TRUE and brings a second report, while the
// progress log shows a single window made, closed and deleted.
TEST(Local, CancelAndNoServer)
{
    SharedApp();
    RecordingOwner owner;
    ProgressRecorder progress;
    CNntpArticleSession s;
    EXPECT_FALSE(s.LoadArticle("1", "article_none.txt", &owner.wnd));   // no server
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.reports.size() == 1; }));
    EXPECT_TRUE(s.Cancel());
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.reports.size() == 2; }));
    EXPECT_EQ(Reports(owner, &s.m_strArticleFile), "1 1 ");
    EXPECT_EQ(ProgressRecorder::Joined(), "made|caption Retrieving article|text ...Loading article...|close|delete");
}
