// qsprintf: quoting where a field needs it, cut output with the full length returned,
// numbers, and the reports of malformed formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archie/lib/pfs/pf_qs.h"
#include "PfsTestSupport.h"

namespace {
// Formats into local buffers and compares the text and, where it matters, the returned length. The
// helper covers formats with one string argument and returns a copy that outlives its buffer;
// tests that need the buffer size or the length call qsprintf directly. Quoting opens at the first
// character that needs it and closes before unquoted output or at the end.
std::string fmt1(const char* format, const char* s) {
    char buf[256];
    qsprintf(buf, sizeof buf, format, s);
    return buf;
}
}  // namespace

TEST(vqsprint, QuotesWhereTheFieldNeedsIt) {
    // In "it's" the quote character opens the quoting and is then doubled: it, ', '', s, ' makes
    // it'''s'. An empty argument still gives '', or the field would vanish from the line.
    struct Row {
        const char* format;
        const char* arg;
        const char* expect;
    } rows[] = {
        {"%'s", "ARCHIE/MATCH(1,2)/x", "ARCHIE'/MATCH(1,2)/x'"},
        {"%'s", "", "''"},
        {"%'s", "plain", "plain"},
        {"%'s", "it's", "it'''s'"},
        {"%'s", "a b", "a' b'"},
        {"%'s", "x+y,z", "x'+y,z'"},
        {"[%'s]", "a b", "[a' b']"},
        {"%s", "a b", "a b"},
        {"%s", nullptr, "(NULL POINTER)"},
        {"%'s end", "a/b", "a'/b' end"},  // the literal closes the quote first
    };
    for (const Row& r : rows) EXPECT_EQ(fmt1(r.format, r.arg), r.expect) << r.format << " of " << (r.arg ? r.arg : "(null)");
}

TEST(vqsprint, QuotedTextStaysOpenOverQuotedConversions) {
    char buf[64];
    // The c needs no quoting but is written inside the quotes still open from the first field. In
    // the second call the plain %s closes them first.
    qsprintf(buf, sizeof buf, "%'s%'s", "a b", "c");
    EXPECT_STREQ(buf, "a' bc'");
    qsprintf(buf, sizeof buf, "%'s%s", "a b", "c");
    EXPECT_STREQ(buf, "a' b'c");
}

TEST(vqsprint, CutOutputStillCountsTheWhole) {
    char buf[10];
    // Filled with x so that the terminator found later must have come from the call.
    std::memset(buf, 'x', sizeof buf);
    int n = qsprintf(buf, sizeof buf, "%s", "abcdefghijklmnopqrst");
    // The length counts the terminator: 20 letters and 1, although just nine letters fit in the
    // buffer.
    EXPECT_EQ(n, 21);
    EXPECT_STREQ(buf, "abcdefghi");
    char one[1] = {'x'};
    EXPECT_EQ(qsprintf(one, 1, "abc"), 4);
    EXPECT_EQ(one[0], '\0');
}

TEST(vqsprint, Numbers) {
    char buf[64];
    // Plain %d takes its argument as a 16-bit value, so 40000 prints as 40000 - 65536 = -25536;
    // the l modifier keeps 70000 whole.
    qsprintf(buf, sizeof buf, "%d %d %ld %x %X %lx %c", -5, 40000, 70000L, 0xbeef, 0xbeef, 0x12345678L, 'Q');
    EXPECT_STREQ(buf, "-5 -25536 70000 beef BEEF 12345678 Q");
    qsprintf(buf, sizeof buf, "100%%");
    EXPECT_STREQ(buf, "100%");
}

TEST(vqsprint, MalformedFormatsAreReportedAndPassedOver) {
    HookRecorder hooks;
    char buf[64];
    qsprintf(buf, sizeof buf, "a%qb");
    EXPECT_STREQ(buf, "ab");
    // The output of this call and the next two is not compared; they are here for their reports.
    qsprintf(buf, sizeof buf, "%''s", "x");
    qsprintf(buf, sizeof buf, "%lld", 1L);
    qsprintf(buf, sizeof buf, "%'%");
    // A lone % at the end of the format is dropped and the text before it is kept.
    qsprintf(buf, sizeof buf, "tail%");
    EXPECT_STREQ(buf, "tail");
    EXPECT_TRUE(hooks.saw("qsprintf: unrecognized format directive"));
    EXPECT_TRUE(hooks.saw("qsprintf: two ' modifiers in a row"));
    EXPECT_TRUE(hooks.saw("qsprintf: two l modifiers in a row"));
    EXPECT_TRUE(hooks.saw("qsprintf: ' modifier does not apply to %"));
    for (auto& r : hooks.reports) EXPECT_EQ(r.file, "lib\\pfs\\vqsprint");
}
