// Drives the news document and its reading sessions against the tests' private INN as the
// panes will: the document from a copy of a fixture ETC, the group's range from a GROUP
// (as the group check gives it), the article list of test.a in windows of the
// RetrieveSize, then one article by message-id into a file. Prints every record, the
// windows, the record count and the article file's size; exits 1 when a step failed.
//
// Usage: news_driver FIXTURE-ETC WORK-DIR MESSAGE-ID   (the server's state directory in
// TARNWELL_SERVER_DRIVER_INN)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "news/win32/NntpArticleListSession.h"
#include "news/win32/NntpArticleSession.h"
#include "news/XhdrKinds.h"
#include "news/win32/PelmoDoc.h"
#include "news/NewsProfile.h"
#include "InnDriver.h"
#include "ReadingTestSupport.h"

namespace {

// A session that only selects a group, as the group check does before a listing.
struct RangeSession : CNntpSession {
    int code = -1;
    NntpGroupReply* OnGroupReply(int replyCode, const CString& line) override
    {
        code = replyCode;
        return CNntpSession::OnGroupReply(replyCode, line);
    }
};

// The article list, its windows noted as each begins its first listing.
struct ListSession : CNntpArticleListSession {
    std::string windows;
    BOOL OnXhdrEnd(int code, const CString& line) override
    {
        if (m_nHeaderKind == kXhdrFirstKind)
            windows += std::to_string(m_nWindowStart) + "-" + std::to_string(m_nWindowEnd) + " ";
        return CNntpArticleListSession::OnXhdrEnd(code, line);
    }
};

int Fail(const char* why)
{
    std::printf("failed: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail("usage: news_driver FIXTURE-ETC WORK-DIR MESSAGE-ID");
    namespace fs = std::filesystem;
    const fs::path work = fs::absolute(argv[2]);
    const std::string etc = UseFixtureEtc(argv[1], work);
    if (!UseInnAsNntp("TARNWELL_SERVER_DRIVER_INN", work))
        return Fail("no server.env");
    TestNetApp app;
    StartDriverApp(app);
    SetNewsIniFile((etc + "\\Pelmo.INI").c_str());
    int result = 0;
    {
        CPelmoDoc doc;
        RecordingOwner owner;
        CNewsgroup group("test.a");
        group.m_bChecked = TRUE;

        RangeSession range;
        doc.AcquireConnection(&range);
        range.SendCommand("GROUP test.a\r\n");
        if (!PumpUntil(app, [&] { return range.code >= 0; }, 20000) || range.code != 211)
            return Fail("GROUP test.a");
        group.m_nFirst = range.m_group.first;
        group.m_nLast = range.m_group.last;

        ListSession list;
        doc.AcquireConnection(&list);   // takes the range session's connection
        list.LoadArticles(&group, &owner.wnd, doc.m_nRetrieveSize);
        if (!PumpUntil(app, [&] { return owner.Ends() == "loaded 0 "; }, 60000))
            return Fail("the article list");
        std::vector<CArticleInfo*> records = owner.Records();
        for (CArticleInfo* r : records)
            std::printf("%ld\t%s\t%s\t%ld\t%s\n", r->m_nNumber, static_cast<const char*>(r->m_strSubject),
                        static_cast<const char*>(r->m_strFrom), r->m_nLines,
                        static_cast<const char*>(r->m_strMessageId));
        std::printf("windows %s\nrecords %zu\n", list.windows.c_str(), records.size());

        CNntpArticleSession article;
        doc.AcquireConnection(&article);
        owner.reports.clear();
        const std::string file = (work / "article.txt").string();
        article.LoadArticle(argv[3], file.c_str(), &owner.wnd);
        if (!PumpUntil(app, [&] { return !owner.reports.empty(); }, 20000) || owner.reports[0].wParam != 0)
            return Fail("the article");
        std::printf("article %s %ju bytes\n", argv[3], static_cast<uintmax_t>(fs::file_size(file)));
        list.Disconnect();
        article.Disconnect();
        range.Disconnect();
    }
    app.ExitInstance();
    return result;
}
