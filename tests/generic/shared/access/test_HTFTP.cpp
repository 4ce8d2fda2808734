// The FTP load: offline refusals, faults from the scripted server (run under
// ftp_script_server.py, port in SCRIPT_PORT) and its listings of 100,000 entries and of a
// 10,000-character line, vsftpd for transfers, types and listings,
// and three pyftpdlib servers for the connection cache.
#include "generic/shared/access/HTFTP.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generic/shared/HTLoadError.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "tests/generic/shared/StreamTestSupport.h"
#include "tests/support/ServerFixture.h"

namespace {

struct Loaded {
    int result;
    std::string data;
};

class FtpTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        HTFTP_resetForTests();
        ASSERT_EQ(WS_load(1), 0);
    }
    void TearDown() override {
        HTFTP_resetForTests();
        WS_unload();
        WebLib_ResetForTests();
    }

    // One load with the bytes (or the page) going to a recording sink as they come.
    static Loaded load(const std::string& address) {
        StreamLog log;
        HTLoadRequest* request = HTLoadRequest_new();
        request->outputFormat = HTAtom_intern("*/*");
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        request->sink = RecordingStream::make(&log);
        gInterrupted = 0;
        int result = HTLoadFTP(request);
        if (request->sink) request->sink->isa->finish(request->sink);
        request->sink = nullptr;
        HTLoadRequest_free(request);
        return {result, log.data};
    }

    static int cached() {
        int n = 0;
        for (HTFTPConnection* c = gFTPConnections; c; c = c->next) ++n;
        return n;
    }
};

std::string after(const std::string& text, const std::string& mark) {
    size_t at = text.find(mark);
    return at == std::string::npos ? "(no " + mark + ")" : text.substr(at);
}

TEST_F(FtpTest, OfflineRefusals) {
    const struct {
        const char* address;
        int result;
        const char* moved;
    } rows[] = {
        {"ftp://127.0.0.1:1/pub/", LOAD_MOVED, "ftp://127.0.0.1:1/pub"},
        {"ftp://127.0.0.1:1/a%0d%0aDELE%20x", -1, ""},
        {"ftp://127.0.0.1:1/a%0aRMD%20x", -1, ""},
        {"ftp://127.0.0.1:1/a%00b", -1, ""},
        {"ftp://127.0.0.1:1/a%g0b", -1, ""},
        {"ftp:///x", -1, ""},
    };
    for (const auto& row : rows) {
        gRedirectAddress[0] = '\0';
        EXPECT_EQ(load(row.address).result, row.result) << row.address;
        EXPECT_STREQ(gRedirectAddress, row.moved) << row.address;
        EXPECT_EQ(cached(), 0) << row.address;
    }
    // A move address that does not fit is no move.
    EXPECT_EQ(load("ftp://h/" + std::string(1100, 'a') + "/").result, -1);
}

