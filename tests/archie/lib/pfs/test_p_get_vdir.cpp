// The directory query over the fake network: the request texts it sends, and its replies:
// links and replicas, forwarding, status lines, further components, union links, the
// asynchronous calling order and the bounds on what a server can send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archie/lib/pfs/pf_vdir.h"
#include "PfsTestSupport.h"

namespace {
// Runs p_get_vdir against a scripted server: a test queues answers with server.reply() or
// server.silence(), calls run(), and compares the texts kept in server.requests, the result code
// and the state left in dir. The fixture has one directory and one link to it, and both carry over
// from one run to the next within a test. Later steps may therefore depend on the links, host or
// name an earlier step left behind. Queries started with VDIR_F_ASYNC are ended by further calls
// or given up with p_vdir_abandon.
const char kHeader[] = "VERSION 5 aI(b51)\nAUTHENTICATE '' UNAUTHENTICATED *unknown*\n";

// The name and path go in as they are, without quoting, so callers pass only words that need none.
std::string link_line(const char* type, const char* target, const std::string& name, const char* host,
                      const char* hsoname) {
    return std::string("LINK ") + type + " " + target + " " + name + " INTERNET-D " + host + " ASCII " + hsoname +
           " 0\n";
}

// One query on its own fake network; the directory is freed at the end.
struct Query : ::testing::Test {
    ArdpFake net;
    // The responder is built on net, so net has to be declared before it: members are constructed
    // in the order of their declaration.
    ProsperoResponder server{net};
    pf_vdir dir = {};
    pf_link* dlink = nullptr;

    void SetUp() override {
        // Two names with different addresses let a test tell from the destination of a request
        // which host was asked.
        net.hosts.push_back({"a.test", fake_addr("10.0.0.2", 1525).sin_addr});
        net.hosts.push_back({"b.test", fake_addr("10.0.0.3", 1525).sin_addr});
        dlink = pf_link_alloc();
        dlink->host = stcopy("archie.test", nullptr);
        dlink->hsoname = stcopy("pub", nullptr);
    }
    void TearDown() override {
        ardp_reset_module();  // a request left in the transport holds its principal
        pf_link_list_free(dir.links);
        pf_link_list_free(dir.ulinks);
        pf_link_free(dlink);
        // The count is right only after the module reset and the frees above. The check of
        // dir.query below asks that a test finishes or abandons each query it starts.
        EXPECT_EQ(pf_principal_stats().in_use, 0);
        EXPECT_EQ(dir.query, nullptr);
    }
    int run(int32_t flags, const char* components = nullptr, pf_token** acomp = nullptr) {
        // The same call starts a query and carries on one that is already pending in dir.
        return p_get_vdir(dlink, components, &dir, flags, acomp);
    }
    std::string names() const {
        std::string s;
        // A blank goes in front of each name but the first, and a link without a name shows as
        // "-".
        for (const pf_link* l = dir.links; l; l = l->next) s += std::string(s.empty() ? "" : " ") + (l->name ? l->name : "-");
        return s;
    }
    // A request that was not sent reads as an empty string, so a comparison fails without reading
    // past the end.
    std::string request(size_t i = 0) const { return i < server.requests.size() ? server.requests[i].text : ""; }
    std::string last() const { return server.requests.empty() ? "" : server.requests.back().text; }
};

// The name and argument are fixed, so each filter that is sent ends in "PREDEFINED f ARGS x".
pf_filter* filter(int type, int place) {
    pf_filter* f = pf_filter_alloc();
    f->type = static_cast<int16_t>(type);
    f->execution_location = static_cast<int16_t>(place);
    f->pre_or_post = FIL_PRE;
    f->name = stcopy("f", nullptr);
    f->args = tkalloc("x");
    return f;
}
}  // namespace

