// The request layer against the scripted Prospero server on 127.0.0.1: each case inside
// its own scenario (PROSPERO_PORT), or against the server in serve mode (its state
// directory in TARNWELL_SERVER_ARCHIE_PROSPERO); the Stop case under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archie/archreq.h"
#include "archie/archreq_progress.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// Runs real searches against a scripted Prospero server on the local machine and compares the
// links, written as one "host path" line each, with fixture files or fixed text. The fixture takes
// the port from the environment; its search() resets the one ARCHREQ, fills it in and waits for
// the end. The serve mode test points server at another port before its first search and
// afterwards checks the server's log. The Windows part stops a running search from a timer
// message, which arrives while the wait is still going on.
std::string lines(const pf_link* list) {
    std::string s;
    char host[100];
    for (const pf_link* l = list; l; l = l->next)
        s += std::string(archreq_link_host(l, host, sizeof host)) + " " + archreq_link_path(l) + "\n";
    return s;
}

// Binary mode keeps line ends as they are, so the text's size can serve as an offset into a later
// read of the same file. A file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string fixture(const char* name) { return read_file(std::string(TARNWELL_FIXTURES) + "/archie/search/" + name); }

struct Loopback : ::testing::Test {
    ARCHREQ* req = nullptr;
    std::string server;

    void SetUp() override {
        // Short time-outs and few retries let a test with no server behind it fail within seconds.
        ardp_default_timeout = 2;
        ardp_default_retries = 2;
        const char* port = std::getenv("PROSPERO_PORT");
        server = std::string("127.0.0.1(") + (port ? port : "0") + ")";
        req = archreq_alloc();
        ASSERT_NE(req, nullptr);
    }
    void TearDown() override { archreq_free(req); }
    // The data holds plain pointers, so server and text must live until the wait is over. The
    // reset drops the results of the search before, and any pointer into them with it. Only the
    // first character of code is used.
    int search(const char* code, int limit, const char* text) {
        archreq_reset(req);
        ARCHREQ_DATA* d = req->data;
        d->server = server.c_str();
        d->match_code = code[0];
        d->max_hits = d->max_matches = d->max_hits_per_match = static_cast<uint16_t>(limit);
        d->search_string = text;
        return archreq_wait_async(req, ARCHREQ_MOTD, nullptr, 0);
    }
    const pf_link* directory(const pf_link* list) {
        for (const pf_link* l = list; l; l = l->next)
            if (std::string(l->target) == "DIRECTORY") return l;
        return nullptr;
    }
};
}  // namespace

TEST_F(Loopback, ServerWaitGivesThePosts) {
    ArchreqProgressRecorder progress;
    archreq_set_progress(&progress);
    ARCHREQ_DATA* d = req->data;
    d->server = server.c_str();
    d->match_code = 's';
    d->search_string = "abc";
    // Only the address matters: it stands for a window, and the recorder just stores it.
    int window = 0;
    EXPECT_EQ(archreq_wait_async(req, ARCHREQ_MOTD, &window, WM_QUERYPROGRESS), 0) << pf_error_text(pf_errno);
    // The recorder is a local, so it is taken off before an ASSERT below can leave the function.
    archreq_set_progress(nullptr);
    std::vector<std::string> posts;
    for (const auto& p : progress.posts) {
        EXPECT_EQ(p.window, &window);
        EXPECT_EQ(p.message, WM_QUERYPROGRESS);
        posts.push_back(std::to_string(p.lparam >> 16) + ":" + std::to_string(p.lparam & 0xffff));
    }
    // The status packet may already be read before the first pass of the wait (then
    // that pass shows it); else the first pass shows no queue and the next one does.
    size_t at = 0;
    // A first pass without a queue gives three posts (3:n, 1:0, 2:0) before the three with the
    // server's status, so the checks start at index 3 instead of 0.
    if (posts.size() >= 6 && posts[1] == "1:0") {
        EXPECT_EQ(posts[2], "2:0");
        at = 3;
    }
    ASSERT_GE(posts.size(), at + 3) << ::testing::PrintToString(posts);
    EXPECT_EQ(posts[at + 1], "1:3");
    EXPECT_EQ(posts[at + 2], "2:45");
    // Seconds left: the server's 30, counted down by the clock.
    ASSERT_EQ(posts[at].rfind("3:", 0), 0u) << posts[at];
    int left = std::atoi(posts[at].c_str() + 2);
    // Up to two seconds may pass between the status packet and the post.
    EXPECT_GE(left, 28);
    EXPECT_LE(left, 30);
    EXPECT_EQ(lines(d->results), fixture("abc.sorted"));
}

