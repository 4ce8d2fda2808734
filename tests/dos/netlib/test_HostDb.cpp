// Hosts, services and protocols from the ETC files; these folders configure no DNS,
// so every name goes to the hosts file.
#include "dos/netlib/Etc.h"
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Resolver.h"
#include "dos/netlib/Socket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Points the library at a fixture folder and checks what the host, service and protocol lookups
// make of its files. The library remembers the path it worked out from ETC, so useEtc must drop
// that memory as well as set the variable; otherwise a test would go on reading the folder of the
// one before. In the tables a null or negative expectation marks a name that must not be found,
// and the enumeration loops run until the library returns null.
void useEtc(const char* folder)
{
    setenv("ETC", (std::string(TARNWELL_FIXTURES) + "/dos/netlib/" + folder).c_str(), 1);
    dosnet::etc_path_reset();
}

// The list entries are raw address bytes in network order, so they are copied rather than read
// through a cast pointer.
std::string dotted(const dosnet::hostent* e, int i = 0)
{
    dosnet::in_addr a;
    std::memcpy(&a.s_addr, e->h_addr_list[i], 4);
    return dosnet::inet_ntoa(a);
}

// Lists end with a null entry; a null list counts as empty.
int count(char** list)
{
    int n = 0;
    while (list && list[n])
        ++n;
    return n;
}

TEST(HostDb, EtcPathJoinsTheDirectoryOnce)
{
    // The directory already ends in a backslash and the name begins with one, but the joined path
    // has only one there.
    setenv("ETC", "C:\\NET\\", 1);
    dosnet::etc_path_reset();
    EXPECT_STREQ(dosnet::etc_path("\\hosts."), "C:\\NET\\hosts.");
    // There is no reset here, so the new value must be ignored.
    setenv("ETC", "elsewhere", 1);
    EXPECT_STREQ(dosnet::etc_path("\\protocol."), "C:\\NET\\protocol.") << "decided once for the run";
    unsetenv("ETC");
    dosnet::etc_path_reset();
    EXPECT_STREQ(dosnet::etc_path("\\resolv."), "\\etc\\resolv.");
    // The path must come back whole, not cut to a fixed length.
    std::string longEtc(300, 'e');
    setenv("ETC", longEtc.c_str(), 1);
    dosnet::etc_path_reset();
    EXPECT_EQ(std::string(dosnet::etc_path("\\hosts.")), longEtc + "\\hosts.");
}

TEST(HostDb, NumericNamesNeedNoFile)
{
    useEtc("missing");
    struct Row { const char* name; const char* dotted; int error; } rows[] = {
        {"10.1.2.3", "10.1.2.3", 0},
        {"127.1", "127.0.0.1", 0},
        {"255.255.255.255", nullptr, dosnet::HOST_NOT_FOUND},
        {"1.2.3.4.5", nullptr, dosnet::HOST_NOT_FOUND},
        {"10.1.2.3.", nullptr, dosnet::TRY_AGAIN},   // a trailing dot asks DNS, which is not configured
        {"", nullptr, dosnet::HOST_NOT_FOUND},
    };
    for (const Row& r : rows) {
        // Cleared so that a row cannot pass on the error left by the previous one.
        dosnet::h_errno = 0;
        dosnet::hostent* e = dosnet::gethostbyname(r.name);
        if (!r.dotted) {
            EXPECT_EQ(e, nullptr) << r.name;
            EXPECT_EQ(dosnet::h_errno, r.error) << r.name;
            continue;
        }
        ASSERT_NE(e, nullptr) << r.name;
        // EXPECT_EQ compares the pointers here, so h_name is the argument itself and is valid only
        // as long as that text is.
        EXPECT_EQ(e->h_name, r.name) << "the caller's own text";
        EXPECT_EQ(dotted(e), r.dotted);
        EXPECT_EQ(e->h_addrtype, 2);
        EXPECT_EQ(e->h_length, 4);
        EXPECT_EQ(count(e->h_aliases), 0);
        EXPECT_EQ(count(e->h_addr_list), 1);
    }
    EXPECT_EQ(dosnet::gethostbyname(nullptr), nullptr);
    EXPECT_EQ(dosnet::gethostbyname("localhost"), nullptr) << "no hosts file";
}

