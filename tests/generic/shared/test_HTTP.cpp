// The HTTP client: request heads as a pure function, offline failures, and exchanges
// with the scripted peer (golden heads, status codes, moves, odd replies, the proxy) and
// the special peers (a stalled connect, a silent server, a slow reader, a flood). Each
// Peer* suite runs under its own peer; see CMakeLists.txt.
#include "generic/shared/HTTP.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

#include "browser/shell/Preferences.h"
#include "ConverterFakes.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTLoadError.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTCP.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "generic/shared/WSPlatform.h"
#include "platform/clock/TickSource.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ServerFixture.h"

namespace {

int peer_port() {
    const char* port = getenv("PEER_PORT");
    return port ? atoi(port) : 0;
}

std::string peer() { return "http://127.0.0.1:" + std::to_string(peer_port()); }

const char kUserAgent[] = "User-Agent: ORV Roamwell Tolmar/1.02_Win32\r\n";
const char kDefaultAccept[] = "Accept: */*; q=0.300\r\nAccept: text/plain\r\nAccept: text/html\r\n";

ViewerRecord viewer(const char* type) {
    ViewerRecord v = {};
    v.mimeType = HTAtom_intern(type);
    return v;
}

// Asks to abort after `ms` the way a user does: Esc through the message queue on
// Win32, the pump's abort natively.
class AbortAfter {
public:
    explicit AbortAfter(unsigned ms) {
        ms_ = ms;
        start_ = Tick_Count();
#ifdef _WIN32
        timer_ = SetTimer(nullptr, 0, ms, fire);
#else
        previous_ = Busy_SetPumpPass(pass);
#endif
    }
    ~AbortAfter() {
#ifdef _WIN32
        KillTimer(nullptr, timer_);
#else
        Busy_SetPumpPass(previous_);
#endif
    }

private:
#ifdef _WIN32
    static void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    UINT_PTR timer_;
#else
    static void pass() {
        if (Tick_Count() - start_ >= ms_) Progress_SetAbort(1);
    }
    BusyPumpPass previous_;
#endif
    static inline unsigned ms_ = 0;
    static inline uint32_t start_ = 0;
};

class HTTPTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        ASSERT_EQ(WS_load(1), 0);
        fakes_ = new ConverterFakes;
        HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
        HTConvert_install("MIMEParser_new", MIMEParser_new);
        gPrefs.viewers = nullptr;
        gPrefs.proxyServer[0] = '\0';
        gPrefs.noProxyHosts[0] = '\0';
    }
    void TearDown() override {
        delete fakes_;
        gPrefs.viewers = nullptr;
        gPrefs.proxyServer[0] = '\0';
        gPrefs.noProxyHosts[0] = '\0';
        WS_unload();
        WebLib_ResetForTests();
    }

    HTLoadRequest* request_for(const std::string& address, HTMethod method = METHOD_GET) {
        HTLoadRequest* request = HTLoadRequest_new();
        HTConversions_setup(request->conversions);
        request->method = method;
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        HTLoad_resolve(request);
        return request;
    }

    // One HTTP load of the address, without following moves.
    int load(const std::string& address, HTMethod method = METHOD_GET) {
        ConverterFakes::made().clear();
        gInterrupted = 0;
        HTLoadRequest* request = request_for(address, method);
        int result = HTLoadHTTP(request);
        HTLoadRequest_free(request);
        return result;
    }

    static std::string body() { return ConverterFakes::only() ? ConverterFakes::only()->log.data : "(no stream)"; }
    static std::string converter() { return ConverterFakes::only() ? ConverterFakes::only()->converter : ""; }

    ConverterFakes* fakes_ = nullptr;
};

// ---- Request heads, no network ----

using Head = HTTPTest;

