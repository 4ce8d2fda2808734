// DNS messages: name compression and expansion with pointers, escapes, label limits,
// loops and small outputs; the query bytes; the answer checks; the bounded print.
#include "dos/netlib/DnsMessage.h"
#include "dos/netlib/Resolver.h"
#include "dos/netlib/Vsprintf.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the DNS message functions and the bounded print against exact expected bytes and return
// values. Most tests walk a table of rows through one function; byte results are turned into hex
// text first, so that a mismatch can be read directly. Two tests depend on the order of their
// steps: the compression test lets later names point into earlier ones in the same message, and
// the query test uses the global resolver state, whose id moves on with each query built.
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Two digits and the terminator fit in the four characters of b for each byte.
std::string hex(const uint8_t* p, int n)
{
    std::string s;
    char b[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

TEST(DnsMessage, CompressionTable)
{
    struct Row {
        const char* name;
        int size;
        const char* hex;   // null: fails
    } rows[] = {
        {"www.tarnwell.test", 64, "03777777087461726e77656c6c047465737400"},
        {"www.tarnwell.test.", 64, "03777777087461726e77656c6c047465737400"},
        {".", 64, "00"},
        {"", 64, "00"},
        {"a\\.b.c", 64, "03612e620163" "00"},
        {"a..b", 64, nullptr},
        {"www.tarnwell.test", 19, "03777777087461726e77656c6c047465737400"},
        {"www.tarnwell.test", 18, nullptr},
        {"www.tarnwell.test", 5, nullptr},
    };
    for (const Row& r : rows) {
        uint8_t out[128];
        // With null tables there is nothing to point at, so names are written out in full.
        int n = dosnet::dn_comp(r.name, out, r.size, nullptr, nullptr);
        if (!r.hex) {
            EXPECT_EQ(n, -1) << r.name << " size " << r.size;
            continue;
        }
        ASSERT_GT(n, 0) << r.name;
        EXPECT_EQ(hex(out, n), r.hex) << r.name;
    }
    uint8_t out[128];
    // The length byte keeps its top two bits for pointers, which leaves 63 as the longest label.
    // The first name takes 1 + 63 + 1 + 1 + 1 = 67 bytes.
    std::string name63 = std::string(63, 'x') + ".y", name64 = std::string(64, 'x') + ".y";
    EXPECT_EQ(dosnet::dn_comp(name63.c_str(), out, sizeof out, nullptr, nullptr), 67) << "63 characters is a label";
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(dosnet::dn_comp(name64.c_str(), out, sizeof out, nullptr, nullptr), -1) << "64 characters is not";
}

TEST(DnsMessage, CompressionPointsAtEarlierNames)
{
    uint8_t message[128] = {0};
    // The first slot holds the start of the message, from which offsets are measured, and a null
    // ends the list. dn_comp adds the names it writes, so all calls here must share this table.
    const uint8_t* table[10] = {message, nullptr};
    // Names start behind the 12-byte header.
    uint8_t* cp = message + 12;
    int n = dosnet::dn_comp("www.tarnwell.test", cp, 100, table, table + 10);
    ASSERT_EQ(n, 19);
    cp += n;
    n = dosnet::dn_comp("ftp.tarnwell.test", cp, 100, table, table + 10);
    // The first name starts at 12 and its www label takes 4 bytes, so tarnwell.test is at 16, or
    // 0x10; with the two pointer bits set that becomes c010.
    EXPECT_EQ(hex(cp, n), "03667470c010") << "tarnwell.test at offset 16";
    cp += n;
    n = dosnet::dn_comp("TARNWELL.test", cp, 100, table, table + 10);
    // The capitals keep this from matching the name at 16, so the label is written again and only
    // test is shared, at 16 + 9 = 25, or 0x19.
    EXPECT_EQ(hex(cp, n), "085441524e57454c4cc019") << "exact bytes only: test at 25";
    EXPECT_EQ(dosnet::dname_find("tarnwell.test", message, table, table + 10), 16);
    EXPECT_EQ(dosnet::dname_find("nowhere", message, table, table + 10), -1);
    // A failure drops the entries it made.
    auto entries = [&] {
        std::vector<const uint8_t*> list;
        for (const uint8_t** t = table + 1; *t; ++t)
            list.push_back(*t);
        return list;
    };
    std::vector<const uint8_t*> before = entries();
    // Three entries from the first name, one for the ftp name and one for the TARNWELL name; a
    // suffix replaced by a pointer adds none.
    EXPECT_EQ(before.size(), 5u);
    // The name needs 15 bytes. Six hold the first label but not the second, so the failure comes
    // after writing has begun.
    EXPECT_EQ(dosnet::dn_comp("new.name.here", cp, 6, table, table + 10), -1);
    EXPECT_EQ(entries(), before);
}

TEST(DnsMessage, ExpansionTable)
{
    // A message whose name at 12 is www.tarnwell.test; more names follow at 31.
    Bytes m(12, 0);
    Bytes www = {3, 'w', 'w', 'w', 8, 't', 'a', 'r', 'n', 'w', 'e', 'l', 'l', 4, 't', 'e', 's', 't', 0};
    m.insert(m.end(), www.begin(), www.end());
    struct Row {
        const char* what;
        Bytes name;
        int size;
        int result;
        const char* text;
    } rows[] = {
        {"pointer", {3, 'f', 't', 'p', 0xC0, 16}, 64, 6, "ftp.tarnwell.test"},
        {"pointer only", {0xC0, 12}, 64, 2, "www.tarnwell.test"},
        {"dot in a label", {3, 'a', '.', 'b', 0}, 64, 5, "a\\.b"},
        {"fits exactly", {0xC0, 12}, 18, 2, "www.tarnwell.test"},
        {"output too small", {0xC0, 12}, 17, -1, nullptr},
        {"loop", {0xC0, 31}, 64, -1, nullptr},
        {"pointer outside", {0xC0, 0xFF}, 64, -1, nullptr},
        {"label past the end", {9, 'a', 'b'}, 64, -1, nullptr},
        {"no end", {1, 'a'}, 64, -1, nullptr},
        {"label type 0x40", {0x40, 'a', 0}, 64, -1, nullptr},
        {"label type 0x80", {0x80, 'a', 0}, 64, -1, nullptr},
        {"pointer cut", {0xC0}, 64, -1, nullptr},
    };
    for (const Row& r : rows) {
        // Each row gets a fresh copy that ends with its own name, so the cut names run into the
        // real end of the message.
        Bytes msg = m;
        msg.insert(msg.end(), r.name.begin(), r.name.end());
        char out[128];
        int n = dosnet::dn_expand(msg.data(), msg.data() + msg.size(), msg.data() + 31, out, r.size);
        EXPECT_EQ(n, r.result) << r.what;
        // After a failure out may never have been written, so it is read only on success.
        if (r.text && n > 0)
            EXPECT_STREQ(out, r.text) << r.what;
    }
    // A pointer that points at itself, and two that point at each other.
    Bytes self = m;
    self.push_back(0xC0);
    self.push_back(31);
    char out[64];
    EXPECT_EQ(dosnet::dn_expand(self.data(), self.data() + self.size(), self.data() + 31, out, 64), -1);
    Bytes pair(16, 0);
    // The name at 12 points to 14 and the one at 14 back to 12. Neither points at itself, so a
    // check for that alone would not end this loop.
    pair[12] = 0xC0, pair[13] = 14, pair[14] = 0xC0, pair[15] = 12;
    EXPECT_EQ(dosnet::dn_expand(pair.data(), pair.data() + pair.size(), pair.data() + 12, out, 64), -1);
}

TEST(DnsMessage, SkipName)
{
    // The count ends with the closing zero or with the pointer's second byte, and the 9s after it
    // are left out. A pointer is not followed: the one in the second row names offset 12 of a
    // 7-byte array and still gives 6.
    struct Row {
        Bytes name;
        int result;
    } rows[] = {
        {{3, 'w', 'w', 'w', 0, 9, 9}, 5},
        {{3, 'w', 'w', 'w', 0xC0, 12, 9}, 6},
        {{0}, 1},
        {{0x40, 0}, -1},
        {{9, 'a'}, -1},
        {{3, 'a', 'b', 'c'}, -1},
        {{0xC0}, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dosnet::dn_skipname(r.name.data(), r.name.data() + r.name.size()), r.result) << hex(r.name.data(), (int)r.name.size());
}

TEST(DnsMessage, QueryBytes)
{
    // The id is raised before use, so the first query carries 0x1234.
    dosnet::resolver.id = 0x1233;
    dosnet::resolver.options = dosnet::RES_RECURSE | dosnet::RES_DEFNAMES | dosnet::RES_DNSRCH | dosnet::RES_INIT;
    uint8_t q[512];
    int n = dosnet::res_mkquery(0, "www.tarnwell.test", 1, 1, nullptr, 0, nullptr, q, sizeof q);
    EXPECT_EQ(hex(q, n), "123401000001000000000000" "03777777087461726e77656c6c047465737400" "00010001");
    // The arguments give class before type, while the message holds type before class: 1, 12
    // becomes 000c 0001.
    n = dosnet::res_mkquery(0, "1.0.0.127.in-addr.arpa", 1, 12, nullptr, 0, nullptr, q, sizeof q);
    EXPECT_EQ(hex(q, 12), "123501000001000000000000");
    EXPECT_EQ(hex(q + n - 4, 4), "000c0001");
    dosnet::resolver.options |= dosnet::RES_PRIMARY;
    dosnet::resolver.options &= ~dosnet::RES_RECURSE;
    uint8_t data[4] = {127, 0, 0, 1};
    n = dosnet::res_mkquery(1, nullptr, 1, 1, data, 4, nullptr, q, sizeof q);
    // Opcode 1 sits three bits up in the flags, giving 08, and opcode 2 below gives 10; the
    // recursion bit is gone with RES_RECURSE. The question count is 0 and the answer count 1: an
    // empty name, type, class, four bytes of lifetime, the length and the address.
    EXPECT_EQ(hex(q, n), "123608400000000100000000" "00" "00010001" "00000000" "0004" "7f000001") << "an inverse query";
    n = dosnet::res_mkquery(2, nullptr, 1, 1, nullptr, 0, nullptr, q, sizeof q);
    EXPECT_EQ(hex(q, n), "123710400000000000000000") << "another opcode: the header alone";
    // One byte less than the header.
    EXPECT_EQ(dosnet::res_mkquery(0, "x", 1, 1, nullptr, 0, nullptr, q, 11), -1);
    EXPECT_EQ(dosnet::res_mkquery(0, "x", 1, 1, nullptr, 0, nullptr, nullptr, 512), -1);
    EXPECT_EQ(dosnet::res_mkquery(0, "www", 1, 1, nullptr, 0, nullptr, q, 20), -1) << "16 + 5 bytes needed";
    EXPECT_EQ(dosnet::res_mkquery(0, "www", 1, 1, nullptr, 0, nullptr, q, 21), 21);
    // The inverse query needs 12 + 1 + 2 + 2 + 4 + 2 + 4 = 27 bytes.
    EXPECT_EQ(dosnet::res_mkquery(1, nullptr, 1, 1, data, 4, nullptr, q, 26), -1);
    // The state is global, so the changed id and options would otherwise reach later tests.
    dosnet::resolver = dosnet::resolver_state();
}

TEST(DnsMessage, AnAnswerMustRepeatTheQuestion)
{
    uint8_t q[64];
    int n = dosnet::dns_build_query(0x4242, true, false, 0, "www.tarnwell.test", 1, 1, nullptr, 0, q, sizeof q);
    Bytes answer(q, q + n);
    // The QR bit alone turns the query into an acceptable answer; every row below then spoils one
    // byte of it.
    answer[2] |= dosnet::DNS_QR;
    EXPECT_TRUE(dosnet::dns_answer_matches(q, n, answer.data(), (int)answer.size()));
    Bytes upper = answer;
    // Offset 12 is the label's length and 13 its first letter.
    upper[13] = 'W';
    EXPECT_TRUE(dosnet::dns_answer_matches(q, n, upper.data(), (int)upper.size())) << "names regardless of case";
    struct Row {
        const char* what;
        size_t at;
        uint8_t value;
    } rows[] = {{"another id", 1, 0x43}, {"no QR", 2, 0x01}, {"another name", 14, 'x'},
                {"another type", (size_t)n - 3, 5}, {"two questions", 5, 2}};
    for (const Row& r : rows) {
        Bytes b = answer;
        b[r.at] = r.value;
        EXPECT_FALSE(dosnet::dns_answer_matches(q, n, b.data(), (int)b.size())) << r.what;
    }
    EXPECT_FALSE(dosnet::dns_answer_matches(q, n, answer.data(), n - 1)) << "cut";
    EXPECT_FALSE(dosnet::dns_answer_matches(q, n, answer.data(), 11));
}

// dosnet::vsprintf takes a va_list, so this wrapper lets a test pass plain arguments.
int format(char* buffer, size_t size, const char* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    int n = dosnet::vsprintf(buffer, size, fmt, a);
    va_end(a);
    return n;
}

TEST(DnsMessage, BoundedPrint)
{
    // The text has 22 characters. Size 23 also holds the terminator; size 22 holds the text
    // without one and still counts as success; a smaller size gives the needed length negated and
    // keeps what fits.
    struct Row {
        size_t size;
        int result;
        const char* text;   // what the buffer holds, up to the result's length or the size
        bool terminated;
    } rows[] = {
        {64, 22, "5.0.0.127.in-addr.arpa", true},
        {23, 22, "5.0.0.127.in-addr.arpa", true},
        {22, 22, "5.0.0.127.in-addr.arpa", false},
        {10, -22, "5.0.0.127.", false},
        {0, -22, "", false},
    };
    for (const Row& r : rows) {
        char buffer[64];
        // The filler shows where writing stopped: with size 10, buffer[10] must still be '#'.
        std::memset(buffer, '#', sizeof buffer);
        int n = format(buffer, r.size, "%u.%u.%u.%u.in-addr.arpa", 5u, 0u, 0u, 127u);
        EXPECT_EQ(n, r.result) << r.size;
        size_t shown = std::strlen(r.text);
        EXPECT_EQ(std::string(buffer, shown), r.text) << r.size;
        EXPECT_EQ(buffer[shown], r.terminated ? '\0' : '#') << r.size;
    }
    char buffer[600];
    std::string name(300, 'n'), domain(300, 'd');
    // The precision cuts each 300-character name to 256, so the result is 256 + 1 + 256 = 513.
    int n = dosnet::res_sprintf(buffer, "%.*s.%.*s", 256, name.c_str(), 256, domain.c_str());
    EXPECT_EQ(n, 513);
    EXPECT_EQ(std::string(buffer), std::string(256, 'n') + "." + std::string(256, 'd'));
}

}  // namespace