TEST_F(Loopback, ArchieHostLinkRelisted) {
    ASSERT_EQ(search("s", 15, "abc"), 0) << pf_error_text(pf_errno);
    const pf_link* dir = directory(req->data->results);
    ASSERT_NE(dir, nullptr);
    // dir points into the results of req, so a second request does the listing and leaves them
    // alone.
    ARCHREQ* expand = archreq_alloc();
    pf_link* list = archreq_relist(expand, dir, nullptr, 0);
    EXPECT_EQ(expand->result, 0) << pf_error_text(expand->result);
    // The list was handed over by the relist and outlives the request; only expand->result has to
    // be read before this.
    archreq_free(expand);
    EXPECT_EQ(lines(list), "ftp.beta.example /pub/abc/README\nftp.beta.example /pub/abc/abc-1.2.tar.Z\n"
                           "ftp.beta.example /pub/abc/old\n");
    pf_link_list_free(list);
}

TEST_F(Loopback, ServeModeAnswersByName) {
    const char* state = std::getenv("TARNWELL_SERVER_ARCHIE_PROSPERO");
    ASSERT_NE(state, nullptr) << "needs the archie_prospero fixture";
    std::string env = read_file(std::string(state) + "/server.env");
    size_t at = env.find("PORT=");
    ASSERT_NE(at, std::string::npos) << "the server did not start";
    server = "127.0.0.1(" + std::to_string(std::atoi(env.c_str() + at + 5)) + ")";
    // The log may already hold entries from earlier use of this server, so only what is added from
    // here on is compared.
    size_t log_start = read_file(std::string(state) + "/prospero.log").size();

    ASSERT_EQ(search("s", 15, "abc"), 0) << pf_error_text(pf_errno);
    EXPECT_EQ(lines(req->data->results), fixture("abc.sorted"));
    ASSERT_EQ(search("=", 100, "tool.tar.Z"), 0) << pf_error_text(pf_errno);
    EXPECT_EQ(lines(req->data->results), "ftp.alpha.example /pub/tools/tool.tar.Z\nftp.gamma.example /mirror/tool.tar.Z\n");
    // The tool search replaced the abc results, and the relist needs their directory link again.
    // That is why the abc query is in the log twice.
    ASSERT_EQ(search("s", 15, "abc"), 0);
    ARCHREQ* expand = archreq_alloc();
    pf_link* list = archreq_relist(expand, directory(req->data->results), nullptr, 0);
    archreq_free(expand);
    EXPECT_EQ(lines(list), "ftp.beta.example /pub/abc/README\nftp.beta.example /pub/abc/abc-1.2.tar.Z\n"
                           "ftp.beta.example /pub/abc/old\n");
    pf_link_list_free(list);
    ASSERT_EQ(search("s", 15, "nothing"), 0);
    EXPECT_EQ(req->data->results, nullptr);

    std::string log = read_file(std::string(state) + "/prospero.log").substr(log_start);
    std::vector<std::string> served;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // Keeps the serve lines only, and cuts off what stands before the directory.
        size_t d = line.find("directory=");
        if (line.rfind("serve ", 0) == 0 && d != std::string::npos) served.push_back(line.substr(d));
    }
    EXPECT_EQ(served, (std::vector<std::string>{
                          "directory=\"ARCHIE/MATCH(15,15,15,0,s)/abc\" reply=abc.reply packets=3",
                          "directory=\"ARCHIE/MATCH(100,100,100,0,=)/tool.tar.Z\" reply=tool.reply packets=1",
                          "directory=\"ARCHIE/MATCH(15,15,15,0,s)/abc\" reply=abc.reply packets=3",
                          "directory=\"ARCHIE/HOST/ftp.beta.example/pub/abc\" reply=pub.reply packets=3",
                          "directory=\"ARCHIE/MATCH(15,15,15,0,s)/nothing\" reply=NONE-FOUND packets=1",
                      }))
        << log;
}