TEST_F(Query, RequestTexts) {
    // The low flag bits choose the expansion word: 7 gives EXPAND and 3 gives LEXPAND. An empty
    // component string gives the same LIST line as a null one. Further components are joined to
    // the first with slashes, so "a" with "b" and "c d" ends as a/b/c' d'.
    struct Row {
        const char* what;
        int32_t flags;
        const char* hsoname;
        const char* components;
        std::vector<const char*> acomp;
        const char* text;  // behind the header
    } rows[] = {
        {"four lines", VDIR_F_ATTRIBUTES | VDIR_F_NOSORT, "pub", "", {}, "DIRECTORY ASCII pub\nLIST ATTRIBUTES COMPONENTS\n"},
        {"no options", 0, "pub", nullptr, {}, "DIRECTORY ASCII pub\nLIST '' COMPONENTS\n"},
        {"verify", VDIR_F_ATTRIBUTES | VDIR_F_VERIFY, "pub", nullptr, {},
         "DIRECTORY ASCII pub\nLIST ATTRIBUTES+VERIFY COMPONENTS\n"},
        {"expand", 7, "pub", nullptr, {}, "DIRECTORY ASCII pub\nLIST EXPAND COMPONENTS\n"},
        {"lexpand", VDIR_F_ATTRIBUTES | 3, "pub", nullptr, {}, "DIRECTORY ASCII pub\nLIST ATTRIBUTES+LEXPAND COMPONENTS\n"},
        {"motd", VDIR_F_MOTD, "pub", nullptr, {}, "PARAMETER GET MOTD\nDIRECTORY ASCII pub\nLIST '' COMPONENTS\n"},
        {"motd only", VDIR_F_MOTD | VDIR_F_MOTD_ONLY, "pub", nullptr, {}, "PARAMETER GET MOTD\n"},
        {"components", 0, "pub", "*.txt", {}, "DIRECTORY ASCII pub\nLIST '' COMPONENTS *.txt\n"},
        {"further components", 0, "pub", "a", {"b", "c d"}, "DIRECTORY ASCII pub\nLIST '' COMPONENTS a/b/c' d'\n"},
        {"quoting", 0, "ARCHIE/MATCH(15,15,15,0,s)/it's", nullptr, {},
         "DIRECTORY ASCII ARCHIE'/MATCH(15,15,15,0,s)/it''s'\nLIST '' COMPONENTS\n"},
    };
    for (const Row& row : rows) {
        server.reply("NONE-FOUND\n");
        // stcopy takes the old string and returns the one to use from now on, so its result has to
        // be stored back.
        dlink->hsoname = stcopy(row.hsoname, dlink->hsoname);
        pf_token* acomp = nullptr;
        for (const char* c : row.acomp) pf_list_append(acomp, tkalloc(c));
        // Rows without further components pass null and not the address of an empty list.
        EXPECT_EQ(run(row.flags, row.components, row.acomp.empty() ? nullptr : &acomp), 0) << row.what;
        EXPECT_EQ(last(), kHeader + std::string(row.text)) << row.what;
        pf_token_list_free(acomp);
    }
}

TEST_F(Query, FilterLinesForServerListingFiltersOnly) {
    pf_list_append(dlink->filters, filter(FIL_DIRECTORY, FIL_SERVER));
    pf_list_append(dlink->filters, filter(FIL_HIERARCHY, FIL_SERVER));
    pf_list_append(dlink->filters, filter(FIL_OBJECT, FIL_SERVER));
    // This filter is of a kind that is sent, but it stands behind the OBJECT one. The expected
    // text has only the first two, so the FILTER lines end at the first filter that does not
    // qualify.
    pf_list_append(dlink->filters, filter(FIL_DIRECTORY, FIL_SERVER));
    server.reply("NONE-FOUND\n");
    // Filters drop the name pattern.
    EXPECT_EQ(run(VDIR_F_ATTRIBUTES, "*.c"), 0);
    EXPECT_EQ(request(), kHeader + std::string("DIRECTORY ASCII pub\nLIST ATTRIBUTES+FILTER COMPONENTS\n"
                                               "FILTER DIRECTORY SERVER PRE PREDEFINED f ARGS x\n"
                                               "FILTER HIERARCHY SERVER PRE PREDEFINED f ARGS x\n"));
    pf_filter_list_free(dlink->filters);
    // A directory filter that runs at the client is not the server's business, so neither +FILTER
    // nor a FILTER line appears.
    dlink->filters = filter(FIL_DIRECTORY, FIL_CLIENT);
    server.reply("NONE-FOUND\n");
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(last(), kHeader + std::string("DIRECTORY ASCII pub\nLIST '' COMPONENTS\n"));
}

