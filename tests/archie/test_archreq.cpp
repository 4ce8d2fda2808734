// The archie request layer over the fake network: the search component, the flags it maps,
// flattening and sorting, host and path of result links, the progress it posts by the
// fake clock, cancelling from inside the wait, reset, and listing a result directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archie/archreq.h"
#include "archie/archreq_progress.h"
#include "PfsTestSupport.h"

namespace {
// Runs archie requests without a socket or a real clock. Layer puts one ARCHREQ between a fake
// network, a responder that hands out queued replies, and a recorder of progress posts. A test
// fills req->data, queues replies, starts the request, and then checks the result, the request
// text, the links and the posts. The net.in_wait hook runs inside each wait, and there a test
// answers, moves the clock or cancels. The tests without the fixture build links by hand. This
// window handle is a made-up value that is only compared.
void* const kWindow = reinterpret_cast<void*>(0x1234);

std::string link_line(const char* type, const char* target, const std::string& name, const std::string& host,
                      const std::string& hsoname) {
    return std::string("LINK ") + type + " " + target + " " + name + " INTERNET-D " + host + " ASCII " + hsoname +
           " 0\n";
}

// The strings are copied, so a caller may pass the c_str() of a temporary. A null host or hsoname
// stays null in the link. The caller frees the link, unless it goes into a list that is freed as a
// whole.
pf_link* make(const char* target, const char* host, const char* hsoname, const char* name = "n") {
    pf_link* l = pf_link_alloc();
    l->target = stcopy(target, l->target);
    l->host = host ? stcopy(host, nullptr) : nullptr;
    l->hsoname = hsoname ? stcopy(hsoname, nullptr) : nullptr;
    l->name = stcopy(name, nullptr);
    return l;
}

// Reads host and path through the request layer's functions, not from the fields, so a directory
// named ARCHIE/HOST/a.host/pub shows as "a.host /pub".
std::string hosts_and_paths(const pf_link* list) {
    std::string s;
    char host[100];
    for (const pf_link* l = list; l; l = l->next)
        s += std::string(s.empty() ? "" : ", ") + archreq_link_host(l, host, sizeof host) + " " + archreq_link_path(l);
    return s;
}

// A status packet: option 254 with queue position and service time, and the expected wait.
std::string status_packet(uint16_t id, unsigned wait, unsigned queue, unsigned service) {
    // The service time goes out as two 16-bit halves, high half first: 45 becomes 0 and 45. With
    // one flag byte and the queue's two bytes that makes 7 bytes of option data, and a header
    // length of 13 + 7 = 20.
    std::string od = std::string(1, '\x03') + be16(queue) + be16(service >> 16) + be16(service & 0xffff);
    return reply_packet(id, 0, 0, "", 13 + static_cast<int>(od.size()), 1, wait, 0, 254, od);
}

struct Layer : ::testing::Test {
    ArdpFake net;
    // Built from net, so it must be declared after it.
    ProsperoResponder server{net};
    ArchreqProgressRecorder progress;
    ARCHREQ* req = nullptr;

    void SetUp() override {
        archreq_set_progress(&progress);
        req = archreq_alloc();
        ASSERT_NE(req, nullptr);
        req->data->server = "archie.test";
        req->data->search_string = "abc";
    }
    void TearDown() override {
        archreq_free(req);
        // The recorder is a member of the fixture, so it must be taken out of the request layer
        // before it is destroyed.
        archreq_set_progress(nullptr);
    }
    uint16_t last_id() const { return server.ids.empty() ? 0 : server.ids.back(); }
    // "code:value" of each post.
    std::vector<std::string> posts() const {
        // The high word of lparam is the code and the low word the value. Code 1 is the queue
        // position, 2 the service time and 3 the seconds left, so 1:3 means third in the queue.
        std::vector<std::string> v;
        for (const auto& p : progress.posts) {
            EXPECT_EQ(p.window, kWindow);
            EXPECT_EQ(p.message, WM_QUERYPROGRESS);
            EXPECT_EQ(p.wparam, 0);
            v.push_back(std::to_string((p.lparam >> 16) & 0xffff) + ":" + std::to_string(p.lparam & 0xffff));
        }
        return v;
    }
};
}  // namespace