#ifdef _WIN32
namespace {
// The window procedure gets no pointer to the request, so it finds it here.
ARCHREQ* g_running = nullptr;
std::vector<LPARAM> g_progress;

// Runs inside archreq_wait_async, which has to dispatch messages for the timer to arrive at all.
// Until the post for queue position 3 has been seen, a tick does nothing and the timer tries again
// 800 ms later.
LRESULT CALLBACK progress_proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_QUERYPROGRESS) {
        g_progress.push_back(lp);
        return 0;
    }
    if (msg == WM_TIMER) {
        // Stop as a person does who has seen the server's queue position; a loaded
        // machine may not have read the status packet at the first tick.
        if (std::find(g_progress.begin(), g_progress.end(), MAKELPARAM(3, 1)) == g_progress.end())
            return 0;
        // The timer goes first, so that the search is cancelled once only.
        KillTimer(wnd, wp);
        archreq_cancel(g_running);  // the Stop button's part
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}
}  // namespace

TEST_F(Loopback, StopFromATimer) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = progress_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ArchreqProgressTest";
    RegisterClassA(&wc);
    // A message-only window: never shown, but it gets posted messages and timers.
    HWND wnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr);
    g_running = req;
    ARCHREQ_DATA* d = req->data;
    d->server = server.c_str();
    d->match_code = 's';
    d->search_string = "abc";
    SetTimer(wnd, 1, 800, nullptr);
    DWORD start = GetTickCount();
    // Stopping is not an error: the wait returns -2 and pf_errno stays 0.
    EXPECT_EQ(archreq_wait_async(req, ARCHREQ_MOTD, wnd, WM_QUERYPROGRESS), -2);
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(req->result, -2);
    EXPECT_EQ(pf_errno, 0);
    // The server holds its reply back for 4 s after its status packet.
    std::string log = read_file(std::getenv("ARCHIE_LOOPBACK_LOG"));
    // The first and the last match are at the same place, so the line is not in the log twice.
    EXPECT_EQ(log.find("send port1 len="), log.rfind("send port1 len=")) << "only the status packet went out\n" << log;
    // Less than the 4 s the reply is held back, so it was the cancel that ended the wait; it
    // leaves room for four ticks of 800 ms.
    EXPECT_LT(took, 3500u);
    // Progress is posted, not sent, so posts may still be queued when the wait ends. They are
    // dispatched here to reach g_progress before it is checked.
    MSG msg;
    while (PeekMessageA(&msg, wnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // As in ServerWaitGivesThePosts: the first pass shows the status when it was read
    // before it, else no queue, and the next pass shows the status.
    size_t at = 0;
    if (g_progress.size() >= 6 && g_progress[1] == MAKELPARAM(0, 1)) {
        EXPECT_EQ(g_progress[2], MAKELPARAM(0, 2));
        at = 3;
    }
    ASSERT_GE(g_progress.size(), at + 3);
    EXPECT_EQ(HIWORD(g_progress[at]), 3);
    EXPECT_EQ(g_progress[at + 1], MAKELPARAM(3, 1));
    EXPECT_EQ(g_progress[at + 2], MAKELPARAM(45, 2));
    DestroyWindow(wnd);
}
#endif