TEST_F(Query, RequestTextAtItsBound) {
    std::string rest_before = "DIRECTORY ASCII ";
    std::string rest_after = "\nLIST '' COMPONENTS\n";
    // One byte is for the closing NUL, and sizeof kHeader counts a NUL of its own that is taken
    // off again. The fixed parts are 60, 16 and 20 characters, so the name may have ARDP_PTXT_LEN
    // - 97.
    size_t fits = ARDP_PTXT_LEN - 1 - (sizeof kHeader - 1) - rest_before.size() - rest_after.size();
    HookRecorder hooks;
    server.reply("NONE-FOUND\n");
    dlink->hsoname = stcopy(std::string(fits, 'x').c_str(), dlink->hsoname);
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(request().size(), static_cast<size_t>(ARDP_PTXT_LEN - 1));
    EXPECT_FALSE(hooks.saw("ARDP_PTXT_LEN overflowed!"));
    size_t sent = net.sent.size();
    // One character more passes the bound. No answer is queued for this run, since the query has
    // to fail before anything is sent.
    dlink->hsoname = stcopy(std::string(fits + 1, 'x').c_str(), dlink->hsoname);
    EXPECT_EQ(run(0), 255);
    EXPECT_EQ(dir.status, 255);
    EXPECT_TRUE(hooks.saw("ARDP_PTXT_LEN overflowed!"));
    EXPECT_EQ(net.sent.size(), sent) << "a cut request is not sent";
}

TEST_F(Query, LinksReplicasAndEqualLinks) {
    std::string two = link_line("L", "FILE", "x", "a.test", "/p") + link_line("L", "FILE", "x", "b.test", "/p");
    // With VDIR_F_NOSORT the links stay apart in reply order. Without it, links of the same name
    // on other hosts become replicas of the first, numbered -1, -2 and so on where the server gave
    // no magic number, and a link equal to one already there is dropped.
    struct Row {
        const char* what;
        std::string reply;
        int32_t flags;
        const char* links;  // host of each link, replicas in brackets with their magic numbers
    } rows[] = {
        {"reply order", two, VDIR_F_NOSORT, "a.test b.test"},
        {"replicas", two + link_line("L", "FILE", "x", "c.test", "/p"), 0, "a.test[b.test#-1 c.test#-2]"},
        {"equal links", link_line("L", "FILE", "x", "a.test", "/p") + link_line("L", "FILE", "x", "a.test", "/p"), 0,
         "a.test"},
        {"CR LF", "LINK L FILE x INTERNET-D a.test ASCII /p 0\r\nLINK L FILE x INTERNET-D b.test ASCII /p 0\r\n",
         VDIR_F_NOSORT, "a.test b.test"},
    };
    for (const Row& row : rows) {
        server.reply(row.reply, 40);
        EXPECT_EQ(run(row.flags), 0) << row.what << ": " << pf_error_detail;
        std::string got;
        // The lists are written out as text, so that order, grouping and numbers are compared at
        // once: "a.test[b.test#-1 c.test#-2]" is one link with two replicas.
        for (const pf_link* l = dir.links; l; l = l->next) {
            got += std::string(got.empty() ? "" : " ") + l->host;
            std::string reps;
            for (const pf_link* r = l->replicas; r; r = r->next)
                reps += std::string(reps.empty() ? "" : " ") + r->host + "#" + std::to_string(r->magic);
            if (!reps.empty()) got += "[" + reps + "]";
        }
        EXPECT_EQ(got, row.links) << row.what;
        EXPECT_EQ(dir.status, VDIR_COMPLETE);
    }
}

TEST_F(Query, NoneFoundEmptiesTheDirectory) {
    server.reply(link_line("L", "FILE", "old", "a.test", "/p"));
    ASSERT_EQ(run(0), 0);
    ASSERT_EQ(names(), "old");
    // A successful answer without links replaces the old list with an empty one. A failed query,
    // in contrast, leaves the old links in place, as Forwarding checks.
    server.reply("NONE-FOUND\n");
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(dir.links, nullptr);
    EXPECT_EQ(dir.status, VDIR_COMPLETE);
}

