// The gopher load: requests from paths, menu and CSO lines as the generator's HTML, the search
// pages, and whole loads against the scripted peer (port in PEER_PORT) and gophernicus.
#include "generic/shared/access/HTGopher.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "browser/document/include/HTMLGen.h"
#include "generic/shared/access/HTAccessInstall.h"
#include "generic/shared/HTBusyFilter.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "tests/generic/shared/ConverterFakes.h"
#include "tests/generic/shared/StreamTestSupport.h"
#include "tests/support/ServerFixture.h"

namespace {

// The character after the slash is the item type and the rest is the selector; with no type the
// path asks for menu type 1. Result 1 means the request is ready, 0 that search words are still
// needed, and -1 that it is refused. For "/7sel?w1+w2" the type is 7, the question mark becomes a
// TAB and the plus a space, giving "sel", TAB, "w1 w2". Type 2 drops its selector and sends "query
// w".
TEST(GopherRequest, Table) {
    const struct {
        const char* path;
        int result;
        char type;
        const char* request;
    } rows[] = {
        {"", 1, '1', "\r\n"},
        {"/", 1, '1', "\r\n"},
        {"/1", 1, '1', "\r\n"},
        {"/0/docs/read%20me.txt", 1, '0', "/docs/read me.txt\r\n"},
        {"/7sel?w1+w2", 1, '7', "sel\tw1 w2\r\n"},
        {"/7sel", 0, '7', ""},
        {"/7sel?", 0, '7', ""},
        {"/2phone?w", 1, '2', "query w\r\n"},
        {"/2phone", 0, '2', ""},
        {"/0a%0d%0aevil", -1, '0', ""},
        {"/0a%00", -1, '0', ""},
        {"/7sel?w%0aevil", -1, '7', ""},
        {"/0trail%4", 1, '0', "trail\r\n"},
    };
    // The refused rows decode to CR, LF or NUL: a line end inside the selector or the search words
    // would split the request in two. An escape cut short, as in "trail%4", is dropped instead.
    for (const auto& row : rows) {
        char type = 0;
        std::string request;
        int result = HTGopher_request(row.path, &type, &request);
        EXPECT_EQ(result, row.result) << row.path;
        EXPECT_EQ(type, row.type) << row.path;
        // The request text is compared just for result 1; in the other rows the empty string
        // stands for "not checked".
        if (result == 1 && row.request[0]) EXPECT_EQ(request, row.request) << row.path;
    }
    // "%zz" reads as 0: a NUL, which is refused.
    char type;
    std::string request;
    EXPECT_EQ(HTGopher_request("/0%zz", &type, &request), -1);
}

// The HTML that writing the lines through the generator gives; `finishes` when it ends
// the page. The generator ends each tag's line and the page with a line end.
template <typename Write>
std::string page_of(Write write, bool finishes = false) {
    // The log is read after the page is finished, so what the generator writes on finishing is
    // part of the expected markup.
    StreamLog log;
    HTTagStream* page = HTMLGenerator(RecordingStream::make(&log));
    write(page);
    if (!finishes) page->isa->finish(page);
    return log.data;
}

// A menu line is the type, the title, then selector, host and port, separated by TABs. The link is
// built as host, port, type, selector: the "escapes" row gives "//g.example:7070/1dir/a%20b$_%7e",
// ignoring the fifth field. Port 0 is left out, and other port text is copied unchecked. Types 8
// and T take the selector as a user name, and w takes it as the whole address. Type 3 or the host
// error.host gives the title without a link.
TEST(GopherMenu, Lines) {
    // A line without TABs is shown whole, its type character included, so all 5001 characters must
    // come back.
    const std::string long5000 = "0" + std::string(5000, 'n');
    const struct {
        const char* name;
        std::string line;
        // 1 for a line holding just a dot, with or without a CR, which closes the menu; ".." is
        // ordinary text.
        int ends;
        std::string markup;
    } rows[] = {
        {"document", "0About us\t/about.txt\tgopher.example\t70", 0,
         "<LI>\n        <A HREF=\"//gopher.example:70/0/about.txt\" TITLE=\"About us\">\nAbout us</A>\n\n\n"},
        {"escapes", "1Odd sel\tdir/a b$_~\tg.example\t7070\t+", 0,
         "<LI>\n        <A HREF=\"//g.example:7070/1dir/a%20b$_%7e\" TITLE=\"Odd sel\">\nOdd sel</A>\n\n\n"},
        {"port 0", "9Bin\tx.bin\th\t0", 0, "<LI>\n        <A HREF=\"//h/9x.bin\" TITLE=\"Bin\">\nBin</A>\n\n\n"},
        {"telnet", "8Log in\tguest\tbbs.example\t23", 0,
         "<LI>\n        <A HREF=\"telnet://guest@bbs.example:23/\" TITLE=\"Log in\">\nLog in</A>\n\n\n"},
        {"telnet, no user", "8Log in\t\tbbs.example\t23", 0,
         "<LI>\n        <A HREF=\"telnet://bbs.example:23/\" TITLE=\"Log in\">\nLog in</A>\n\n\n"},
        {"tn3270", "TMainframe\tops\tibm.example\t0", 0,
         "<LI>\n        <A HREF=\"tn3270://ops@ibm.example/\" TITLE=\"Mainframe\">\nMainframe</A>\n\n\n"},
        {"www", "wWeb page\thttp://w.example/\th\t70", 0,
         "<LI>\n<A HREF=\"http://w.example/\" TITLE=\"Web page\">\nWeb page</A>\n\n"},
        {"no port", "iJust text\t\terror.host", 0, "<LI>\niJust text\t\terror.host\n"},
        {"no TABs", "iHello", 0, "<LI>\niHello\n"},
        {"error type", "3Not found\t\terror.host\t1", 0, "<LI>\n        Not found\n\n"},
        {"error host", "0Gone\tx\terror.host\t1", 0, "<LI>\n        Gone\n\n"},
        {"port abc", "1M\ts\th\tabc", 0, "<LI>\n        <A HREF=\"//h:abc/1s\" TITLE=\"M\">\nM</A>\n\n\n"},
        {"port 99999", "1M\ts\th\t99999", 0, "<LI>\n        <A HREF=\"//h:99999/1s\" TITLE=\"M\">\nM</A>\n\n\n"},
        {"type alone", "1", 0, "\n"},
        {"end", ".", 1, "\n"},
        {"end with CR", ".\r", 1, "\n"},
        {"dot text", "..", 0, "<LI>\n..\n"},
        {"5000 characters", long5000, 0, "<LI>\n" + long5000 + "\n"},
    };
    for (const auto& row : rows) {
        // Starts at a value no row wants, so a call that never happened would be noticed.
        int ends = -1;
        std::string markup = page_of([&](HTTagStream* page) { ends = HTGopher_menuLine(page, row.line.c_str()); });
        EXPECT_EQ(ends, row.ends) << row.name;
        EXPECT_EQ(markup, row.markup) << row.name;
    }
}

// Entry lines read "-200:number:text". A new number closes the open PRE and puts its text in a
// heading; the same number adds a line to the PRE. So "-200:1:name" opens a heading,
// "-200:1:phone" goes under it, and "-200:2:name" starts the next. The 102 line and the malformed
// ones leave nothing on the page.
TEST(GopherCso, Entries) {
    const char* lines[] = {"102:2:There were 2 matches", "-200:1:name: Ann Arbor", "-200:1:phone: 555",
                           "-200:2:name: Bo Bell",      "-200:no colon",       "xjunk",
                           "200:Ok.",                   "-200:3:never"};
    std::string markup = page_of([&](HTTagStream* page) {
        HTGopher_csoBegin(page);
        // Holds the entry number between calls; -1 matches no entry in the list, so the first one
        // opens a heading.
        int entry = -1;
        // "200:Ok." returns nonzero and stops the loop, so the entry after it must not appear in
        // the page.
        for (const char* line : lines)
            if (HTGopher_csoLine(page, line, &entry)) break;
        // Also finishes the page, which is why page_of is told not to do so again.
        HTGopher_csoEnd(page);
    }, true);
    EXPECT_EQ(markup,
              "<H1>\nCSO Search Results</H1>\n<PRE>\n</PRE>\n<H2>\nname: Ann Arbor</H2>\n<PRE>\nphone: 555\n</PRE>\n"
              "<H2>\nname: Bo Bell</H2>\n<PRE>\n\n</PRE>\n\n\n");

    // A reply starting with 5 ends the search too, with the text after its code as the heading.
    // "5" and "5:x" have no full three-digit code and give an empty heading.
    const struct {
        const char* line;
        std::string markup;
    } ends[] = {{"501:No matches", "<H2>\nNo matches</H2>\n\n"}, {"5", "<H2>\n</H2>\n\n"}, {"5:x", "<H2>\n</H2>\n\n"}};
    for (const auto& row : ends) {
        int entry = -1;
        int result = 0;
        std::string markup = page_of([&](HTTagStream* page) { result = HTGopher_csoLine(page, row.line, &entry); });
        EXPECT_EQ(result, 1) << row.line;
        EXPECT_EQ(markup, row.markup) << row.line;
    }
}

// Runs each load from reset library state, with Winsock loaded and fake converters in place for
// loads that present a document.
class GopherLoad : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        ASSERT_EQ(WS_load(1), 0);
        fakes_ = new ConverterFakes;
    }
    // This runs even when the assertion in SetUp fails; fakes_ is then still null, and deleting
    // null does nothing.
    void TearDown() override {
        delete fakes_;
        WS_unload();
        WebLib_ResetForTests();
    }
    struct Loaded {
        int result;
        std::string page;
    };
    // A load whose page (or document, with `present`) goes to a recording sink.
    static Loaded load(const std::string& address, bool present = false) {
        // Declared before the request because the recording stream writes into it until it is
        // finished.
        StreamLog log;
        HTLoadRequest* request = HTLoadRequest_new();
        // With `present` the request gets the conversions and no sink, so `page` stays empty and
        // the test reads the document from ConverterFakes::made().
        if (present) {
            HTConversions_setup(request->conversions);
        } else {
            request->outputFormat = HTAtom_intern("*/*");
            request->sink = RecordingStream::make(&log);
        }
        // HTLoadGopher is called directly, so the anchor and its physical address are set by hand;
        // a load through HTLoad_address needs just the address.
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        HTAnchor_setPhysical(request->anchor, address.c_str());
        // A global flag: left set by an earlier load, it would affect this one.
        gInterrupted = 0;
        int result = HTLoadGopher(request);
        // The sink is finished here if the load left it on the request, and the pointer is cleared
        // so that the free below does not meet a finished stream.
        if (request->sink) request->sink->isa->finish(request->sink);
        request->sink = nullptr;
        HTLoadRequest_free(request);
        return {result, log.data};
    }
    ConverterFakes* fakes_ = nullptr;
};