TEST(HostDb, TheHostsFileIsSearchedRegardlessOfCase)
{
    useEtc("etc");
    struct Row { const char* name; const char* official; const char* dotted; int aliases; } rows[] = {
        {"mixedcase.example.org", "MixedCase.Example.ORG", "10.0.0.5", 2},
        {"Mixed", "MixedCase.Example.ORG", "10.0.0.5", 2},
        {"LOOPBACK", "localhost", "127.0.0.1", 1},
        {"badhost", "badhost", "255.255.255.255", 0},
        {"many", "many", "10.0.0.7", 34},
        {"a34", "many", "10.0.0.7", 34},
        {"crlf", "crlf", "10.0.0.8", 0},
        {"lasthost", "lasthost", "10.0.0.10", 0},   // the last line has no line end
        {"longhost", nullptr, nullptr, 0},          // its line is over 511 characters
        {"tailhost", nullptr, nullptr, 0},          // and its tail is no line of its own
        {"a35", nullptr, nullptr, 0},
        {"justaname", nullptr, nullptr, 0},
        {"commented", nullptr, nullptr, 0},
    };
    for (const Row& r : rows) {
        dosnet::hostent* e = dosnet::gethostbyname(r.name);
        if (!r.official) {
            EXPECT_EQ(e, nullptr) << r.name;
            continue;
        }
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_STREQ(e->h_name, r.official) << r.name;
        EXPECT_EQ(dotted(e), r.dotted) << r.name;
        EXPECT_EQ(count(e->h_aliases), r.aliases) << r.name;
    }

    // The address is given as four bytes in network order. Any length but 4 and any family but 2
    // tried below is refused; with 16 a read would run past this array.
    const unsigned char five[4] = {10, 0, 0, 5};
    dosnet::hostent* e = dosnet::gethostbyaddr(five, 4, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->h_name, "MixedCase.Example.ORG");
    EXPECT_EQ(dosnet::gethostbyaddr(five, 16, 2), nullptr);
    EXPECT_EQ(dosnet::gethostbyaddr(five, 4, 3), nullptr);
    EXPECT_EQ(dosnet::gethostbyaddr(nullptr, 4, 2), nullptr);
    const unsigned char none[4] = {10, 9, 9, 9};
    EXPECT_EQ(dosnet::gethostbyaddr(none, 4, 2), nullptr);

    int entries = 0;
    dosnet::sethostent(0);
    while (dosnet::gethostent())
        ++entries;
    dosnet::endhostent();
    // These are the six hosts found in the table above: localhost, MixedCase, badhost, many, crlf
    // and lasthost. Lines that cannot be used are passed over without ending the loop.
    EXPECT_EQ(entries, 6);
}

TEST(HostDb, ServicesAndProtocols)
{
    useEtc("etc");
    // Ports are written in host order here and swapped for the comparison.
    struct Row { const char* name; const char* protocol; int port; const char* proto; } rows[] = {
        {"echo", "tcp", 7, "tcp"},
        {"echo", "udp", 7, "udp"},
        {"echo", "", 7, "tcp"},       // an empty protocol: the first of that name
        {"echo", nullptr, 7, "tcp"},
        {"comma", "tcp", 2121, "tcp"},
        {"alt-comma", "tcp", 2121, "tcp"},
        {"lastsvc", "tcp", 4444, "tcp"},
        {"ECHO", "tcp", -1, nullptr},  // services match exactly
        {"echo", "TCP", -1, nullptr},
        {"noslash", nullptr, -1, nullptr},
        {"", "tcp", -1, nullptr},
        {nullptr, "tcp", -1, nullptr},
    };
    for (const Row& r : rows) {
        dosnet::servent* s = dosnet::getservbyname(r.name, r.protocol);
        // A std::string cannot be made from a null pointer, so the label uses a substitute.
        std::string row = std::string(r.name ? r.name : "(null)") + "/" + (r.protocol ? r.protocol : "(null)");
        if (r.port < 0) {
            EXPECT_EQ(s, nullptr) << row;
            continue;
        }
        ASSERT_NE(s, nullptr) << row;
        // s_port is a signed 16-bit field, so the swapped port is cast the same way; without the
        // cast a value above 32767 would not compare equal.
        EXPECT_EQ(s->s_port, (int16_t)dosnet::htons((uint16_t)r.port)) << row;
        EXPECT_STREQ(s->s_proto, r.proto) << row;
    }
    // icmp and ICMP are both found while Icmp is not, so this lookup does not ignore case as the
    // hosts lookup does.
    struct Proto { const char* name; int number; } protos[] = {{"icmp", 1}, {"ICMP", 1}, {"last", 99}, {"LAST", 99},
                                                               {"lonely", -1}, {"Icmp", -1}};
    for (const Proto& p : protos) {
        dosnet::protoent* e = dosnet::getprotobyname(p.name);
        if (p.number < 0) {
            EXPECT_EQ(e, nullptr) << p.name;
            continue;
        }
        ASSERT_NE(e, nullptr) << p.name;
        EXPECT_EQ(e->p_proto, p.number) << p.name;
    }
}

TEST(HostDb, NetbaseFiles)
{
    useEtc("netbase");
    dosnet::servent* s = dosnet::getservbyname("ftp", "tcp");
    ASSERT_NE(s, nullptr);
    // Port 21 is stored as the bytes 00 15, which a little-endian machine reads as 0x1500.
    EXPECT_EQ(s->s_port, (int16_t)dosnet::htons(21)) << "network order";
    EXPECT_STREQ(s->s_name, "ftp");
    s = dosnet::getservbyname("domain", "udp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dosnet::ntohs((uint16_t)s->s_port), 53);
    dosnet::protoent* p = dosnet::getprotobyname("icmp");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->p_proto, 1);
    p = dosnet::getprotobyname("UDP");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->p_proto, 17);

    int services = 0;
    // Starts the enumeration at the top of the file after the lookups by name.
    dosnet::setservent(1);
    while (dosnet::getservent())
        ++services;
    dosnet::endservent();
    // Only lower bounds are checked, so the lists can gain entries without breaking the test.
    EXPECT_GT(services, 100);
    int protocols = 0;
    while (dosnet::getprotoent())
        ++protocols;
    dosnet::endprotoent();
    EXPECT_GT(protocols, 20);
}

}  // namespace
