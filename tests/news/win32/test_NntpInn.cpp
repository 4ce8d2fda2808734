// The NNTP sessions against a real server: the private INN of the reader_inn fixture,
// with test.a (250 articles; article 7 has dot-led lines), test.empty and test.post: the
// reading sessions, the download of test.a and the group list. The InnPost cases post
// (run only where innd files posts), also a posting file through the post session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "news/NewsProfile.h"
#include "news/PostingFile.h"
#include "news/win32/NntpArticleListSession.h"
#include "news/win32/NntpArticleSession.h"
#include "news/win32/NntpDownloadSession.h"
#include "news/win32/NntpGroupListSession.h"
#include "news/win32/NntpPostSession.h"
#include "news/XhdrKinds.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// Binary mode keeps CR LF as it stands in the file, which the comparisons depend on. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The server's port as the nntp service, for the whole program.
class InnEnvironment : public ::testing::Environment {
public:
    // Runs before the first test. It takes the port from the fixture's server.env and writes a
    // services file naming it as nntp, so that the sessions need just the host address. A fatal
    // failure here keeps the tests from running.
    void SetUp() override
    {
        const char* state = std::getenv("TARNWELL_SERVER_READER_INN");
        ASSERT_NE(state, nullptr);
        std::ifstream env(std::string(state) + "/server.env");
        std::string port;
        for (std::string line; std::getline(env, line);)
            if (line.rfind("PORT=", 0) == 0)
                port = line.substr(5);
        ASSERT_FALSE(port.empty());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its name is passed on.
        std::ofstream("inn_services.txt") << "nntp " << port << "/tcp\n";
        char full[MAX_PATH];
        // The full path keeps the setting good even if the current directory changes later.
        GetFullPathNameA("inn_services.txt", sizeof full, full, nullptr);
        SetEnvironmentVariableA("TARNWELL_SERVICES", full);
    }
};
// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new InnEnvironment);

// One command on the session, pumped until its reply or end came.
NntpEvent Ask(NntpTestSession& s, const std::string& command)
{
    // The cast is unchecked, so the application object must be a TestNetApp; the tests call
    // SharedApp() before they ask anything.
    TestNetApp& app = *static_cast<TestNetApp*>(AfxGetNetApp());
    // Counted before sending, so an event left from an earlier command is not taken for the
    // answer. The lines are cleared for the same reason.
    size_t before = s.events.size();
    s.lines.clear();
    s.SendCommand(command.c_str());
    // A timeout comes back as an event with code -1, because a fatal assertion cannot be used in a
    // function that returns a value. The caller's check of the code then fails.
    if (!PumpUntil(app, [&] { return s.events.size() > before; }, 20000))
        return NntpEvent{"timeout", -1, ""};
    return s.events.back();
}

// The article text after its header, as the fixture holds it.
std::string Body(const std::string& article)
{
    // The header ends at the first empty line, and 4 skips its two CR LF pairs. Bodies are
    // compared apart from headers because a news server adds header lines of its own.
    size_t at = article.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : article.substr(at + 4);
}

}  // namespace

TEST(Inn, GroupXhdrAndList)
{
    SharedApp();
    NntpTestSession s;
    s.SetServer("127.0.0.1");
    NntpEvent e = Ask(s, "GROUP test.a\r\n");
    EXPECT_EQ(e.code, 211) << e.line;
    EXPECT_EQ(s.m_group.count, 250);
    EXPECT_EQ(s.m_group.first, 1);
    EXPECT_EQ(s.m_group.last, 250);
    EXPECT_EQ(S(s.m_group.name), "test.a");

    e = Ask(s, "XHDR subject 1-10\r\n");
    // Code 0 marks a listing that arrived complete, in contrast to the server's own status, such
    // as 211 above.
    EXPECT_EQ(e.what + " " + std::to_string(e.code), "xhdr 0");
    ASSERT_EQ(s.lines.size(), 10u);
    EXPECT_EQ(s.lines[0], "1 Article 1");
    EXPECT_EQ(s.lines[6], "7 Dot-led lines");

    e = Ask(s, "LIST\r\n");
    EXPECT_EQ(e.code, 0);
    bool a = false, empty = false;
    for (const std::string& line : s.lines) {
        // LIST gives the name, then the highest number, padded here to ten digits. The loop
        // searches by prefix because the order of the groups is not fixed.
        a = a || line.rfind("test.a 0000000250 ", 0) == 0;
        empty = empty || line.rfind("test.empty ", 0) == 0;
    }
    EXPECT_TRUE(a);
    EXPECT_TRUE(empty);
    s.Disconnect();
}