TEST_F(GopherLoad, SearchPagesConnectToNothing) {
    // Port 1 refuses: any connection would fail the load.
    Loaded index = load("gopher://127.0.0.1:1/7find");
    EXPECT_EQ(index.result, LOAD_DONE);
    EXPECT_EQ(index.page,
              "<H1>\ngopher://127.0.0.1:1/7find index</H1>\n<ISINDEX>\n\nThis is a searchable Gopher index."
              " Please enter keywords to search for.\n\n");
    // A question mark with no words after it counts as no search, so the CSO page is shown as it
    // is without one.
    Loaded cso = load("gopher://127.0.0.1:1/2phone?");
    EXPECT_EQ(cso.result, LOAD_DONE);
    EXPECT_EQ(cso.page,
              "<H1>\ngopher://127.0.0.1:1/2phone? index</H1>\n<ISINDEX>\n\nThis is a searchable index of a CSO database.\n"
              " Please enter keywords to search for.\nThe keywords that you enter will allow you to search on a"
              " person's name in the\ndatabase.\n\n");
    EXPECT_EQ(load("gopher://127.0.0.1:1/0a%0d%0aX").result, -1);
    // Through the load manager once installed.
    HTAccess_installLoads();
    HTLoadRequest* request = HTLoadRequest_new();
    request->outputFormat = HTAtom_intern("*/*");
    StreamLog log;
    request->sink = RecordingStream::make(&log);
    // The load manager reports success as 1. It also finishes the sink itself, which log.finished
    // confirms below.
    EXPECT_EQ(HTLoad_address("gopher://127.0.0.1:1/7find", request), 1);
    HTLoadRequest_free(request);
    EXPECT_TRUE(log.finished);
    // The counterpart of the search pages: a document does need the connection, and on port 1 that
    // fails.
    EXPECT_LT(load("gopher://127.0.0.1:1/0file").result, 0);
}

