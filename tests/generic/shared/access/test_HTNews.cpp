// The news load: commands from addresses, the article list's arithmetic, author names
// and body links by tables, and whole loads against the scripted peer (port in PEER_PORT)
// and INN's reader server.
#include "generic/shared/access/HTNews.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "browser/document/include/HTMLGen.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTLoadError.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "tests/generic/shared/StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ServerFixture.h"

namespace {

// An @ makes the address an article, a lone * asks for the list of groups, and anything else is a
// group with an optional range. The range is returned in first and last and is not part of the
// command: "comp.lang.c/100-200" still sends "GROUP comp.lang.c". An article gets whichever angle
// brackets it lacks. Spaces and control characters are refused, since a line end would start a
// second command.
TEST(NewsCommand, Table) {
    const struct {
        const char* address;
        NewsTarget target;
        const char* command;
        const char* group;
        int first, last;
    } rows[] = {
        {"news:comp.lang.c", NEWS_GROUP, "GROUP comp.lang.c\r\n", "comp.lang.c", 0, 0},
        {"NEWS:comp.lang.c/100-200", NEWS_GROUP, "GROUP comp.lang.c\r\n", "comp.lang.c", 100, 200},
        {"news:*", NEWS_GROUPS, "LIST NEWSGROUPS\r\n", "", 0, 0},
        {"news:abc@host", NEWS_ARTICLE, "ARTICLE <abc@host>\r\n", "", 0, 0},
        {"news:<abc@host", NEWS_ARTICLE, "ARTICLE <abc@host>\r\n", "", 0, 0},
        {"news:*x@host", NEWS_ARTICLE, "ARTICLE <*x@host>\r\n", "", 0, 0},
        {"news:a b@host", NEWS_BAD, "", "", 0, 0},
        {"news:grp\r\nQUIT", NEWS_BAD, "", "", 0, 0},
        {"news:id@h\x01", NEWS_BAD, "", "", 0, 0},
    };
    for (const auto& row : rows) {
        std::string command, group;
        // Set to -1 so that a wanted 0, meaning no range, shows that the function wrote it.
        int first = -1, last = -1;
        EXPECT_EQ(HTNews_commandFor(row.address, &command, &group, &first, &last), row.target) << row.address;
        // For a bad address the outputs are left unchecked.
        if (row.target == NEWS_BAD) continue;
        EXPECT_EQ(command, row.command) << row.address;
        EXPECT_EQ(group, row.group) << row.address;
        EXPECT_EQ(first, row.first) << row.address;
        EXPECT_EQ(last, row.last) << row.address;
    }
}

// Up to 40 articles are listed whole; of more, the last 20 are. For 100-200 of 1-500 that is
// 181-200, with links to 161-180 and 201-220. With 41 articles the list is 22-41, and the earlier
// link would be 2-21; as few would remain below it, it is stretched to 1-21.
TEST(NewsRange, Table) {
    const struct {
        const char* name;
        int64_t lowest, highest, first, last;
        // Status 1 is an empty group and 2 a range starting above the highest article. laterGroup
        // is set when the later link reaches the group's highest number, as 121-140 does in a
        // group ending at 140.
        NewsRange want;
    } rows[] = {
        {"100-200 of 1-500", 1, 500, 100, 200, {0, 181, 200, 0, 1, 161, 180, 1, 0, 201, 220}},
        {"the whole group of 40", 1, 40, 0, 0, {0, 1, 40, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"41: the last 20", 1, 41, 0, 0, {0, 22, 41, 0, 1, 1, 21, 0, 0, 0, 0}},
        {"one article", 7, 7, 0, 0, {0, 7, 7, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"start above the highest", 1, 50, 60, 70, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty group", 0, 0, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"lowest near first", 90, 200, 100, 120, {0, 100, 120, 0, 1, 90, 99, 1, 0, 121, 140}},
        {"later is the group", 1, 140, 101, 120, {0, 101, 120, 0, 1, 81, 100, 1, 1, 121, 140}},
        {"negative lowest", -5, 3, 0, 0, {0, 0, 3, 0, 1, -5, -1, 0, 0, 0, 0}},
        {"largest numbers", 1, 2147483647, 0, 0,
         {0, 2147483628, 2147483647, 0, 1, 2147483608, 2147483627, 0, 0, 0, 0}},
    };
    // The last row ends at the largest 32-bit signed number: its list must start 19 below that,
    // and there must be no later link, which would begin one past it.
    for (const auto& row : rows) {
        NewsRange r = HTNews_range(row.lowest, row.highest, row.first, row.last);
        const NewsRange& w = row.want;
        EXPECT_EQ(r.status, w.status) << row.name;
        // Without a list the other fields carry no meaning, so just the status is compared.
        if (w.status != 0) continue;
        EXPECT_EQ(r.first, w.first) << row.name;
        EXPECT_EQ(r.last, w.last) << row.name;
        EXPECT_EQ(r.all, w.all) << row.name;
        EXPECT_EQ(r.earlier, w.earlier) << row.name;
        // The bounds of a link count just when the link exists; the zeros in the table are
        // otherwise fillers.
        if (w.earlier) {
            EXPECT_EQ(r.earlierFirst, w.earlierFirst) << row.name;
            EXPECT_EQ(r.earlierLast, w.earlierLast) << row.name;
        }
        EXPECT_EQ(r.later, w.later) << row.name;
        if (w.later) {
            EXPECT_EQ(r.laterGroup, w.laterGroup) << row.name;
            EXPECT_EQ(r.laterFirst, w.laterFirst) << row.name;
            EXPECT_EQ(r.laterLast, w.laterLast) << row.name;
        }
    }
}

TEST(NewsAuthor, Table) {
    const struct {
        const char* from;
        const char* name;
    } rows[] = {
        {"Ann Smith <ann@example.org>", "Ann Smith"},
        {"ann@example.org (Ann Smith)", "Ann Smith"},
        {"  bob@example.org\n", "bob@example.org"},
        {"<only@example.org>", ""},
        {"x ) y ( z", "x ) y ( z"},
        {"\t(Tab Name)\t", "Tab Name"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(HTNews_authorName(row.from), row.name) << row.from;
}

// Runs one writer through the HTML generator and returns the finished text, so the expected
// strings include the generator's own escapes and line ends.
std::string markup(void (*write)(HTTagStream*, const char*), const char* text) {
    StreamLog log;
    HTTagStream* page = HTMLGenerator(RecordingStream::make(&log));
    write(page, text);
    page->isa->finish(page);
    return log.data;
}

// In a body line, text in angle brackets is linked if it contains an @: in "a <b> c <d@e>" the
// first pair is merely escaped and the second becomes a link to "d@e". An unclosed bracket is
// plain text.
TEST(NewsLinks, BodyLinesAndLists) {
    const struct {
        const char* line;
        const char* markup;
    } body[] = {
        {"see <a@b> now\n", "see <A HREF=\"a@b\">\n&lt;a@b&gt;</A>\n now\n\n"},
        {"<x@y>, <p@q>\n", "<A HREF=\"x@y\">\n&lt;x@y&gt;</A>\n, <A HREF=\"p@q\">\n&lt;p@q&gt;</A>\n\n\n"},
        {"a <b> c <d@e>\n", "a &lt;b&gt; c <A HREF=\"d@e\">\n&lt;d@e&gt;</A>\n\n\n"},
        {"mail@host <unclosed\n", "mail@host &lt;unclosed\n\n"},
        {"1 < 2 > 0\n", "1 &lt; 2 &gt; 0\n\n"},
    };
    for (const auto& row : body) EXPECT_EQ(markup(HTNews_bodyLine, row.line), row.markup) << row.line;
    // Commas and blanks separate the names. The separator stays in the visible text, "comp.a,",
    // but is kept out of the address.
    EXPECT_EQ(markup(HTNews_writeLinkList, "comp.a,comp.b alt.c"),
              "<A HREF=\"news:comp.a\">\ncomp.a,</A>\n<BR>\n<A HREF=\"news:comp.b\">\ncomp.b </A>\n<BR>\n"
              "<A HREF=\"news:alt.c\">\nalt.c</A>\n<BR>\n\n");
    // The address keeps the opening bracket and loses the closing one. HTNews_commandFor accepts
    // that form: "news:<abc@host" becomes "ARTICLE <abc@host>".
    EXPECT_EQ(markup(HTNews_writeLinkList, "<r1@h> <r2@h>"),
              "<A HREF=\"news:<r1@h\">\n&lt;r1@h&gt; </A>\n<BR>\n<A HREF=\"news:<r2@h\">\n&lt;r2@h&gt;</A>\n<BR>\n\n");
}

class NewsLoad : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        HTNews_resetForTests();
        ASSERT_EQ(WS_load(1), 0);
        strcpy(gPrefs.newsServer, "127.0.0.1");
        // Without a peer the port is 1. ServerSetting works without a peer, and Inn sets its own
        // port later.
        const char* port = getenv("PEER_PORT");
        HTNews_setPort(port ? atoi(port) : 1);
    }
    void TearDown() override {
        HTNews_resetForTests();
        WS_unload();
        // gPrefs is global and would carry the server name into later tests.
        gPrefs.newsServer[0] = '\0';
        WebLib_ResetForTests();
    }
    struct Loaded {
        int result;
        std::string page;
    };
    // Calls HTLoadNews directly and collects the page. The log stands before the request because
    // the sink writes into it, and the sink is finished here if the load has not taken it off the
    // request.
    static Loaded load(const std::string& address) {
        StreamLog log;
        HTLoadRequest* request = HTLoadRequest_new();
        request->outputFormat = HTAtom_intern("text/html");
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        request->sink = RecordingStream::make(&log);
        gInterrupted = 0;
        int result = HTLoadNews(request);
        if (request->sink) request->sink->isa->finish(request->sink);
        request->sink = nullptr;
        HTLoadRequest_free(request);
        return {result, log.data};
    }
};

// Both loads must fail before any news is read, each with one alert. The .invalid domain is
// reserved and never resolves. The second name begins with a digit but must still be looked up as
// a name, as its alert shows.
TEST_F(NewsLoad, ServerSetting) {
    AlertRecorder alerts;
    gPrefs.newsServer[0] = '\0';
    EXPECT_EQ(load("news:comp.lang.c").result, -1);
    strcpy(gPrefs.newsServer, "3news.invalid");
    EXPECT_EQ(load("news:comp.lang.c").result, -1);
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].text, "This program is not configured to read news.");
    EXPECT_EQ(alerts.shown()[1].text, "The program could not find an address for the system '3news.invalid'.");
}

// The cases of news.script, in order.
TEST_F(NewsLoad, Scripted) {
    ASSERT_NE(getenv("PEER_PORT"), nullptr) << "runs under peer.py (test_HTNews_scripted)";
    Loaded bad = load("news:comp.lang.c");
    // The 502 reply fails the load, and its text is kept for HTML_LastLoadError instead of being
    // written as a page.
    EXPECT_EQ(bad.result, -500);
    EXPECT_STREQ(HTML_LastLoadError(), "Can't read news info. News host 127.0.0.1 responded: 502 Go away\n");

    EXPECT_EQ(load("news:no.such").page, "\nThis news server does not carry no.such\n\n");

    Loaded refused = load("news:gone@host");
    // A refused article, unlike the 502 above, is a finished load: the server's reply line is the
    // page.
    EXPECT_EQ(refused.result, LOAD_DONE);
    EXPECT_EQ(refused.page, "430 No such article\n\n");

    Loaded article = load("news:8bit@host");
    EXPECT_EQ(article.result, LOAD_DONE);
    // The subject is used twice, as title and heading, and its 8-bit byte must pass unchanged, as
    // must the 0xFF and 0xFE in the body. NNTP doubles a dot at the start of a line, so the page
    // should show a single one.
    EXPECT_EQ(article.page,
              "<ADDRESS>\n</ADDRESS>\n<TITLE>\nCaf\xe9</TITLE>\n<H1>\n Caf\xe9</H1>\n<ADDRESS>\nMon, 1 Jan 1996<BR>\n</ADDRESS>\n"
              "<DL>\n<DT>\nNewsgroups:<DD>\n<A HREF=\"news:local.test\">\nlocal.test</A>\n<BR>\n</DL>\n\n\n\n"
              "<PRE>\n\xff\xfe bytes\n.dot-stuffed\nreply to <A HREF=\"r@h\">\n&lt;r@h&gt;</A>\n\n</PRE>\n\n");

    Loaded empty = load("news:empty@host");
    // An article with nothing in it still gets its title, heading and PRE, but no list of
    // newsgroups.
    EXPECT_EQ(empty.page, "<ADDRESS>\n</ADDRESS>\n<TITLE>\n</TITLE>\n<H1>\n</H1>\n<ADDRESS>\n</ADDRESS>\n\n\n\n<PRE>\n</PRE>\n\n");

    Loaded list = load("news:local.test");
    EXPECT_EQ(list.result, LOAD_DONE);
    // The first item links to its article by message ID. The 1990-character subject must be listed
    // whole, followed by a line break before the author.
    EXPECT_EQ(list.page,
              "<TITLE>\nNewsgroup local.test,  Articles 1-2</TITLE>\n\nAll available articles in local.test<MENU>\n"
              "<LI>\n<A HREF=\"news:a1@h\">\n\"First\" - Ann</A>\n"
              "<LI>\n\"" + std::string(1990, 's') + "\" -\nbob@h</MENU>\n"
              "<P>\n\n");

    Loaded lost = load("news:local.test/1-3");
    EXPECT_EQ(lost.result, LOAD_DONE);
    // A connection lost in the middle of the list keeps the part already written: the menu is
    // closed, then the error is added, and the load still counts as done.
    EXPECT_NE(lost.page.find("</MENU>\nNetwork Error: connection lost\n"), std::string::npos) << lost.page;

    // GROUP replies with numbers missing read them as 0: an empty group. Negative ones
    // are asked for and refused.
    const struct {
        const char* address;
        const char* page;
    } groups[] = {
        {"news:local.short", "\nNo articles in this group.\n\n"},
        {"news:local.high", "\nNo articles in this group.\n\n"},
        {"news:local.neg", "<TITLE>\nNewsgroup local.neg,  Articles 0-1</TITLE>\n (<A HREF=\"local.neg/-2--1\">\n"
                           "Earlier articles</A>\n...)\n\nArticles in local.neg<MENU>\n</MENU>\n<P>\n\n"},
    };
    // In local.neg the list covers 0-1 and the earlier link covers -2 to -1, which is written
    // "-2--1". This is the split HTNews_range makes for a negative lowest number.
    for (const auto& row : groups) {
        Loaded group = load(row.address);
        EXPECT_EQ(group.result, LOAD_DONE) << row.address;
        EXPECT_EQ(group.page, row.page) << row.address;
    }
}

// INN's nnrpd over local.test, articles 1-60, each referring to the one before.
TEST_F(NewsLoad, Inn) {
    ServerFixture server("TARNWELL_SERVER_NEWS_INN");
    ASSERT_NE(server.port, 0) << server.missing();
    // Replaces the port chosen in SetUp, so it must come before the first load.
    HTNews_setPort(server.port);

    Loaded groups = load("news:*");
    EXPECT_EQ(groups.result, LOAD_DONE);
    for (const char* shown : {"<DT>\n<A HREF=\"news:local.test\">\nlocal.test</A>\n<DD>\nTarnwell test group<DT>",
                              "<DT>\n<A HREF=\"news:local.other\">\nlocal.other</A>\n<DD>\nA second group</DL>"})
        EXPECT_NE(groups.page.find(shown), std::string::npos) << shown << "\n" << groups.page;

    // With 60 articles and no range, the last 20 are listed. The earlier link would be 21-40, but
    // just 20 more lie below it, so it takes them in and becomes 1-40. Asking for 21-30 lists
    // those 10, with 1-20 before and 31-50 after.
    const struct {
        const char* address;
        const char* title;
        const char* first;   // the first and last articles listed
        const char* last;
        const char* earlier;   // "" for none; the earlier link is written without "news:"
        const char* later;
    } lists[] = {
        {"news:local.test", "Articles 41-60", "Article 41", "Article 60", "local.test/1-40", ""},
        {"news:local.test/21-30", "Articles 21-30", "Article 21", "Article 30", "local.test/1-20",
         "news:local.test/31-50"},
    };
    for (const auto& row : lists) {
        Loaded list = load(row.address);
        EXPECT_EQ(list.result, LOAD_DONE) << row.address;
        const std::string& page = list.page;
        EXPECT_NE(page.find(row.title), std::string::npos) << row.address << "\n" << page;
        // The quotes limit the match to a whole subject in the list and keep the page's title,
        // "Articles 41-60", from matching.
        size_t first = page.find(std::string("\"") + row.first + "\"");
        size_t last = page.find(std::string("\"") + row.last + "\"");
        EXPECT_NE(first, std::string::npos) << row.address;
        EXPECT_NE(last, std::string::npos) << row.address;
        // Articles are listed with the lowest number first.
        EXPECT_LT(first, last) << row.address;
        size_t items = 0;
        for (size_t at = page.find("<LI>"); at != std::string::npos; at = page.find("<LI>", at + 1)) ++items;
        // Tied to the two rows above: the one with a later link asks for 10 articles, the other
        // gets the default 20. A new row may need another count here.
        EXPECT_EQ(items, 20u - (row.later[0] ? 10u : 0u)) << row.address;
        // An empty link means none is expected; it is skipped, so its absence from the page is not
        // tested.
        for (const char* link : {row.earlier, row.later})
            if (link[0]) EXPECT_NE(page.find(std::string("HREF=\"") + link + "\""), std::string::npos) << link << "\n" << page;
    }

    Loaded article = load("news:a30@tarnwell.test");
    EXPECT_EQ(article.result, LOAD_DONE);
    // Article 30 refers to article 29 twice, and the links differ. The one from the header comes
    // from the link list, with "news:" and the opening bracket; the one in the body comes from
    // HTNews_bodyLine and is the bare ID.
    for (const char* shown : {"<TITLE>\nArticle 30</TITLE>", "<H1>\n Article 30</H1>", "Mon, 1 Jan 1996 10:00:00 +0000",
                              "Tarnwell Test", "<A HREF=\"news:local.test\">", "<A HREF=\"news:local.other\">",
                              "<A HREF=\"news:<a29@tarnwell.test\">", "Following <A HREF=\"a29@tarnwell.test\">"})
        EXPECT_NE(article.page.find(shown), std::string::npos) << shown << "\n" << article.page;
}

}  // namespace