TEST_F(Query, Forwarding) {
    // Twenty forwardings in a row are still followed. Answer i sends the query on to /next
    // followed by i, so request 20, the 21st, asks for /next19 and gets the links.
    for (int i = 0; i < 20; ++i) server.reply("FORWARDED INTERNET-D a.test ASCII /next" + std::to_string(i) + " 0 0\n");
    server.reply(link_line("L", "FILE", "found", "a.test", "/f"));
    EXPECT_EQ(run(0), 0) << pf_error_text(pf_errno);
    EXPECT_EQ(names(), "found");
    ASSERT_EQ(server.requests.size(), 21u);
    EXPECT_NE(request(20).find("DIRECTORY ASCII '/next19'"), std::string::npos) << request(20);
    EXPECT_EQ(server.requests[20].to.sin_addr, fake_addr("10.0.0.2", 0).sin_addr);

    // One forwarding more than before ends in error 235. It too takes 21 requests, which brings
    // the total to 42.
    for (int i = 0; i < 21; ++i) server.reply("FORWARDED INTERNET-D a.test ASCII /again 0 0\n");
    EXPECT_EQ(run(0), 235);
    EXPECT_EQ(server.requests.size(), 42u);
    EXPECT_EQ(names(), "found") << "a failed query leaves the links as they were";

    // The rows build on each other, because a forwarding is written into dlink. The short line
    // still sets the host to b.test before it fails for want of a name. The two lines with
    // overlong words change nothing, so b.test and /again, left by earlier runs, remain.
    struct Row {
        const char* what;
        std::string line;
        const char* host;
        const char* hsoname;
    } rows[] = {
        {"three fields", "FORWARDED INTERNET-D b.test ASCII\n", "b.test", "/again"},
        {"a word past the bound", "FORWARDED INTERNET-D " + std::string(2000, 'h') + " ASCII /x 0 0\n", "b.test",
         "/again"},
        {"a name past the bound", "FORWARDED INTERNET-D a.test ASCII /" + std::string(2000, 'n') + " 0 0\n", "b.test",
         "/again"},
    };
    for (const Row& row : rows) {
        server.reply(row.line);
        EXPECT_EQ(run(0), 252) << row.what;
        EXPECT_STREQ(dlink->host, row.host) << row.what;
        EXPECT_STREQ(dlink->hsoname, row.hsoname) << row.what;
    }
}

TEST_F(Query, StatusLinesAndReaderErrors) {
    // FAILURE and ERROR lines end the query with an error, while WARNING only sets pf_warning and
    // SUCCESS changes nothing, so the query goes on to NONE-FOUND. A null detail is not compared;
    // an empty one asks that no message is left from the row before.
    struct Row {
        std::string reply;
        int result;
        int warning;
        const char* detail;
    } rows[] = {
        {"FAILURE NOT-FOUND no such directory\n", 244, 0, "no such directory"},
        {"ERROR bad request\n", 253, 0, "bad request"},
        {"WARNING MESSAGE hello\nNONE-FOUND\n", 0, 2, ""},
        {"SUCCESS\nNONE-FOUND\n", 0, 0, ""},
        {"LINK X FILE x INTERNET-D h ASCII /p 0\n", 252, 0, "Illegal link type X specified: LINK' X FILE x INTERNET-D h ASCII /p 0'"},
        {"LINK L FILE x\n", 252, 0, "Too few arguments: LINK' L FILE x'"},
        {"LINK L FILE x INTERNET-D " + std::string(2000, 'h') + " ASCII /p 0\n", 252, 0, nullptr},
        {"LINK L FILE 'open INTERNET-D h ASCII /p 0\n", 101, 0, "Received Prospero packet with an unterminated quote"},
        {"NONE-FOUND", 101, 0, "Received Prospero packet with a line that was not LF terminated."},
    };
    for (const Row& row : rows) {
        // pf_warning is a global, so a warning from one row would otherwise show up in the next.
        pf_warning = 0;
        server.reply(row.reply);
        EXPECT_EQ(run(0), row.result) << row.reply;
        EXPECT_EQ(pf_errno, row.result) << row.reply;
        EXPECT_EQ(pf_warning, row.warning) << row.reply;
        if (row.detail) {
            EXPECT_STREQ(pf_error_detail, row.detail) << row.reply;
        }
    }
    // Puts the global back for the tests that run later in the same process.
    pf_warning = 0;
}