// The cases of gopher.script, in order.
TEST_F(GopherLoad, Scripted) {
    const char* port = getenv("PEER_PORT");
    ASSERT_NE(port, nullptr) << "runs under peer.py (test_HTGopher_scripted)";
    const std::string at = std::string("gopher://127.0.0.1:") + port;

    // An address without a path asks for the root menu. The selector "a b" is escaped in its link,
    // and the info line is shown with its leading i.
    Loaded root = load(at);
    EXPECT_EQ(root.result, LOAD_DONE);
    EXPECT_EQ(root.page,
              "Select one of:\n\n<MENU>\n<LI>\n        <A HREF=\"//127.0.0.1:70/0/a%20b\" TITLE=\"Doc\">\nDoc</A>\n\n"
              "<LI>\niinfo line</MENU>\n\n");
    EXPECT_EQ(load(at + "/0/sel").page, "text\n");
    Loaded search = load(at + "/7sel?w1+w2");
    EXPECT_EQ(search.result, LOAD_DONE);
    EXPECT_EQ(search.page, "Select one of:\n\n<MENU>\n<LI>\n        <A HREF=\"//h/0hit\" TITLE=\"Hit\">\nHit</A>\n\n</MENU>\n\n");
    Loaded cso = load(at + "/2?w");
    EXPECT_EQ(cso.result, LOAD_DONE);
    EXPECT_EQ(cso.page, "<H1>\nCSO Search Results</H1>\n<PRE>\n</PRE>\n<H2>\nname: Ann</H2>\n<PRE>\n\n</PRE>\n\n\n");
    // A reply cut off: the page ends where it stopped.
    Loaded cut = load(at + "/1cut");
    // Losing the connection is no failure once a page has begun: the incomplete last line "iparti"
    // still becomes an item and the menu is closed.
    EXPECT_EQ(cut.result, LOAD_DONE);
    EXPECT_EQ(cut.page, "Select one of:\n\n<MENU>\n<LI>\niparti</MENU>\n\n");

    // A reply that never ends: once the first item is on the page, Esc reaches the pump,
    // whose abort ends the wait; the page stops there.
    static StreamLog log;
    // Static because the lambda below captures nothing and can reach no local variable; cleared
    // because a static keeps its data if the test is run again.
    log = StreamLog();
    // The text is looked for first, so the abort cannot come before the first item is written.
    // That makes the page the same on every run.
    Busy_SetPumpPass([] {
        const unsigned kKeyDown = 0x0100, kEscape = 0x1b;
        if (log.data.find("Doc</A>") != std::string::npos &&
            Busy_ClassifyMessage(kKeyDown, kEscape, 0, Progress_Current()->abortable) == BUSY_ABORT)
            Progress_SetAbort(1);
    });
    // The pump pass reads `abortable` from the current frame, so the frame is pushed before the
    // load and popped after it.
    ProgressFrame frame;
    ProgressFrame* base = Progress_Push(&frame, 1, "Loading", nullptr);
    // Built here and not by load(), whose log is local: the pump pass must read the page while the
    // load is still running.
    HTLoadRequest* request = HTLoadRequest_new();
    request->outputFormat = HTAtom_intern("*/*");
    request->sink = RecordingStream::make(&log);
    request->anchor = HTAnchor_document(HTAnchor_forAddress((at + "/1never").c_str()));
    HTAnchor_setPhysical(request->anchor, (at + "/1never").c_str());
    gInterrupted = 0;
    int result = HTLoadGopher(request);
    HTLoadRequest_free(request);
    Progress_Pop(base);
    // The pass refers to this test's log and would otherwise still be called in later loads.
    Busy_SetPumpPass(nullptr);
    // An abort may be reported either way; the page below is what is fixed, with its menu properly
    // closed.
    EXPECT_TRUE(result == LOAD_DONE || result < 0) << result;
    EXPECT_EQ(log.data,
              "Select one of:\n\n<MENU>\n<LI>\n        <A HREF=\"//h:70/0/d\" TITLE=\"Doc\">\nDoc</A>\n\n</MENU>\n\n");
}