// A new session for each form of the command: the message-id form must work without a group having
// been selected.
TEST(Inn, ArticleByNumberAndByMessageId)
{
    SharedApp();
    const std::string fixture = ReadAll(std::string(TARNWELL_FIXTURES) + "/news/inn/article7.txt");
    for (const char* command : {"ARTICLE 7\r\n", "ARTICLE <7.test-a@tarnwell.test>\r\n"}) {
        NntpTestSession s;
        s.SetServer("127.0.0.1");
        // Set before the command, as this is the file the session writes the article's lines to.
        s.m_strArticleFile = "inn_article.txt";
        // An article number means something only within a selected group, so just the form without
        // "<" sends GROUP first.
        if (std::string(command).find('<') == std::string::npos)
            ASSERT_EQ(Ask(s, "GROUP test.a\r\n").code, 211);
        NntpEvent e = Ask(s, command);
        EXPECT_EQ(e.what + " " + std::to_string(e.code), "article 0") << command << e.line;
        const std::string written = ReadAll("inn_article.txt");
        EXPECT_EQ(Body(written), Body(fixture)) << command;   // dots unstuffed, CR LF
        EXPECT_NE(written.find("Message-ID: <7.test-a@tarnwell.test>\r\n"), std::string::npos) << command;
        s.Disconnect();
    }
}

TEST(Inn, ArticleListInWindowsAndAnArticleByMessageId)
{
    SharedApp();
    RecordingOwner owner;
    // This session serves only to learn the range. Its m_group is still read after the disconnect,
    // to fill in the group by hand as checked.
    NntpTestSession range;
    range.SetServer("127.0.0.1");
    ASSERT_EQ(Ask(range, "GROUP test.a\r\n").code, 211);
    range.Disconnect();
    CNewsgroup group("test.a");
    group.m_nFirst = range.m_group.first;
    group.m_nLast = range.m_group.last;
    group.m_bChecked = TRUE;

    // The windows, noted as each one's first listing ends.
    struct Windows : CNntpArticleListSession {
        std::string seen;
        BOOL OnXhdrEnd(int code, const CString& line) override
        {
            // A window has a listing for each kind of header. Noting the first kind alone gives
            // one entry a window, and it is noted before the base call, which may move the window
            // on.
            if (m_nHeaderKind == kXhdrFirstKind)
                seen += std::to_string(m_nWindowStart) + "-" + std::to_string(m_nWindowEnd) + " ";
            return CNntpArticleListSession::OnXhdrEnd(code, line);
        }
    } list;
    list.SetServer("127.0.0.1");
    ASSERT_TRUE(list.LoadArticles(&group, &owner.wnd, 100));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Ends() == "loaded 0 "; }, 60000)) << owner.Ends();
    // Both ends count, so 100 gives windows of 101 numbers: 1 + 100 = 101, then 102 + 100 = 202.
    // The third would reach 303 and is cut to the group's last, 250.
    EXPECT_EQ(list.seen, "1-101 102-202 203-250 ");
    std::vector<CArticleInfo*> records = owner.Records();
    ASSERT_EQ(records.size(), 250u);
    // 250 records with 250 different numbers show that no article was listed twice where two
    // windows meet.
    std::set<long> numbers;
    for (CArticleInfo* r : records) {
        numbers.insert(r->m_nNumber);
        const std::string n = std::to_string(r->m_nNumber);
        EXPECT_EQ(S(r->m_strSubject), r->m_nNumber == 7 ? "Dot-led lines" : "Article " + n);
        EXPECT_EQ(S(r->m_strFrom), "Fixture Poster <poster@tarnwell.test>");
        EXPECT_EQ(S(r->m_strMessageId), "<" + n + ".test-a@tarnwell.test>");
        EXPECT_EQ(S(r->m_strDate), "Mon, 1 Jan 1996 10:00:00 +0000");
        // Article 7 is the exception here as in its subject: its line count comes back as -1, the
        // others' as 1.
        EXPECT_EQ(r->m_nLines, r->m_nNumber == 7 ? -1 : 1);
    }
    EXPECT_EQ(numbers.size(), 250u);
    list.Disconnect();

    // No GROUP is sent on this new session, since a message-id names an article without one.
    CNntpArticleSession article;
    article.SetServer("127.0.0.1");
    owner.reports.clear();
    ASSERT_TRUE(article.LoadArticle("<7.test-a@tarnwell.test>", "inn_session_article.txt", &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return !owner.reports.empty(); }, 20000));
    EXPECT_EQ(owner.reports[0].wParam, 0u);
    const std::string fixture = ReadAll(std::string(TARNWELL_FIXTURES) + "/news/inn/article7.txt");
    EXPECT_EQ(Body(ReadAll("inn_session_article.txt")), Body(fixture));   // dots unstuffed, CR LF
    article.Disconnect();
}