// The steps of faults.script, in order, on one cache.
TEST_F(FtpTest, Scripted) {
    const char* port = getenv("SCRIPT_PORT");
    ASSERT_NE(port, nullptr) << "runs under ftp_script_server.py (test_HTFTP_scripted)";
    const std::string server = std::string("127.0.0.1:") + port;
    const std::string a = "ftp://" + server;

    Loaded file = load(a + "/pub/file.txt");
    EXPECT_EQ(file.result, LOAD_DONE);
    EXPECT_EQ(file.data, "hello\nworld\n");

    Loaded listing = load(a + "/pub/dir");
    EXPECT_EQ(listing.result, LOAD_DONE);
    EXPECT_NE(listing.data.find("<TITLE>\ndir directory</TITLE>"), std::string::npos) << listing.data;
    EXPECT_EQ(after(listing.data, "<DIR>"),
              "<DIR>\n<LI>\n<A HREF=\"dir/.hidden\">\n.hidden</A>\n<LI>\n<A HREF=\"dir/A\">\nA</A>\n"
              "<LI>\n<A HREF=\"dir/a%20c\">\na c</A>\n<LI>\n<A HREF=\"dir/b\">\nb</A>\n<LI>\n<A HREF=\"dir/B\">\nB</A>\n"
              "<LI>\n<A HREF=\"dir/b%FF\">\nb\xff</A>\n</DIR>\n\n");

    EXPECT_EQ(load(a + "/pub/big.gif").result, -500);
    EXPECT_STREQ(HTML_LastLoadError(), "550 Transfer failed\n");

    EXPECT_EQ(load(a + "/pub/notes.txt").result, -5);
    EXPECT_EQ(load(a + "/missing.gif").result, -5);
    EXPECT_EQ(load(a + "/x.txt").result, FTP_PASV_BAD);

    Loaded again = load(a + "/again.txt");
    EXPECT_EQ(again.result, LOAD_DONE);
    EXPECT_EQ(again.data, "again\n");
    EXPECT_EQ(cached(), 1);

    Loaded bob = load("ftp://bob:pw@" + server + "/home/f.txt");
    EXPECT_EQ(bob.result, LOAD_DONE);
    EXPECT_EQ(bob.data, "bob's\n");
    EXPECT_EQ(cached(), 2);

    // Nothing of these reaches the server: the next line of the script is a new login.
    EXPECT_EQ(load("ftp://bob:pw@" + server + "/f%0d%0aDELE%20f").result, -1);
    EXPECT_EQ(load("ftp://bob:pw@" + server + "/f%00").result, -1);

    for (const char* user : {"carol", "dave", "erin:pw"})
        EXPECT_EQ(load(std::string("ftp://") + user + "@" + server + "/a").result, -1) << user;
    // Each new login made room before it failed: only bob's is left.
    EXPECT_EQ(cached(), 1);
}

// listing_limits.script: a listing of 100,000 entries, then one with a 10,000-character line.
TEST_F(FtpTest, ListingLimits) {
    const char* port = getenv("SCRIPT_PORT");
    ASSERT_NE(port, nullptr) << "runs under ftp_script_server.py (test_HTFTP_limits)";
    const std::string a = std::string("ftp://127.0.0.1:") + port;

    Loaded many = load(a + "/many");
    EXPECT_EQ(many.result, LOAD_DONE);
    size_t items = 0;
    for (size_t at = many.data.find("<LI>"); at != std::string::npos; at = many.data.find("<LI>", at + 1)) ++items;
    EXPECT_EQ(items, 100000u);

    Loaded wide = load(a + "/long");
    EXPECT_EQ(wide.result, LOAD_DONE);
    const std::string name(10000, 'x');
    EXPECT_NE(wide.data.find("HREF=\"long/" + name + "\">\n" + name + "</A>"), std::string::npos);
    EXPECT_NE(wide.data.find("HREF=\"long/short\""), std::string::npos);
}

