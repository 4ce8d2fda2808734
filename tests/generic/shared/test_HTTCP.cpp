// The TCP routines over a fake WinSock table: host texts into addresses, the host cache
// (one lookup per name, the least recently used slot reused), the digit rule, errors.
#include "generic/shared/HTTCP.h"

#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "generic/shared/WSPlatform.h"

namespace {

std::vector<std::string> gLookups;
int gLastError = 0;
uint32_t gNow = 1000;

uint32_t fake_clock() { return gNow; }

// Every name resolves to 10.0.0.N, N its length, except those starting with "no".
WSHostEnt* fake_lookup(const char* name) {
    gLookups.push_back(name);
    static uint32_t address;
    static char* list[2];
    static WSHostEnt entry;
    if (strncmp(name, "no", 2) == 0) {
        gLastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    uint8_t bytes[4] = {10, 0, 0, static_cast<uint8_t>(strlen(name) & 0xff)};
    memcpy(&address, bytes, 4);
    list[0] = reinterpret_cast<char*>(&address);
    list[1] = nullptr;
    entry = WSHostEnt{const_cast<char*>(name), nullptr, WS_AF_INET, 4, list};
    return &entry;
}

int fake_last_error() { return gLastError; }

uint32_t ip(int a, int b, int c, int d) {
    uint8_t bytes[4] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                        static_cast<uint8_t>(d)};
    uint32_t v;
    memcpy(&v, bytes, 4);
    return v;
}

class TCPTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        WS_load(1);
        fake_ = *WSPlatform_api();
        fake_.gethostbyname = fake_lookup;
        fake_.WSAGetLastError = fake_last_error;
        WS_setApiForTests(&fake_);
        HTTCP_setClock(fake_clock);
        gLookups.clear();
        gLastError = 0;
        gNow = 1000;
    }
    void TearDown() override {
        WS_setApiForTests(nullptr);
        HTTCP_setClock(nullptr);
        WS_unload();
        WebLib_ResetForTests();
    }
    WSApi fake_;
};

TEST_F(TCPTest, HostTextsIntoAddresses) {
    const std::string long_host(300, 'h');
    const struct {
        std::string text;
        int result;
        uint32_t address;   // 0: unchanged
        int port;           // host order; 80 is the default put in first
        bool looked_up;
    } rows[] = {
        {"127.0.0.1", 0, ip(127, 0, 0, 1), 80, false},
        {"127.0.0.1:8080", 0, ip(127, 0, 0, 1), 8080, false},
        {"10.1.2.3:65535", 0, ip(10, 1, 2, 3), 65535, false},
        {"host.example", 0, ip(10, 0, 0, 12), 80, true},
        {"host.example:21", 0, ip(10, 0, 0, 12), 21, true},
        {"host:", 0, ip(10, 0, 0, 4), 80, true},
        {"host:http", 0, ip(10, 0, 0, 4), 80, true},
        {"host:80abc", 0, ip(10, 0, 0, 4), 80, true},
        {"9lives.test", 0, ip(10, 0, 0, 11), 80, true},
        {"nowhere.test", -1, 0, 80, true},
        {"host:99999", -1, 0, 80, false},
        {"host:0", -1, 0, 80, false},
        {"host:65536", -1, 0, 80, false},
        {"", -1, 0, 80, false},
        {":80", -1, 0, 80, false},
        {long_host, -1, 0, 80, false},
        {long_host.substr(0, 255), 0, ip(10, 0, 0, 255), 80, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 40));
        gLookups.clear();
        HTTCP_clearHostCache();
        WSSockAddrIn address = {};
        address.family = WS_AF_INET;
        address.port = WS_htons(80);
        EXPECT_EQ(HTTCP_parseAddress(&address, row.text.c_str()), row.result);
        EXPECT_EQ(address.address, row.address);
        EXPECT_EQ(WS_ntohs(address.port), row.port);
        EXPECT_EQ(gLookups.size(), row.looked_up ? 1u : 0u);
    }
    WSSockAddrIn address = {};
    EXPECT_EQ(HTTCP_parseAddress(&address, nullptr), -1);
    EXPECT_EQ(HTTCP_parseAddress(nullptr, "host"), -1);
}

TEST_F(TCPTest, CacheLooksEachNameUpOnceAndReusesTheOldestSlot) {
    const char* names[] = {"a1", "b22", "c333", "d4444", "e55555", "f666666"};
    for (const char* name : names) {
        ++gNow;
        EXPECT_NE(HTTCP_lookupHost(name), 0u) << name;
    }
    ASSERT_EQ(gLookups.size(), 6u);
    // Hits, in any case of letters, look nothing up and make a1 the most recent.
    ++gNow;
    EXPECT_EQ(HTTCP_lookupHost("A1"), ip(10, 0, 0, 2));
    EXPECT_EQ(HTTCP_lookupHost("c333"), ip(10, 0, 0, 4));
    EXPECT_EQ(gLookups.size(), 6u);
    // A seventh name takes b22's slot, the least recently used.
    ++gNow;
    EXPECT_EQ(HTTCP_lookupHost("g7"), ip(10, 0, 0, 2));
    EXPECT_EQ(gLookups.size(), 7u);
    HTTCP_lookupHost("a1");
    HTTCP_lookupHost("g7");
    EXPECT_EQ(gLookups.size(), 7u);
    HTTCP_lookupHost("b22");
    EXPECT_EQ(gLookups.back(), "b22");
    EXPECT_EQ(gLookups.size(), 8u);
    // b22 took d4444's slot; d4444 is looked up again.
    HTTCP_lookupHost("d4444");
    EXPECT_EQ(gLookups.size(), 9u);

    // Failures are not cached; names too long for a slot are looked up every time.
    gLookups.clear();
    EXPECT_EQ(HTTCP_lookupHost("nohost"), 0u);
    EXPECT_EQ(HTTCP_lookupHost("nohost"), 0u);
    std::string long_name(140, 'q');
    HTTCP_lookupHost(long_name.c_str());
    HTTCP_lookupHost(long_name.c_str());
    EXPECT_EQ(gLookups.size(), 4u);
    EXPECT_EQ(HTTCP_lookupHost(""), 0u);
    EXPECT_EQ(HTTCP_lookupHost(nullptr), 0u);
}

TEST_F(TCPTest, EqualTimesReuseTheLowestSlot) {
    // With the clock standing still every slot has the same time.
    const char* names[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};
    for (const char* name : names) HTTCP_lookupHost(name);
    ASSERT_EQ(gLookups.size(), 7u);
    gLookups.clear();
    HTTCP_lookupHost("s1");
    HTTCP_lookupHost("s6");
    EXPECT_TRUE(gLookups.empty());
    HTTCP_lookupHost("s0");
    EXPECT_EQ(gLookups.size(), 1u);
}

TEST_F(TCPTest, ErrorCodesAreMinusTheWinSockError) {
    gLastError = WSAECONNREFUSED;
    EXPECT_EQ(HTTCP_errorCode("connect"), -WSAECONNREFUSED);
    gLastError = 0;
    EXPECT_EQ(HTTCP_errorCode("connect"), -1);
    gLastError = -1;
    EXPECT_EQ(HTTCP_errorCode("send"), -1);
    EXPECT_STREQ(HTTCP_localHostName(), "localhost");
}

}  // namespace