TEST_F(GopherLoad, Gophernicus) {
    // The server has to live as long as the loads below. Port 0 means it is not available, and
    // missing() supplies the message.
    ServerFixture server("TARNWELL_SERVER_GOPHERNICUS");
    ASSERT_NE(server.port, 0) << server.missing();
    const std::string at = "gopher://127.0.0.1:" + std::to_string(server.port);

    Loaded root = load(at + "/");
    EXPECT_EQ(root.result, LOAD_DONE);
    // Searched for and not compared whole, since the server decides what else its menu holds.
    EXPECT_NE(root.page.find("TITLE=\"hello.txt\">\nhello.txt</A>"), std::string::npos) << root.page;
    EXPECT_NE(root.page.find("TITLE=\"dot.gif\">\ndot.gif</A>"), std::string::npos) << root.page;

    // The list of converters is shared between loads; clearing it makes entry 0 the one made by
    // the next load.
    ConverterFakes::made().clear();
    EXPECT_EQ(load(at + "/0/hello.txt", true).result, LOAD_DONE);
    ASSERT_EQ(ConverterFakes::made().size(), 1u);
    EXPECT_EQ(ConverterFakes::made()[0].input, "text/plain");
    EXPECT_EQ(ConverterFakes::made()[0].log.data, "Hello from gopher.\n");

    ConverterFakes::made().clear();
    // The item type in the path chooses the content type: 0 gives text/plain above, and g gives
    // image/gif here.
    EXPECT_EQ(load(at + "/g/dot.gif", true).result, LOAD_DONE);
    ASSERT_EQ(ConverterFakes::made().size(), 1u);
    EXPECT_EQ(ConverterFakes::made()[0].input, "image/gif");
    // The GIF signature is enough to show that the picture's bytes arrive from their very start.
    EXPECT_EQ(ConverterFakes::made()[0].log.data.substr(0, 6), "GIF89a");
}

}  // namespace
