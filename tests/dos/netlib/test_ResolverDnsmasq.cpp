// The resolver against dnsmasq on port 53 of the fixture's address (resolv. names it), over
// the real kernel: the search list, aliases, a truncated answer fetched again over TCP,
// reverse lookups and the hosts file behind a name the server does not know.
#include "dos/netlib/Etc.h"
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Resolver.h"
#include "dos/netlib/Socket.h"

#include "tests/support/ServerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// An h_addr_list entry is a bare char pointer to four bytes in network order, so memcpy copies
// them out without assuming alignment. Returning std::string copies the text, so a later inet_ntoa
// call cannot change a result already held.
std::string dotted(const char* p)
{
    dosnet::in_addr a;
    std::memcpy(&a.s_addr, p, 4);
    return dosnet::inet_ntoa(a);
}

// A null list gives an empty vector, the same as a list that holds only its null terminator.
std::vector<std::string> list(char** l)
{
    std::vector<std::string> v;
    for (; l && *l; ++l)
        v.push_back(*l);
    return v;
}

class Dnsmasq : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no lookup runs
        // without a server.
        ASSERT_NE(server.port, 0) << server.missing();
        // The fixture's ETC with this run's name server.
        namespace fs = std::filesystem;
        fs::copy(TARNWELL_FIXTURES "/dos/netlib/dns/etc", "dnsmasq_etc",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The copy must come first, since this replaces its resolv file. The temporary stream
        // closes at the end of the statement, so the file is complete before anything reads it.
        std::ofstream("dnsmasq_etc/resolv") << "domain tarnwell.test\nnameserver " << server.host << "\n";
        setenv("ETC", fs::absolute("dnsmasq_etc").c_str(), 1);
        dosnet::etc_path_reset();
        // With RES_INIT cleared the resolver counts as uninitialised and reads its configuration
        // again. Otherwise settings loaded by an earlier test in the same process could stay in
        // force.
        dosnet::resolver.options &= ~dosnet::RES_INIT;
        ASSERT_EQ(dosnet::tcp_init(), 0);
    }

    ServerFixture server{"TARNWELL_SERVER_DNS_DNSMASQ"};
};

TEST_F(Dnsmasq, NamesThroughTheSearchList)
{
    // Aliases are compared in order: "chain" leads to alias, which leads to www, so both names
    // passed on the way are listed and www is h_name. The trailing dot in the third row marks a
    // name that is already complete.
    struct Row {
        const char* asked;
        const char* name;
        const char* address;
        std::vector<std::string> aliases;
    } rows[] = {
        {"www", "www.tarnwell.test", "127.0.0.1", {}},
        {"deep.sub", "deep.sub.tarnwell.test", "127.0.0.6", {}},
        {"www.tarnwell.test.", "www.tarnwell.test", "127.0.0.1", {}},
        {"alias", "www.tarnwell.test", "127.0.0.1", {"alias.tarnwell.test"}},
        {"chain", "www.tarnwell.test", "127.0.0.1", {"chain.tarnwell.test", "alias.tarnwell.test"}},
        {"fallback", "fallback.tarnwell.test", "127.0.0.9", {"fallback"}},   // NXDOMAIN: the hosts file
    };
    for (const Row& r : rows) {
        dosnet::hostent* e = dosnet::gethostbyname(r.asked);
        ASSERT_NE(e, nullptr) << r.asked;
        EXPECT_STREQ(e->h_name, r.name) << r.asked;
        EXPECT_EQ(dotted(e->h_addr_list[0]), r.address) << r.asked;
        EXPECT_EQ(list(e->h_aliases), r.aliases) << r.asked;
    }
    uint8_t answer[1024];
    // res_query puts the question to the name server alone, so it fails for the very name that
    // gethostbyname has just found in the hosts file.
    EXPECT_EQ(dosnet::res_query("fallback.tarnwell.test", 1, 1, answer, sizeof answer), -1);
    EXPECT_EQ(dosnet::h_errno, dosnet::HOST_NOT_FOUND);
    EXPECT_EQ(dosnet::gethostbyname("nowhere"), nullptr);
}

TEST_F(Dnsmasq, FortyAddressesComeOverTcp)
{
    uint8_t answer[1024];
    int n = dosnet::res_query("many.tarnwell.test", 1, 1, answer, sizeof answer);
    EXPECT_GT(n, 512) << "the UDP answer was truncated; this one came over TCP";
    dosnet::hostent* e = dosnet::gethostbyname("many");
    ASSERT_NE(e, nullptr);
    std::vector<std::string> addresses;
    for (char** a = e->h_addr_list; *a; ++a)
        addresses.push_back(dotted(*a));
    // The count is exact, so a change in how many addresses a hostent can hold shows up here,
    // whether it grows or shrinks.
    EXPECT_EQ(addresses.size(), 34u) << "what fits of forty";
    std::set<std::string> distinct(addresses.begin(), addresses.end());
    EXPECT_EQ(distinct.size(), addresses.size());
    for (const std::string& a : addresses)
        EXPECT_EQ(a.rfind("10.0.1.", 0), 0u) << a;
}

TEST_F(Dnsmasq, ReverseLookups)
{
    struct Row {
        const char* address;
        const char* name;
    } rows[] = {{"127.0.0.5", "five.tarnwell.test"}, {"127.0.0.1", "www.tarnwell.test"}, {"127.0.0.6", "deep.sub.tarnwell.test"}};
    for (const Row& r : rows) {
        uint32_t a = dosnet::inet_addr(r.address);
        dosnet::hostent* e = dosnet::gethostbyaddr(&a, 4, dosnet::AF_INET);
        ASSERT_NE(e, nullptr) << r.address;
        EXPECT_STREQ(e->h_name, r.name) << r.address;
        EXPECT_EQ(dotted(e->h_addr_list[0]), r.address);
    }
    // This is the address the fallback name had in the forward test.
    uint32_t unknown = dosnet::inet_addr("127.0.0.9");
    dosnet::hostent* e = dosnet::gethostbyaddr(&unknown, 4, dosnet::AF_INET);
    ASSERT_NE(e, nullptr) << "the hosts file answers";
    EXPECT_STREQ(e->h_name, "fallback.tarnwell.test");
}

}  // namespace