TEST_F(Query, NamePassAndFurtherComponents) {
    std::string links = link_line("L", "FILE", "a.txt", "a.test", "/1") + link_line("L", "FILE", "b.c", "a.test", "/2") +
                        link_line("L", "FILE", "b", "a.test", "/3");
    server.reply(links);
    // The answer holds all three links whatever the pattern was, so the name pass on this side has
    // to drop b.c and b.
    EXPECT_EQ(run(0, "*.txt"), 0);
    EXPECT_EQ(names(), "a.txt");

    struct Row {
        const char* what;
        std::vector<const char*> acomp;
        std::string unresolved;  // the UNRESOLVED line's words, or none
        int result;
        const char* names;
        const char* acomp_after;
    } rows[] = {
        // Without UNRESOLVED the last further component is the pattern of the name pass.
        {"resolved", {"x", "b"}, "", 0, "b", ""},
        {"u = a", {"x", "y"}, "x y", 0, "a.txt b b.c", "x y"},
        // u < a: the pattern becomes the component before the unresolved ones.
        {"u < a", {"a.*", "y"}, "y", 0, "a.txt", "y"},
        {"u > a", {"x", "y"}, "x y z", 252, "", "x y"},
        {"100 tokens", {"x", "y"}, "", 252, "", "x y"},
    };
    for (Row& row : rows) {
        // Builds the words t0 to t99. A list of 100 is refused before its length is compared with
        // the further components.
        if (std::string(row.what) == "100 tokens")
            for (int i = 0; i < 100; ++i) row.unresolved += (i ? " t" : "t") + std::to_string(i);
        std::string reply = row.unresolved.empty() ? "" : "UNRESOLVED " + row.unresolved + "\n";
        // Each row gets the same three links, so differences in the names come from the UNRESOLVED
        // line and the further components alone. Without a pattern the names come out sorted, with
        // b in front of b.c, although the server sent them the other way round.
        server.reply(reply + links);
        pf_token* acomp = nullptr;
        for (const char* c : row.acomp) pf_list_append(acomp, tkalloc(c));
        EXPECT_EQ(run(0, nullptr, &acomp), row.result) << row.what;
        // After a failure dir still holds the links of an earlier row, so the names say something
        // only for a success.
        if (row.result == 0) {
            EXPECT_EQ(names(), row.names) << row.what;
        }
        // The list is changed through the pointer: components the server resolved are taken off,
        // and those it reported as unresolved stay for the caller. With "a.*" and "y" and only y
        // unresolved, "y" is left. After a refusal the list is whole.
        std::string left;
        for (pf_token* t = acomp; t; t = t->next) left += std::string(left.empty() ? "" : " ") + t->text;
        EXPECT_EQ(left, row.acomp_after) << row.what;
        pf_token_list_free(acomp);
    }
}

TEST_F(Query, AsynchronousThenWaiting) {
    server.reply(link_line("L", "FILE", "late", "a.test", "/p"));
    // The call returns while dir.query holds the state of the query, and the calls that follow
    // pick it up there.
    EXPECT_EQ(run(VDIR_F_ASYNC), VDIR_PENDING);
    EXPECT_EQ(dir.status, VDIR_PENDING);
    ASSERT_NE(dir.query, nullptr);
    EXPECT_EQ(run(VDIR_F_ASYNC), VDIR_PENDING) << "nothing has arrived";
    // Without the flag the same query waits for its end.
    EXPECT_EQ(run(0), 0);
    EXPECT_EQ(names(), "late");
    // Three calls made one request, so the later ones continued the query and did not send it
    // again.
    EXPECT_EQ(server.requests.size(), 1u);

    server.reply(link_line("L", "FILE", "soon", "a.test", "/p"));
    EXPECT_EQ(run(VDIR_F_ASYNC), VDIR_PENDING);
    // Delivers the queued answer, after which a single asynchronous call is enough to finish.
    server.answer();
    EXPECT_EQ(run(VDIR_F_ASYNC), 0);
    EXPECT_EQ(names(), "soon");

    // A query given up keeps its request in the transport.
    server.silence();
    EXPECT_EQ(run(VDIR_F_ASYNC), VDIR_PENDING);
    // The pointer is kept now because p_vdir_abandon clears dir.query, the way to reach it. The
    // request stays on the active list until the module reset in TearDown.
    ardp_request* left = dir.query->request;
    p_vdir_abandon(&dir);
    EXPECT_EQ(dir.query, nullptr);
    EXPECT_EQ(ardp_active_list, left);
}

