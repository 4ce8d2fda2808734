// Seeded random host texts mutated from hard cases: the address parser must stay clean
// under the sanitizers, never look up a dotted address, and keep ports in 1-65535.
#include "generic/shared/HTTCP.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "generic/shared/WSPlatform.h"
#include "tests/support/TextMutator.h"

namespace {

// The fuzz loop hands mutated host texts to HTTCP_parseAddress while fake_lookup stands in for
// gethostbyname and counts its calls here. A round passes when the result is 0 or -1, a changed
// port is not 0, and a host that WS_inet_addr accepts as dotted leaves the counter as it was. The
// provider is loaded before its table is copied, and the replacement table is withdrawn before
// unloading.
int gLookups = 0;

WSHostEnt* fake_lookup(const char* name) {
    ++gLookups;
    // The returned entry points at these statics, so they must outlive the call; each successful
    // lookup overwrites the last.
    static uint32_t address;
    static char* list[2];
    static WSHostEnt entry;
    if (!name || name[0] == 'x') return nullptr;   // names starting with x do not resolve
    address = 0x0100007fu;
    list[0] = reinterpret_cast<char*>(&address);
    list[1] = nullptr;
    entry = WSHostEnt{const_cast<char*>("fake"), nullptr, WS_AF_INET, 4, list};
    return &entry;
}

const char* const kSeeds[] = {
    "host", "host:80", "10.0.0.1:8080", "9lives.test", ":", ":80", "host:", "host:99999", "host:0",
    "1.2.3.4", "256.1.1.1", "h:65535", "h:65536", "x.invalid", "a:b:c", "0x7f.1", "",
};

TextMutation Mutation() {
    TextMutation how;
    how.pieces = {":", ".", "9", "0", ":8080", "\x80", " ", "\r\n", "x"};
    how.maxEdits = 5;
    how.maxErase = 4;
    how.maxRun = 300;
    return how;
}

std::string Mutate(std::mt19937& rng, const std::string& text) {
    static const TextMutation how = Mutation();
    return MutateText(rng, text, how);
}

TEST(FuzzHTTCP, RandomHostTexts) {
    WebLib_ResetForTests();
    WS_load(1);
    // The bound table with the lookups counted.
    WSApi fake = *WSPlatform_api();
    fake.gethostbyname = fake_lookup;
    WS_setApiForTests(&fake);
    std::mt19937 rng(20240612u);
    const size_t seeds = sizeof kSeeds / sizeof kSeeds[0];
    for (int round = 0; round < 5000; ++round) {
        std::string text = Mutate(rng, kSeeds[rng() % seeds]);
        WSSockAddrIn address = {};
        // A port that still holds 0xABCD after the call counts as untouched, which skips the zero
        // check below.
        address.port = 0xABCD;
        int before = gLookups;
        int result = HTTCP_parseAddress(&address, text.c_str());
        ASSERT_TRUE(result == 0 || result == -1) << text;
        if (address.port != 0xABCD) ASSERT_NE(address.port, 0) << text;
        std::string host = text.substr(0, text.find(':'));
        if (!host.empty() && host[0] >= '0' && host[0] <= '9' && WS_inet_addr(host.c_str()) != 0xffffffffu)
            ASSERT_EQ(gLookups, before) << text;
        if (round % 500 == 0) HTTCP_clearHostCache();
    }
    WS_setApiForTests(nullptr);
    WS_unload();
    WebLib_ResetForTests();
}

}  // namespace