TEST_F(Head, BuiltFromTheRequestAndTheGlobals) {
    ViewerRecord mpeg = viewer("video/mpeg"), foo = viewer("application/x-foo");
    mpeg.next = &foo;
    struct Row {
        const char* name;
        std::string address;
        HTMethod method;
        bool viewers;
        const char* referer;
        const char* post;
        const char* authorization;
        std::string head;
    };
    const Row rows[] = {
        {"defaults", "http://h.example/index.html", METHOD_GET, false, nullptr, nullptr, nullptr,
         std::string("GET /index.html HTTP/1.0\r\n") + kDefaultAccept + kUserAgent},
        {"root", "http://h.example", METHOD_GET, false, nullptr, nullptr, nullptr,
         std::string("GET / HTTP/1.0\r\n") + kDefaultAccept + kUserAgent},
        {"two viewers", "http://h.example/v", METHOD_GET, true, nullptr, nullptr, nullptr,
         std::string("GET /v HTTP/1.0\r\nAccept: application/x-foo\r\nAccept: video/mpeg\r\n") + kDefaultAccept +
             kUserAgent},
        {"referer with a password", "http://h.example/", METHOD_GET, false, "http://joe:secret@r.example/a b?x=1",
         nullptr, nullptr,
         std::string("GET / HTTP/1.0\r\n") + kDefaultAccept + kUserAgent + "Referer: http://r.example/a%20b?x=1\r\n"},
        {"referer with a line end", "http://h.example/", METHOD_GET, false, "http://r.example/\r\nX: 1", nullptr,
         nullptr, std::string("GET / HTTP/1.0\r\n") + kDefaultAccept + kUserAgent +
                      "Referer: http://r.example/%0D%0AX:%201\r\n"},
        {"authorization", "http://h.example/p", METHOD_GET, false, nullptr, nullptr, "Basic am9lOng=",
         std::string("GET /p HTTP/1.0\r\n") + kDefaultAccept + kUserAgent + "Authorization: Basic am9lOng=\r\n"},
        {"post", "http://h.example/cgi", METHOD_POST, false, nullptr, "a=1&b=2", nullptr,
         std::string("POST /cgi HTTP/1.0\r\n") + kDefaultAccept + kUserAgent +
             "Content-type: application/x-www-form-urlencoded\r\nContent-length: 7\r\n\r\n"},
        {"controls in the path", "http://h.example/a b\tc\x7f\xe9", METHOD_GET, false, nullptr, nullptr, nullptr,
         std::string("GET /a%20b%09c%7F%E9 HTTP/1.0\r\n") + kDefaultAccept + kUserAgent},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gPrefs.viewers = row.viewers ? &mpeg : nullptr;
        gReferer = row.referer;
        gPostPending = row.post ? 1 : 0;
        gPostType = row.post ? "application/x-www-form-urlencoded" : nullptr;
        gPostData = row.post;
        HTLoadRequest* request = request_for(row.address, row.method);
        if (row.authorization) request->authorization = strdup(row.authorization);
        char* head = HTTP_requestHead(request);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(std::string(head), row.head);
        HT_Free(head);
        free(request->authorization);
        request->authorization = nullptr;
        HTLoadRequest_free(request);
    }
    gPrefs.viewers = nullptr;
    gReferer = nullptr;
    gPostPending = 0;
}

TEST_F(Head, ThroughTheProxyAndForOtherOutputs) {
    strcpy(gPrefs.proxyServer, "http://proxy.example:3128/");
    HTLoadRequest* request = request_for("http://far.example/x.html");
    EXPECT_EQ(gViaProxy, 1);
    char* head = HTTP_requestHead(request);
    EXPECT_EQ(std::string(head), std::string("GET http://far.example/x.html HTTP/1.0\r\n") + kDefaultAccept + kUserAgent);
    HT_Free(head);
    // Only the conversions to the request's output are offered.
    request->outputFormat = HTAtom_intern("www/inline_image");
    head = HTTP_requestHead(request);
    EXPECT_EQ(std::string(head), std::string("GET http://far.example/x.html HTTP/1.0\r\nAccept: image/x-xbitmap; "
                                             "q=0.800\r\nAccept: image/gif\r\n") + kUserAgent);
    HT_Free(head);
    HTLoadRequest_free(request);
    EXPECT_EQ(HTTP_requestHead(nullptr), nullptr);
}