TEST(InnPost, PostReadsBackByArticle)
{
    SharedApp();
    NntpTestSession s;
    s.SetServer("127.0.0.1");
    char id[80];
    // Process id and tick count make the id differ between runs, because a server refuses a
    // message-id it already holds.
    std::snprintf(id, sizeof id, "<post-%lu-%lu@tarnwell.test>", GetCurrentProcessId(), GetTickCount());
    const std::string body = "Posted by the session test.\r\n..A dot-led line, stuffed.\r\n";
    // The text is given in wire form: the dot-led line is already stuffed and the closing "." line
    // is part of it.
    s.postText = CString(("From: Session Test <session@tarnwell.test>\r\nNewsgroups: test.post\r\nSubject: Posted\r\n"
                          "Message-ID: " + std::string(id) + "\r\n\r\n" + body + ".\r\n").c_str());
    NntpEvent e = Ask(s, "POST\r\n");
    ASSERT_EQ(e.code, 340) << e.line;
    // The new session's first event is the 340 that asks for the text; the second is the verdict
    // once the text has been sent.
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return s.events.size() >= 2; }, 20000));
    EXPECT_EQ(s.events.back().code, 240) << s.events.back().line;
    s.m_strArticleFile = "inn_posted.txt";
    e = Ask(s, std::string("ARTICLE ") + id + "\r\n");
    EXPECT_EQ(e.code, 0) << e.line;
    // Two dots were sent and one comes back, so the stuffing is undone when the article is read.
    EXPECT_EQ(Body(ReadAll("inn_posted.txt")), "Posted by the session test.\r\n.A dot-led line, stuffed.\r\n");
    s.Disconnect();
}

TEST(Inn, DownloadOfTestA)
{
    SharedApp();
    RecordingOwner owner;
    const std::string dir = std::filesystem::absolute("inn-download").string();
    // Files of an earlier run would add to the 250 counted below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string ini = dir + "\\PELMO.INI";
    SetNewsIniFile(ini.c_str());
    NewsSettings settings;
    settings.m_strDownloadPath = dir.c_str();
    CNewsgroupList list;
    CNewsgroup* group = new CNewsgroup("test.a");
    group->m_bDownload = TRUE;
    group->m_nLast = 0;
    list.Add(group);
    CNntpDownloadSession download;
    download.SetServer("127.0.0.1");
    ASSERT_TRUE(download.Download(&list, &owner.wnd, &settings));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Of(WM_NEWS_GROUPS).find(":0") != std::string::npos; },
                          90000));
    download.Disconnect();
    // Undone before the checks, so a failing one cannot leave the name set for later tests. The
    // INI file is read below by its path.
    SetNewsIniFile("");
    EXPECT_EQ(owner.Count(WM_NEWS_GROUPS), 251u);   // one a stored article, then the end
    // The last four characters are the end report, showing that it came after the articles'
    // reports.
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPS).substr(owner.Of(WM_NEWS_GROUPS).size() - 4), "0:0 ");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.path().extension() == ".ART";
    EXPECT_EQ(files, 250u);
    EXPECT_EQ(group->m_nLast, 250);
    EXPECT_EQ(group->m_nUnread, 250);

    // The file recorded for article 1 holds ARTICLE 1 as the server gives it.
    char keys[32768];
    DWORD n = GetPrivateProfileStringA("test.a", nullptr, "", keys, sizeof keys, ini.c_str());
    std::string first;
    for (const char* key = keys; key < keys + n && *key; key += std::strlen(key) + 1) {
        char value[16];
        GetPrivateProfileStringA("test.a", key, "", value, sizeof value, ini.c_str());
        // The path is the key and the number its value, so the file of article 1 has to be found
        // by looking through the values.
        if (std::string(value) == "1")
            first = key;
    }
    ASSERT_FALSE(first.empty());
    NntpTestSession s;
    s.SetServer("127.0.0.1");
    ASSERT_EQ(Ask(s, "GROUP test.a\r\n").code, 211);
    s.m_strArticleFile = "inn_article_1.txt";
    ASSERT_EQ(Ask(s, "ARTICLE 1\r\n").code, 0);
    s.Disconnect();
    // The whole file is compared, headers included: both copies come from the same server, so even
    // the lines it added must agree.
    EXPECT_EQ(ReadAll(first), ReadAll("inn_article_1.txt"));
    EXPECT_NE(ReadAll(first).find("Subject: Article 1\r\n"), std::string::npos);
}