TEST_F(FtpTest, Vsftpd) {
    ServerFixture server("TARNWELL_SERVER_WEBFTP_VSFTPD");
    ASSERT_NE(server.port, 0) << server.missing();
    const std::string& dir = server.dir();
    const int port = server.port;
    const std::string root = dir + "/root/web";
    const std::string a = "ftp://127.0.0.1:" + std::to_string(port);
    std::filesystem::create_directories(root + "/list");
    // The log grows over runs: only what this run adds counts.
    std::streamoff logStart = 0;
    {
        std::ifstream before(dir + "/vsftpd.log", std::ios::binary | std::ios::ate);
        if (before) logStart = before.tellg();
    }
    {
        std::ofstream(root + "/seven.txt", std::ios::binary) << "one\r\ntwo\r\n";
        std::string bytes;
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
        std::ofstream(root + "/bytes.raw", std::ios::binary) << bytes;
        for (const char* name : {"beta", "Alpha", "with space", "alpha2", "Gamma"})
            std::ofstream(root + "/list/" + name) << name;
    }
    Loaded text = load(a + "/web/seven.txt");
    EXPECT_EQ(text.result, LOAD_DONE);
    EXPECT_EQ(text.data, "one\ntwo\n");
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (int i = 0; i < 2; ++i) {
        Loaded binary = load(a + "/web/bytes.raw");
        EXPECT_EQ(binary.result, LOAD_DONE);
        EXPECT_EQ(binary.data, all);
    }
    EXPECT_EQ(load(a + "/web/seven.txt").data, "one\ntwo\n");

    Loaded listing = load(a + "/web/list");
    EXPECT_EQ(listing.result, LOAD_DONE);
    EXPECT_EQ(after(listing.data, "<DIR>"),
              "<DIR>\n<LI>\n<A HREF=\"list/Alpha\">\nAlpha</A>\n<LI>\n<A HREF=\"list/alpha2\">\nalpha2</A>\n"
              "<LI>\n<A HREF=\"list/beta\">\nbeta</A>\n<LI>\n<A HREF=\"list/Gamma\">\nGamma</A>\n"
              "<LI>\n<A HREF=\"list/with%20space\">\nwith space</A>\n</DIR>\n\n");

    gRedirectAddress[0] = '\0';
    EXPECT_EQ(load(a + "/web/list/").result, LOAD_MOVED);
    EXPECT_EQ(std::string(gRedirectAddress), a + "/web/list");
    Loaded top = load(a + "/");
    EXPECT_EQ(top.result, LOAD_DONE);
    EXPECT_NE(top.data.find("<H1>\nWelcome</H1>"), std::string::npos) << top.data;
    EXPECT_NE(top.data.find("<A HREF=\"/web\">\nweb</A>"), std::string::npos) << top.data;
    EXPECT_EQ(cached(), 1);

    // TYPE went out only when the type changed: binary, then text again.
    std::ifstream log(dir + "/vsftpd.log", std::ios::binary);
    log.seekg(logStart);
    std::vector<std::string> types;
    for (std::string line; std::getline(log, line);) {
        size_t at = line.find("\"TYPE ");
        if (at != std::string::npos) types.push_back(line.substr(at + 1, 6));
    }
    EXPECT_EQ(types, (std::vector<std::string>{"TYPE I", "TYPE A"}));
}

TEST_F(FtpTest, PyftpdlibCache) {
    ServerFixture a("TARNWELL_SERVER_WEBFTP_A"), b("TARNWELL_SERVER_WEBFTP_B"), c("TARNWELL_SERVER_WEBFTP_C");
    for (const ServerFixture* server : {&a, &b, &c})
        ASSERT_NE(server->port, 0) << server->missing();
    const int ports[3] = {a.port, b.port, c.port};
    const std::string A = "ftp://tarn:pond@127.0.0.1:" + std::to_string(ports[0]);
    const std::string B = "ftp://127.0.0.2:" + std::to_string(ports[1]);
    const std::string C = "ftp://127.0.0.3:" + std::to_string(ports[2]);

    ASSERT_EQ(load(A + "/").result, LOAD_DONE);
    int first = gFTPCurrent ? gFTPCurrent->handle : -1;
    ASSERT_EQ(load(A + "/").result, LOAD_DONE);
    EXPECT_EQ(cached(), 1);
    EXPECT_EQ(gFTPCurrent ? gFTPCurrent->handle : -2, first);

    // A, B, A: A's commands go on A's connection.
    ASSERT_EQ(load(B + "/").result, LOAD_DONE);
    ASSERT_EQ(load(A + "/").result, LOAD_DONE);
    EXPECT_EQ(gFTPCurrent ? gFTPCurrent->handle : -2, first);
    EXPECT_EQ(cached(), 2);

    // A third server closes the oldest of three.
    ASSERT_EQ(load(C + "/").result, LOAD_DONE);
    EXPECT_EQ(cached(), 2);
    for (HTFTPConnection* c = gFTPConnections; c; c = c->next) EXPECT_NE(c->handle, first);

    // Another user or password is another login, not the cached one.
    EXPECT_EQ(load("ftp://tarn:wrong@127.0.0.1:" + std::to_string(ports[0]) + "/").result, -1);
    EXPECT_EQ(load("ftp://tarn:pond@127.0.0.3:" + std::to_string(ports[2]) + "/").result, -1);
    EXPECT_EQ(load(C + "/").result, LOAD_DONE);
}

}  // namespace