// A long head grows: nothing is cut.
TEST_F(Head, GrowsAsNeeded) {
    std::vector<ViewerRecord> many(200);
    static char types[200][32];
    for (int i = 0; i < 200; ++i) {
        snprintf(types[i], sizeof types[i], "application/x-type-%03d", i);
        many[i] = viewer(types[i]);
        if (i) many[i - 1].next = &many[i];
    }
    gPrefs.viewers = &many[0];
    std::string path(2000, 'p');
    HTLoadRequest* request = request_for("http://h.example/" + path);
    char* head = HTTP_requestHead(request);
    std::string text(head);
    EXPECT_NE(text.find("GET /" + path + " HTTP/1.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Accept: application/x-type-000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Accept: application/x-type-199\r\nAccept: application/x-type-198\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - strlen(kUserAgent)), kUserAgent);
    HT_Free(head);
    HTLoadRequest_free(request);
    gPrefs.viewers = nullptr;
}

// ---- Failures without a peer ----

using Offline = HTTPTest;

// A port nobody listens on: the one a closed listener had.
int closed_port() {
    ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    WSSockAddrIn address = {};
    address.family = WS_AF_INET;
    address.address = WS_inet_addr("127.0.0.1");
    WS_bind(s, reinterpret_cast<WSSockAddr*>(&address), sizeof address);
    int length = sizeof address;
    WS_getsockname(s, reinterpret_cast<WSSockAddr*>(&address), &length);
    WS_closesocket(s);
    return WS_ntohs(address.port);
}

TEST_F(Offline, RefusedBadAndUnboundAddresses) {
    AlertRecorder alerts;
    int port = closed_port();
    EXPECT_EQ(load("http://127.0.0.1:" + std::to_string(port) + "/x"), -WSAECONNREFUSED);
    EXPECT_EQ(load("http://127.0.0.1:99999/x"), -1);
    EXPECT_EQ(load("http://127.0.0.1:0/x"), -1);
    EXPECT_EQ(load("http://" + std::string(300, 'h') + "/x"), -1);
    HTLoadRequest* request = HTLoadRequest_new();
    EXPECT_EQ(HTLoadHTTP(request), -3);
    request->anchor = HTAnchor_document(HTAnchor_forAddress("http://h.example/"));
    EXPECT_EQ(HTLoadHTTP(request), -3);
    HTAnchor_setPhysical(request->anchor, "");
    EXPECT_EQ(HTLoadHTTP(request), -2);
    HTLoadRequest_free(request);

    // With the network off every call fails in its ordinary way, and nothing is shown.
    WS_unload();
    ASSERT_EQ(WS_load(0), 0);
    EXPECT_LT(load("http://127.0.0.1:" + std::to_string(port) + "/x"), 0);
    EXPECT_LT(load("http://localhost/x"), 0);
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(ConverterFakes::made().empty());
    EXPECT_EQ(gContentLength, 0);
}

// ---- Against the scripted peer ----

using PeerHeads = HTTPTest;

TEST_F(PeerHeads, GoldenHeads) {
    ASSERT_NE(peer_port(), 0);
    EXPECT_EQ(load(peer() + "/index.html"), LOAD_DONE);
    EXPECT_EQ(body(), "<p>one");
    EXPECT_EQ(converter(), "HTML_toPresent");

    ViewerRecord mpeg = viewer("video/mpeg"), foo = viewer("application/x-foo");
    mpeg.next = &foo;
    gPrefs.viewers = &mpeg;
    EXPECT_EQ(load(peer() + "/viewers"), LOAD_DONE);
    EXPECT_EQ(body(), "two");
    gPrefs.viewers = nullptr;

    gReferer = "http://user:secret@ref.example:8080/from page.html";
    EXPECT_EQ(load(peer() + "/linked"), LOAD_DONE);
    EXPECT_EQ(body(), "three");
    gReferer = nullptr;

    gPostPending = 1;
    gPostType = "application/x-www-form-urlencoded";
    gPostData = "a=1&b=two";
    EXPECT_EQ(load(peer() + "/cgi/form", METHOD_POST), LOAD_DONE);
    EXPECT_EQ(body(), "four");
    gPostPending = 0;

    EXPECT_EQ(load(peer() + "/a b\r\nX-Injected: y"), LOAD_DONE);
    EXPECT_EQ(body(), "five");
}

using PeerStatus = HTTPTest;

int gPrepared = 0;
int gOn401 = 0;
int prepare_counted(HTLoadRequest*) { return ++gPrepared, 0; }
int on401_accepts(HTLoadRequest*, HTLoadFn retry) {
    ++gOn401;
    EXPECT_EQ(retry, HTLoadHTTP);
    return LOAD_DONE;
}

TEST_F(PeerStatus, StatusCodes) {
    ASSERT_NE(peer_port(), 0);
    AlertRecorder alerts;
    const std::string address = peer() + "/status";
    const struct {
        const char* status;
        int message;        // -1: none
        const char* body;   // "": no stream
        bool on401;
    } rows[] = {
        {"200", -1, "fine", false},
        {"204", 28, "", false},
        {"400", 24, "", false},
        {"401 with the default hooks", 23, "", false},
        {"401 accepted by the hook", -1, "", true},
        {"402", 25, "", false},
        {"403", 26, "", false},
        {"404", 27, "", false},
        {"405", 22, "", false},
        {"500", 29, "", false},
        {"503", 29, "", false},
        {"100", 22, "", false},
        {"600", 22, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        size_t shown = alerts.shown().size();
        gPrepared = gOn401 = 0;
        HTAuthHooks hooks = {};
        hooks.prepare = prepare_counted;
        if (row.on401) hooks.on401 = on401_accepts;
        HTAuth_setHooks(hooks);
        EXPECT_EQ(load(address), LOAD_DONE);
        EXPECT_EQ(gPrepared, 1);
        EXPECT_EQ(gOn401, row.on401 ? 1 : 0);
        if (row.message < 0) {
            EXPECT_EQ(alerts.shown().size(), shown);
        } else {
            ASSERT_EQ(alerts.shown().size(), shown + 1);
            std::string text = alerts.shown().back().text;
            EXPECT_NE(text.find("'" + address + "'"), std::string::npos) << text;
            char expected[ERR_BOX_TEXT];
            snprintf(expected, sizeof expected, ERR_Messages[row.message], address.c_str());
            EXPECT_EQ(text, expected);
        }
        if (*row.body) {
            EXPECT_EQ(body(), row.body);
        } else {
            EXPECT_TRUE(ConverterFakes::made().empty());
        }
    }
    HTAuth_setHooks(HTAuthHooks{});
    // "HTTP/1.0 abc" and "HTTP/" with blanks are no status lines: HTTP/0.9 text as HTML.
    EXPECT_EQ(load(address), LOAD_DONE);
    EXPECT_EQ(converter(), "HTML_toPresent");
    EXPECT_EQ(body(), "HTTP/1.0 abc\n\nbody");
    EXPECT_EQ(load(address), LOAD_DONE);
    EXPECT_EQ(body(), "HTTP/" + std::string(20, ' ') + "\nrest");
}

using PeerMoves = HTTPTest;

TEST_F(PeerMoves, LocationsAndMovesWithoutOne) {
    ASSERT_NE(peer_port(), 0);
    EXPECT_EQ(load(peer() + "/m1"), LOAD_MOVED);
    EXPECT_STREQ(gRedirectAddress, "http://elsewhere.example/new");
    EXPECT_TRUE(ConverterFakes::made().empty());

    EXPECT_EQ(load(peer() + "/dir/m2"), LOAD_MOVED);
    EXPECT_EQ(std::string(gRedirectAddress), peer() + "/dir/other.html");

    EXPECT_EQ(load(peer() + "/m3"), LOAD_DONE);
    EXPECT_EQ(body(), "still here");

    EXPECT_EQ(load(peer() + "/m4"), LOAD_MOVED);
    EXPECT_EQ(std::string(gRedirectAddress), "http://h.example/" + std::string(283, 'a'));

    EXPECT_EQ(load(peer() + "/m5"), LOAD_DONE);
    EXPECT_STREQ(gRedirectAddress, "");
    EXPECT_EQ(body(), "long");

    // The load manager follows the move on the same anchor.
    ConverterFakes::made().clear();
    HTLoadRequest* request = HTLoadRequest_new();
    HTConversions_setup(request->conversions);
    EXPECT_EQ(HTLoad_address((peer() + "/start").c_str(), request), 1);
    EXPECT_EQ(std::string(request->anchor->address), peer() + "/dir/end");
    EXPECT_EQ(body(), "end");
    HTLoadRequest_free(request);
}

using PeerReplies = HTTPTest;

TEST_F(PeerReplies, OddReplies) {
    ASSERT_NE(peer_port(), 0);
    EXPECT_EQ(load(peer() + "/plain"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTML_toPresent");
    EXPECT_EQ(ConverterFakes::only()->input, "text/html");
    EXPECT_EQ(body(), "Hello\nWorld\n");

    EXPECT_EQ(load(peer() + "/pic.gif"), LOAD_DONE);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->input, "image/gif");
    EXPECT_EQ(body(), std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13));

    EXPECT_EQ(load(peer() + "/early"), -1);
    EXPECT_TRUE(ConverterFakes::made().empty());

    EXPECT_EQ(load(peer() + "/continued"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTML_toPresent");
    EXPECT_EQ(body(), "X");

    EXPECT_EQ(load(peer() + "/short"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTPlain_new");
    EXPECT_EQ(ConverterFakes::only()->length, 100);
    EXPECT_EQ(body(), "short");
    EXPECT_TRUE(ConverterFakes::only()->log.finished);
    EXPECT_EQ(gContentLength, 0);

    EXPECT_EQ(load(peer() + "/nul"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTML_toPresent");
    EXPECT_EQ(body(), "Z");

    EXPECT_EQ(load(peer() + "/midheader"), LOAD_DONE);
    EXPECT_TRUE(ConverterFakes::made().empty());
}

using PeerProxy = HTTPTest;

TEST_F(PeerProxy, FullAddressesThroughTheProxyAndNoProxyDirect) {
    ASSERT_NE(peer_port(), 0);
    snprintf(gPrefs.proxyServer, sizeof gPrefs.proxyServer, "%s/", peer().c_str());
    strcpy(gPrefs.noProxyHosts, "127.0.0.1, .local");
    HTLoadRequest* request = HTLoadRequest_new();
    HTConversions_setup(request->conversions);
    HTLoad_installProtocol("HTLoadGopher", HTLoadHTTP);
    EXPECT_EQ(HTLoad_address("http://far.example/x.html", request), 1);
    EXPECT_EQ(body(), "via proxy");
    ConverterFakes::made().clear();
    EXPECT_EQ(HTLoad_address((peer() + "/direct").c_str(), request), 1);
    EXPECT_EQ(gViaProxy, 0);
    EXPECT_EQ(body(), "direct");
    ConverterFakes::made().clear();
    EXPECT_EQ(HTLoad_address("gopher://g.example/1/x", request), 1);
    EXPECT_EQ(body(), "gopher");
    HTLoadRequest_free(request);
}

// ---- Waits the user gives up on ----

// Counts the socket closes of the bound table.
int gCloses = 0;
const WSApi* gBound = nullptr;
int counted_close(ws_socket s) {
    ++gCloses;
    return gBound->closesocket(s);
}

class Abort : public HTTPTest {
protected:
    void SetUp() override {
        HTTPTest::SetUp();
        gBound = WSPlatform_api();
        counting_ = *gBound;
        counting_.closesocket = counted_close;
        WS_setApiForTests(&counting_);
        gCloses = 0;
    }
    void TearDown() override {
        WS_setApiForTests(nullptr);
        HTTPTest::TearDown();
    }
    int load_abortable(const std::string& address) {
        ProgressFrame frame;
        ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", nullptr);
        AbortAfter abort(300);
        uint32_t start = Tick_Count();
        int result = load(address);
        elapsed_ = Tick_Count() - start;
        Progress_Pop(previous);
        return result;
    }
    WSApi counting_;
    uint32_t elapsed_ = 0;
};

using PeerStall = Abort;

TEST_F(PeerStall, EscCancelsAStalledConnect) {
    ASSERT_NE(peer_port(), 0);
    EXPECT_EQ(load_abortable(peer() + "/never"), -WSAEINTR);
    EXPECT_EQ(gCloses, 1);
    EXPECT_GE(elapsed_, 250u);
    EXPECT_LT(elapsed_, 10000u);
}

using PeerSilent = Abort;

TEST_F(PeerSilent, EscCancelsAStalledRead) {
    ASSERT_NE(peer_port(), 0);
    EXPECT_LT(load_abortable(peer() + "/silence"), 0);
    EXPECT_EQ(gCloses, 1);
    EXPECT_TRUE(ConverterFakes::made().empty());
    EXPECT_LT(elapsed_, 10000u);
}

// ---- Big bodies ----

uint32_t crc32(const std::string& data) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

using PeerSlowPost = HTTPTest;

TEST_F(PeerSlowPost, EightMegabytesArriveWhole) {
    ASSERT_NE(peer_port(), 0);
    std::string data(8 << 20, 'x');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + (i * 31 + i / 977) % 26);
    gPostPending = 1;
    gPostType = "application/x-www-form-urlencoded";
    gPostData = data.c_str();
    EXPECT_EQ(load(peer() + "/upload", METHOD_POST), LOAD_DONE);
    char expected[64];
    snprintf(expected, sizeof expected, "len=%u crc=%08x trailer=crlf", static_cast<unsigned>(data.size()),
             static_cast<unsigned>(crc32(data)));
    EXPECT_EQ(body(), expected);
    gPostPending = 0;
    gPostData = nullptr;
}

// Counts what reaches it and checks it against the flood's pattern without keeping it.
struct PatternCheck {
    HTDataStream stream;
    int64_t count;
    int64_t wrong;
    bool finished;
};
PatternCheck gCheck;
int check_block(HTDataStream*, const char* bytes, int32_t n) {
    for (int32_t i = 0; i < n; ++i, ++gCheck.count) {
        unsigned char expected = static_cast<unsigned char>((gCheck.count * 7 + gCheck.count / 4096) & 255);
        if (static_cast<unsigned char>(bytes[i]) != expected) ++gCheck.wrong;
    }
    return 1;
}
int check_char(HTDataStream* s, char c) { return check_block(s, &c, 1); }
int check_string(HTDataStream* s, const char* t) { return check_block(s, t, static_cast<int32_t>(strlen(t))); }
void check_finish(HTDataStream*) { gCheck.finished = true; }
void check_abort(HTDataStream*, const char*) {}
const HTDataStreamClass kCheckClass = {"PatternCheck", check_finish, check_abort, check_char, check_string,
                                       check_block};

using PeerFlood = HTTPTest;

TEST_F(PeerFlood, MegabytesStreamThrough) {
    ASSERT_NE(peer_port(), 0);
    const char* megabytes = getenv("FLOOD_MEGABYTES");
    ASSERT_NE(megabytes, nullptr);
    gCheck = PatternCheck{{&kCheckClass}, 0, 0, false};
    HTLoadRequest* request = request_for(peer() + "/flood");
    request->outputFormat = HTAtom_intern("*/*");
    request->sink = &gCheck.stream;
    EXPECT_EQ(HTLoadHTTP(request), LOAD_DONE);
    EXPECT_EQ(request->sink, nullptr);
    HTLoadRequest_free(request);
    EXPECT_EQ(gCheck.count, static_cast<int64_t>(atoi(megabytes)) << 20);
    EXPECT_EQ(gCheck.wrong, 0);
    EXPECT_TRUE(gCheck.finished);
}

}  // namespace

// ---- Against lighttpd ----

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Lighttpd = HTTPTest;

TEST_F(Lighttpd, FilesArriveWholeAndErrorsAreShown) {
    ServerFixture server("TARNWELL_SERVER_WEB_LIGHTTPD");
    ASSERT_NE(server.port, 0) << server.missing();
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
    const std::string www = std::string(TARNWELL_FIXTURES) + "/generic/shared/www/";
    AlertRecorder alerts;

    EXPECT_EQ(load(base + "/hello.txt"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTPlain_new");
    EXPECT_EQ(body(), read_file(www + "hello.txt"));

    // A megabyte of every byte value, made for this run.
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131 + i / 251) & 255);
    {
        std::string dir = server.dir() + "/gen";
#ifdef _WIN32
        CreateDirectoryA(dir.c_str(), nullptr);
#else
        mkdir(dir.c_str(), 0755);
#endif
        std::ofstream out(dir + "/big.bin", std::ios::binary);
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
    }
    EXPECT_EQ(load(base + "/gen/big.bin"), LOAD_DONE);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->input, "application/octet-stream");
    EXPECT_EQ(ConverterFakes::only()->length, 1 << 20);
    EXPECT_TRUE(ConverterFakes::only()->log.data == big);

    // "text/html; charset=utf-8" is text/html.
    EXPECT_EQ(load(base + "/page.html"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTML_toPresent");
    EXPECT_EQ(ConverterFakes::only()->input, "text/html");
    EXPECT_EQ(body(), read_file(www + "page.html"));
    EXPECT_EQ(load(base + "/old.htm"), LOAD_DONE);
    EXPECT_EQ(converter(), "HTML_toPresent");

    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(load(base + "/missing"), LOAD_DONE);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].text, "The server couldn't find '" + base + "/missing'.");
    EXPECT_TRUE(ConverterFakes::made().empty());

    // A directory without its "/" moves to it and ends on the index.
    ConverterFakes::made().clear();
    HTLoadRequest* request = HTLoadRequest_new();
    HTConversions_setup(request->conversions);
    EXPECT_EQ(HTLoad_address((base + "/dir").c_str(), request), 1);
    EXPECT_EQ(std::string(request->anchor->address), base + "/dir/");
    EXPECT_EQ(body(), read_file(www + "dir/index.html"));
    HTLoadRequest_free(request);

    // The server writes its log about once a second.
    const char* const lines[] = {"\"GET /hello.txt HTTP/1.0\" 200", "\"GET /gen/big.bin HTTP/1.0\" 200",
                                 "\"GET /missing HTTP/1.0\" 404", "\"GET /dir HTTP/1.0\" 301",
                                 "\"GET /dir/ HTTP/1.0\" 200"};
    std::string log;
    for (int wait = 0; wait < 100; ++wait) {
        log = read_file(server.dir() + "/access.log");
        bool all = true;
        for (const char* line : lines) all = all && log.find(line) != std::string::npos;
        if (all) break;
#ifdef _WIN32
        Sleep(100);
#else
        usleep(100000);
#endif
    }
    for (const char* line : lines) EXPECT_NE(log.find(line), std::string::npos) << line;
}

}  // namespace