TEST(Inn, GroupListFile)
{
    SharedApp();
    RecordingOwner owner;
    CNntpGroupListSession list;
    list.SetServer("127.0.0.1");
    ASSERT_TRUE(list.Retrieve("inn.grp", &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Count(WM_NEWS_GROUPLIST) == 1; }, 20000));
    list.Disconnect();
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPLIST), "0:0 ");
    const std::string file = ReadAll("inn.grp");
    // The three names stand next to each other in sorted order, and each line ends in CR CR LF, as
    // in the group list file itself.
    EXPECT_NE(file.find("test.a\r\r\ntest.empty\r\r\ntest.post\r\r\n"), std::string::npos) << file;
}

TEST(InnPost, PostingFileReadsBackByArticle)
{
    SharedApp();
    PostingFields fields;
    fields.newsgroups = "test.post";
    fields.subject = "Posted from a file";
    ASSERT_TRUE(WritePostingHeaders("inn_posting.pst", fields, {"tester", "tarnwell.test", "ORV Scrivane 3.0"}));
    // Appended after the headers with bare line feeds, a leading dot and no final line end, the
    // cases that posting has to put right.
    std::ofstream("inn_posting.pst", std::ios::binary | std::ios::app) << ".dot-led line\nlast line without end";
    std::string id = ReadAll("inn_posting.pst");
    // The message-id is made while the headers are written, so it is read back from the file; 12
    // is the length of "Message-ID: ".
    id = id.substr(id.find("Message-ID: ") + 12);
    id = id.substr(0, id.find("\r\n"));

    RecordingOwner owner;
    BoxRecorder boxes;
    CNntpPostSession post;
    post.SetServer("127.0.0.1");
    ASSERT_TRUE(post.PostOne("inn_posting.pst", &owner.wnd));
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Count(WM_NEWS_POSTED) == 2; }, 20000));
    post.Disconnect();
    // The first report names the file that was posted, the second is the end of the run.
    EXPECT_EQ(owner.Of(WM_NEWS_POSTED), "1:inn_posting.pst 0:0 ");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Posting Successful");

    NntpTestSession s;
    s.SetServer("127.0.0.1");
    s.m_strArticleFile = "inn_posting_back.txt";
    NntpEvent e = Ask(s, "ARTICLE " + id + "\r\n");
    EXPECT_EQ(e.code, 0) << e.line;
    const std::string back = ReadAll("inn_posting_back.txt");
    // Both lines come back with CR LF, the last one included, and the leading dot is still single,
    // so it was stuffed for sending.
    EXPECT_EQ(Body(back), ".dot-led line\r\nlast line without end\r\n");
    EXPECT_NE(back.find("Subject: Posted from a file\r\n"), std::string::npos);
    EXPECT_NE(back.find("X-Newsreader: ORV Scrivane 3.0\r\n"), std::string::npos);
    s.Disconnect();
}