TEST_F(Query, UnionLinks) {
    // Two union links on different hosts and one ordinary link. Only "top" belongs to the
    // directory itself; f1 and f2 can come only from asking the union links.
    std::string first = link_line("U", "DIRECTORY", "u1", "a.test", "/d1") + link_line("U", "DIRECTORY", "u2", "b.test", "/d2") +
                        link_line("L", "FILE", "top", "archie.test", "/top");
    // In expanded, 1 marks a union link that was listed, -1 one that failed and 0 one that was not
    // tried. A target other than DIRECTORY stops the expansion, so the two links behind it stay 0
    // and only the first request is made. A time-out costs only its own link, and the next one is
    // still asked.
    struct Row {
        const char* what;
        std::string first;
        std::vector<std::string> more;  // "" for silence
        const char* names;
        std::vector<int16_t> expanded;
        size_t requests;
    } rows[] = {
        {"both listed", first, {link_line("L", "FILE", "f1", "a.test", "/1"), link_line("L", "FILE", "f2", "b.test", "/2")},
         "f1 f2 top", {1, 1}, 3},
        {"another target ends it",
         link_line("U", "EXTERNAL", "u0", "a.test", "/e") + first, {}, "top", {-1, 0, 0}, 1},
        {"a time-out passes one over", first, {"", link_line("L", "FILE", "f2", "b.test", "/2")}, "f2 top", {-1, 1}, 3},
    };
    for (const Row& row : rows) {
        // Requests pile up over the rows, so each row counts and indexes from where it started.
        size_t before = server.requests.size();
        // Each row starts from the same directory, whatever the query before it did to dlink.
        dlink->host = stcopy("archie.test", dlink->host);
        dlink->hsoname = stcopy("pub", dlink->hsoname);
        server.reply(row.first);
        for (const std::string& r : row.more) {
            if (r.empty())
                server.silence();
            else
                server.reply(r);
        }
        // The query as a whole succeeds even where a union link could not be listed.
        EXPECT_EQ(run(7), 0) << row.what << ": " << pf_error_text(pf_errno);
        EXPECT_EQ(names(), row.names) << row.what;
        std::vector<int16_t> expanded;
        for (const pf_link* u = dir.ulinks; u; u = u->next) expanded.push_back(u->expanded);
        EXPECT_EQ(expanded, row.expanded) << row.what;
        // This has to stop the test on a wrong count, because the checks below index into the
        // requests of the row.
        ASSERT_EQ(server.requests.size() - before, row.requests) << row.what;
        if (row.requests == 3) {
            EXPECT_EQ(server.requests[before + 1].to.sin_addr, fake_addr("10.0.0.2", 0).sin_addr) << row.what;
            EXPECT_EQ(server.requests[before + 2].to.sin_addr, fake_addr("10.0.0.3", 0).sin_addr) << row.what;
            EXPECT_NE(request(before + 2).find("DIRECTORY ASCII '/d2'"), std::string::npos) << row.what;
        }
        // Clearing dir would lose both lists, so they are freed first. TearDown then finds either
        // the empty directory or nothing left to free twice.
        pf_link_list_free(dir.links);
        pf_link_list_free(dir.ulinks);
        dir = {};
    }
}

TEST_F(Query, ManyLinks) {
    std::string reply;
    // Lines of 44 to 48 bytes make a reply of about 2.4 million bytes, far past what a 16-bit
    // length or offset could hold. The names all differ, so no link is dropped as equal to
    // another.
    for (int i = 0; i < 50000; ++i) reply += link_line("L", "FILE", "n" + std::to_string(i), "a.test", "/p");
    server.reply(reply, 1400);
    EXPECT_EQ(run(VDIR_F_NOSORT | VDIR_F_ATTRIBUTES), 0) << pf_error_text(pf_errno);
    int n = 0;
    for (const pf_link* l = dir.links; l; l = l->next) ++n;
    EXPECT_EQ(n, 50000);
}

TEST_F(Query, MessageOfTheDay) {
    // With only the message asked for, the reply has neither links nor NONE-FOUND and still counts
    // as complete. The text is left in the global pf_motd without its quotes.
    server.reply("PARAMETER VALUE MOTD 'be kind'\n");
    EXPECT_EQ(run(VDIR_F_MOTD | VDIR_F_MOTD_ONLY), 0);
    ASSERT_NE(pf_motd, nullptr);
    EXPECT_STREQ(pf_motd, "be kind");
}