TEST_F(Layer, SearchComponentAndResults) {
    ARCHREQ_DATA* d = req->data;
    d->match_code = 's';
    d->max_hits = d->max_matches = d->max_hits_per_match = 15;
    d->offset = 0;
    // The replies come unsorted. The directory link is held by archie.test but counts as a.host
    // with path /pub, so it sorts first, ahead of a.host /y.
    server.reply(link_line("L", "FILE", "abc", "b.host", "/x") + link_line("L", "FILE", "abc", "a.host", "/y") +
                 link_line("L", "DIRECTORY", "abc", "archie.test", "ARCHIE/HOST/a.host/pub"));
    EXPECT_EQ(archreq_wait_async(req, ARCHREQ_MOTD, nullptr, 0), 0) << pf_error_text(pf_errno);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_NE(server.requests[0].text.find("DIRECTORY ASCII ARCHIE'/MATCH(15,15,15,0,s)/abc'\n"), std::string::npos)
        << server.requests[0].text;
    EXPECT_EQ(hosts_and_paths(d->results), "a.host /pub, a.host /y, b.host /x");
    EXPECT_EQ(req->result, 0);
    EXPECT_EQ(d->status, -1);
    EXPECT_EQ(d->query_link, nullptr);
    EXPECT_TRUE(progress.posts.empty()) << "no window, no posts";

    // A search string that does not fit the component is refused before anything is sent.
    archreq_reset(req);
    std::string long_string(3000, 'q');
    // The reset put the default server back and cleared the string, so both are set again.
    d->server = "archie.test";
    d->search_string = long_string.c_str();
    EXPECT_EQ(archreq_wait_async(req, 0, nullptr, 0), 255);
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(Layer, FlagsAreMappedNeverCopied) {
    struct Row {
        // 0x02 asks for an asynchronous run and 0x80 for the message of the day; 0x82 is both.
        uint16_t flags;
        bool motd;
        bool pending_first;  // the asynchronous flag
    } rows[] = {{0x00, false, false}, {0x02, false, true}, {0x80, true, false}, {0x82, true, true}};
    for (const Row& row : rows) {
        archreq_reset(req);
        req->data->server = "archie.test";
        req->data->search_string = "abc";
        // A union link would be listed if 0x02 reached the query as an expansion bit.
        server.reply(link_line("U", "DIRECTORY", "u", "archie.test", "/u") + link_line("L", "FILE", "f", "h", "/f"));
        // The responder keeps the requests of earlier rows, so each row counts from here.
        size_t before = server.requests.size();
        int r = archreq_run(req->data, row.flags);
        EXPECT_EQ(r, row.pending_first ? VDIR_PENDING : 0) << row.flags;
        // Nothing answers by itself in an asynchronous run: each turn lets the responder serve the
        // request, then polls again. The MOTD flag is not repeated, as the request text was
        // settled by the first call.
        while (r == VDIR_PENDING) {
            server.answer();
            r = archreq_run(req->data, ARCHREQ_ASYNC);
        }
        EXPECT_EQ(r, 0) << row.flags;
        ASSERT_EQ(server.requests.size(), before + 1) << row.flags;
        const std::string& text = server.requests.back().text;
        EXPECT_EQ(text.find("PARAMETER GET MOTD\n") != std::string::npos, row.motd) << row.flags;
        EXPECT_NE(text.find("LIST ATTRIBUTES COMPONENTS\n"), std::string::npos) << row.flags << text;
    }
}

TEST(archreq, FlattenAndSort) {
    pf_link* list = nullptr;
    // This link carries two replicas and goes second in the list. Flattening puts a and c right
    // behind it, still in their own order; only the sort then goes by host and, for equal hosts,
    // by path.
    pf_link* first = make("FILE", "b", "/2");
    pf_list_append(first->replicas, make("FILE", "a", "/9"));
    pf_list_append(first->replicas, make("FILE", "c", "/1"));
    pf_list_append(list, make("FILE", "b", "/1"));
    pf_list_append(list, first);
    archreq_flatten(&list);
    EXPECT_EQ(hosts_and_paths(list), "b /1, b /2, a /9, c /1");
    EXPECT_EQ(list->previous->host, std::string("c")) << "the tail is the last replica";
    EXPECT_EQ(first->replicas, nullptr);
    archreq_sort(&list, archreq_compare_links);
    EXPECT_EQ(hosts_and_paths(list), "a /9, b /1, b /2, c /1");
    // The replicas are now ordinary list members, so this frees all four links.
    pf_link_list_free(list);

    // A 100-character buffer holds 99 characters and the terminator, so both hosts are cut to the
    // same 99 h's. The paths /a and /b then decide, giving -1, although the full host ending in b
    // would sort after the one ending in a.
    std::string h150a = std::string(99, 'h') + std::string(51, 'a');
    std::string h150b = std::string(99, 'h') + std::string(51, 'b');
    struct Row {
        pf_link* a;
        pf_link* b;
        int sign;
    } rows[] = {
        {make("FILE", "b", "/x"), make("FILE", "a", "/y"), 1},
        {make("FILE", "a", "/y"), make("FILE", "a", "/y"), 0},
        {make("DIRECTORY", "z", "ARCHIE/HOST/a/q"), make("FILE", "b", "/a"), -1},
        // "E" targets are taken as they are, even with an ARCHIE/HOST name.
        {make("EXTERNAL", "z", "ARCHIE/HOST/a/q"), make("FILE", "b", "/a"), 1},
        {make("EMPTY", "a", "/b"), make("FILE", "a", "/a"), 1},
        // Hosts are compared in a 100-character buffer; the path decides past it.
        {make("FILE", h150b.c_str(), "/a"), make("FILE", h150a.c_str(), "/b"), -1},
        {make("FILE", nullptr, "/a"), make("FILE", "a", "/a"), -1},
    };
    for (const Row& row : rows) {
        int c = archreq_compare_links(row.a, row.b);
        // Only the sign of a comparison counts, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((c > 0) - (c < 0), row.sign) << row.a->host << " " << row.a->hsoname;
        pf_link_free(row.a);
        pf_link_free(row.b);
    }
}

TEST(archreq, HostAndPath) {
    // Only a DIRECTORY target has its ARCHIE/HOST name taken apart: the host runs up to the next
    // slash and the path starts at that slash. So ARCHIE/HOST/h/pub/doc gives h and /pub/doc, and
    // without a further slash the path is empty. A FILE or EXTERNAL link keeps its own host and
    // whole name, and null fields read as empty strings.
    struct Row {
        const char* target;
        const char* host;
        const char* hsoname;
        const char* want_host;
        const char* want_path;
    } rows[] = {
        {"EXTERNAL", "e.host", "ARCHIE/HOST/x/y", "e.host", "ARCHIE/HOST/x/y"},
        {"DIRECTORY", "archie.test", "ARCHIE/HOST/h/pub/doc", "h", "/pub/doc"},
        {"DIRECTORY", "archie.test", "ARCHIE/HOST/h", "h", ""},
        {"DIRECTORY", "archie.test", "ARCHIE/HOST", "", ""},
        {"DIRECTORY", "archie.test", "ARCHIE/HOSTx", "", ""},
        {"DIRECTORY", "archie.test", "ARCHIE/HOST/", "", ""},
        {"DIRECTORY", "archie.test", "ARCHIE/HOST/h/", "h", "/"},
        {"FILE", "archie.test", "ARCHIE/HOST/h/pub", "archie.test", "ARCHIE/HOST/h/pub"},
        {"DIRECTORY", "d.host", "/pub", "d.host", "/pub"},
        {"FILE", nullptr, nullptr, "", ""},
    };
    for (const Row& row : rows) {
        pf_link* l = make(row.target, row.host, row.hsoname);
        char host[100];
        // The filler makes a buffer left unwritten or without a terminator show up in the
        // comparison.
        std::memset(host, '#', sizeof host);
        EXPECT_STREQ(archreq_link_host(l, host, sizeof host), row.want_host) << row.hsoname;
        EXPECT_STREQ(archreq_link_path(l), row.want_path) << row.hsoname;
        pf_link_free(l);
    }
    // Every ARCHIE/HOST name up to its host's first character, and hosts longer than the buffer.
    std::string name = "ARCHIE/HOST/h";
    // No values are expected here: both functions only have to cope with the name cut at each
    // length from 0 to 13.
    for (size_t n = 0; n <= name.size(); ++n) {
        pf_link* l = make("DIRECTORY", "x", name.substr(0, n).c_str());
        char host[100];
        archreq_link_host(l, host, sizeof host);
        archreq_link_path(l);
        pf_link_free(l);
    }
    pf_link* l = make("DIRECTORY", "x", ("ARCHIE/HOST/" + std::string(2000, 'h') + "/p").c_str());
    char small[8];
    EXPECT_STREQ(archreq_link_host(l, small, sizeof small), "hhhhhhh");
    // The path is found in the full name, so it is right even when the host was cut to 7
    // characters.
    EXPECT_STREQ(archreq_link_path(l), "/p");
    pf_link_free(l);
    l = make("FILE", std::string(2000, 'h').c_str(), "/p");
    EXPECT_EQ(std::strlen(archreq_link_host(l, small, sizeof small)), 7u);
    pf_link_free(l);
}

TEST_F(Layer, ProgressByTheClock) {
    // Each wait: 1 a status packet; 2 silence up to 4 s before the new deadline;
    // 3 the reply.
    int waits = 0;
    // The first pass posts the 4 s time-out and no queue. After wait 1 the packet's 30 s, position
    // 3 and service time 45 are all new, so three posts follow. After wait 2, 26 of the 30 s are
    // gone and only 3:4 is posted, since queue and service are the same. Wait 3 ends the request.
    net.in_wait = [&] {
        ++waits;
        // The responder has to see the request first, because last_id() returns 0 until it has
        // noted one.
        server.answer();
        if (waits == 1) net.queue(net.now_ms, status_packet(last_id(), 30, 3, 45));
        if (waits == 2) net.queue(net.now_ms + 26000, status_packet(last_id(), 0, 3, 45));
        if (waits == 3) net.queue(net.now_ms, reply_packet(last_id(), 1, 1, "NONE-FOUND\n"));
    };
    EXPECT_EQ(archreq_wait_async(req, ARCHREQ_MOTD, kWindow, WM_QUERYPROGRESS), 0) << pf_error_text(pf_errno);
    // The first pass posts all three; a value that did not change is not posted again.
    EXPECT_EQ(posts(), (std::vector<std::string>{"3:4", "1:0", "2:0", "3:30", "1:3", "2:45", "3:4"}));
    EXPECT_EQ(req->last_seconds_left, 4);
    EXPECT_EQ(req->last_queue_position, 3);
    EXPECT_EQ(req->last_service_time, 45);
}

TEST_F(Layer, SecondsLeftInSixteenBits) {
    // 65540 is 65536 + 4, so the low word of the first post already reads 4.
    ardp_default_timeout = 65540;
    int waits = 0;
    net.in_wait = [&] {
        ++waits;
        server.answer();
        // 65536 s later a stray datagram: the deadline is 4 s away, 65540 in 16 bits.
        if (waits == 1) net.queue(net.now_ms + 65536000L, "\x09\x77\x77");
        if (waits == 2) archreq_cancel(req);
    };
    EXPECT_EQ(archreq_wait_async(req, 0, kWindow, WM_QUERYPROGRESS), VDIR_PENDING);
    // The second pass also comes to 4 in the low word, and so it posts nothing.
    EXPECT_EQ(posts(), (std::vector<std::string>{"3:4", "1:0", "2:0"}));
}

TEST_F(Layer, SecondsLeftNeverBelowZero) {
    // A request given up earlier fails first in the transport's scan of time-outs, so the
    // new request's deadline is not moved on when a long hook has let it pass.
    ardp_default_retries = 0;
    net.in_wait = [&] { archreq_cancel(req); };
    ASSERT_EQ(archreq_wait_async(req, 0, nullptr, 0), VDIR_PENDING);
    archreq_reset(req);
    req->data->server = "archie.test";
    ardp_default_retries = 4;
    int waits = 0;
    net.in_wait = [&] {
        ++waits;
        if (waits == 1) net.now_ms += 10000;
        if (waits == 2) archreq_cancel(req);
    };
    EXPECT_EQ(archreq_wait_async(req, 0, kWindow, WM_QUERYPROGRESS), VDIR_PENDING);
    // After 10 s the 4 s deadline is 6 s in the past. That is posted as 0; a -6 would read as
    // 65530 in the low word. The last post shows the deadline moved on, now 8 s away.
    EXPECT_EQ(posts(), (std::vector<std::string>{"3:4", "1:0", "2:0", "3:0", "3:8"}));
}

TEST_F(Layer, CancelInsideTheWait) {
    net.in_wait = [&] { archreq_cancel(req); };
    EXPECT_EQ(archreq_wait_async(req, ARCHREQ_MOTD, kWindow, WM_QUERYPROGRESS), VDIR_PENDING);
    EXPECT_EQ(net.now_ms, 0) << "the wait ended before the clock moved";
    EXPECT_EQ(req->result, VDIR_PENDING);
    // Back to idle, so the same ARCHREQ can be used again after a reset.
    EXPECT_EQ(req->run_state, ARCHREQ_IDLE);
    EXPECT_EQ(pf_errno, 0);
    EXPECT_EQ(req->data->results, nullptr);
    EXPECT_EQ(req->data->status, VDIR_PENDING);
    ASSERT_NE(ardp_active_list, nullptr) << "the request stays with the transport";
    EXPECT_EQ(archreq_cancel(nullptr), 0);
}

TEST_F(Layer, ResetRestoresTheDefaults) {
    ARCHREQ_DATA* d = req->data;
    server.reply(link_line("L", "FILE", "f", "h", "/f"));
    ASSERT_EQ(archreq_wait_async(req, ARCHREQ_MOTD, kWindow, WM_QUERYPROGRESS), 0);
    // Filters, link, message and results are all set, so that the reset has something to release
    // in each place.
    d->filters = pf_filter_alloc();
    d->directory_link = make("DIRECTORY", "h", "/d");
    d->server_message = stcopy("hello", nullptr);
    d->max_hits = 5;
    d->match_code = 'R';
    d->compare = nullptr;
    archreq_reset(req);
    EXPECT_STREQ(d->server, archreq_default_server);
    EXPECT_EQ(d->search_string, nullptr);
    EXPECT_EQ(d->filters, nullptr);
    EXPECT_EQ(d->directory_link, nullptr);
    EXPECT_EQ(d->results, nullptr);
    EXPECT_EQ(d->server_message, nullptr);
    EXPECT_EQ(d->max_hits, 100);
    EXPECT_EQ(d->max_matches, 100);
    EXPECT_EQ(d->max_hits_per_match, 100);
    EXPECT_EQ(d->offset, 0);
    EXPECT_EQ(d->match_code, '=');
    EXPECT_EQ(d->compare, archreq_compare_links);
    EXPECT_EQ(d->flags, 0);
    EXPECT_EQ(d->socket, -1);
    EXPECT_EQ(d->status, 0);
    EXPECT_EQ(req->run_state, ARCHREQ_IDLE);
    EXPECT_EQ(req->result, -1);
    // -1 is no value the wait can post, so the first pass of the next run posts even a queue
    // position of 0.
    EXPECT_EQ(req->last_queue_position, -1);
    EXPECT_EQ(req->last_service_time, -1);
    EXPECT_EQ(req->last_seconds_left, -1);
    EXPECT_EQ(req->progress_window, nullptr);
    EXPECT_EQ(req->progress_message, 0);
    archreq_reset(nullptr);
    archreq_free(nullptr);
    EXPECT_EQ(archreq_execute(nullptr), -1);
}

TEST_F(Layer, RelistHandsOverItsList) {
    pf_link* node = make("DIRECTORY", "archie.test", "ARCHIE/HOST/h/pub", "pub");
    pf_filter* kept = pf_filter_alloc();
    node->filters = kept;
    kept->type = FIL_DIRECTORY;
    kept->execution_location = FIL_CLIENT;
    // The replies are used in order: the first request is sent on to a.test, and the second one,
    // for /moved, gets the listing.
    server.reply("FORWARDED INTERNET-D a.test ASCII /moved 0 0\n");
    server.reply(link_line("L", "FILE", "z", "h", "/pub/z") + link_line("L", "FILE", "a", "h", "/pub/a"));
    // The forwarding names a.test, so the fake resolver must know it before the call.
    net.hosts.push_back({"a.test", fake_addr("10.0.0.2", 1525).sin_addr});
    pf_link* list = archreq_relist(req, node, kWindow, WM_QUERYPROGRESS);
    EXPECT_EQ(hosts_and_paths(list), "h /pub/a, h /pub/z");
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_NE(server.requests[0].text.find("DIRECTORY ASCII ARCHIE'/HOST/h/pub'"), std::string::npos);
    EXPECT_NE(server.requests[1].text.find("DIRECTORY ASCII '/moved'"), std::string::npos);
    // The result link and the lists the copy borrowed are as they were.
    EXPECT_STREQ(node->host, "archie.test");
    EXPECT_STREQ(node->hsoname, "ARCHIE/HOST/h/pub");
    EXPECT_EQ(node->filters, kept);
    EXPECT_EQ(kept->type, FIL_DIRECTORY);
    // The list now belongs to the caller, who frees it below; freeing req will not touch it.
    EXPECT_EQ(req->data->results, nullptr);
    EXPECT_EQ(req->data->directory_link, nullptr);
    pf_link_list_free(list);

    // A failed listing gives a null list, and only req->result tells why.
    server.reply("FAILURE NOT-FOUND gone\n");
    EXPECT_EQ(archreq_relist(req, node, nullptr, 0), nullptr);
    EXPECT_EQ(req->result, 244);
    EXPECT_EQ(archreq_relist(req, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(archreq_relist(nullptr, node, nullptr, 0), nullptr);
    pf_link_free(node);
}
