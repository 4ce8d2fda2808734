// qsscanf: quoted fields, bounded buffers, counted strings, sets, numbers, positions, and
// the round trip with qsprintf; string input and packet input read alike.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "archie/lib/pfs/pf_qs.h"
#include "PfsTestSupport.h"

// Runs format strings over short inputs and checks the returned count together with what was
// stored. The count covers stored fields and positions (%r, %R), while literals, %% and starred
// fields add nothing. A mismatch ends the scan with the count reached so far, -1 reports a number
// too large for its type and -2 a text too long for its ! bound. Tests share no state, but within
// a test the buffers keep earlier results, so the order of the checks matters.
TEST(vqscanf, QuotedFields) {
    char a[64] = "", b[64] = "";
    EXPECT_EQ(qsscanf("a'b c'd", "%'s", a), 1);
    EXPECT_STREQ(a, "ab cd");
    EXPECT_EQ(qsscanf("'' word", "%'s %s", a, b), 2);
    EXPECT_STREQ(a, "");
    EXPECT_STREQ(b, "word");
    EXPECT_EQ(qsscanf("'it''s' x", "%'s", a), 1);
    EXPECT_STREQ(a, "it's");
    EXPECT_EQ(qsscanf("'open", "%'s", a), 0);  // quote still open at the end
    EXPECT_EQ(qsscanf("a'b c'd", "%s", a), 1);  // without ' quotes are plain characters
    EXPECT_STREQ(a, "a'b");
}

TEST(vqscanf, BoundedBuffers) {
    // The bound counts the terminator, so 5 leaves room for four characters of "abcdefg". On
    // overflow ! fails the whole call with -2, $ ends the scan like a mismatch, and _ cuts the
    // field and reads on from "efg". A bound of 8 holds the seven characters exactly.
    struct Row {
        const char* format;
        int expect;
        // Null where the buffer is not compared. The $ row returns 1, for the number alone, and
        // still leaves "abcd" in the buffer.
        const char* stored;
        // Null where the scan ends before %r, so that rest is still null and must not be compared
        // as text.
        const char* left;
    } rows[] = {
        {"%d %!5s%r", -2, nullptr, nullptr},
        {"%d %$5s%r", 1, "abcd", nullptr},
        {"%d %_5s%r", 3, "abcd", "efg"},
        {"%d %!8s%r", 3, "abcdefg", ""},
    };
    for (const Row& r : rows) {
        short n = 0;
        char buf[16] = "";
        const char* rest = nullptr;
        EXPECT_EQ(qsscanf("7 abcdefg", r.format, &n, buf, &rest), r.expect) << r.format;
        if (r.stored) {
            EXPECT_STREQ(buf, r.stored) << r.format;
        }
        if (r.left) {
            EXPECT_STREQ(rest, r.left) << r.format;
        }
    }
    char buf[8];
    const char* rest = nullptr;
    // With !! the size comes from the argument after the buffer. "abcdefg" needs 8 bytes and gives
    // -2; "abcd" needs exactly 5 and fits.
    EXPECT_EQ(qsscanf("abcdefg", "%!!s%r", buf, 5, &rest), -2);
    EXPECT_EQ(qsscanf("abcd", "%!!s%r", buf, 5, &rest), 2);
    EXPECT_STREQ(buf, "abcd");
}

TEST(vqscanf, ModifierConflictsAreReported) {
    // Must be in place before the calls below, because it collects the reports they raise.
    HookRecorder hooks;
    char buf[8];
    qsscanf("x", "%!5_5s", buf);
    qsscanf("x", "%$5_5s", buf);
    qsscanf("x", "%$5!5s", buf);
    qsscanf("x", "%!!!s", buf, 5);
    // Starts null so that stcopy_free below gets a defined value whether or not the call stores a
    // string.
    char* counted = nullptr;
    qsscanf("x", "%&!5s", &counted, 5);
    qsscanf("x", "%q");
    qsscanf("x", "%[");
    EXPECT_TRUE(hooks.saw("qsscanf(): can't use ! and _ modifiers together"));
    EXPECT_TRUE(hooks.saw("qsscanf(): can't use $ and _ modifiers together"));
    EXPECT_TRUE(hooks.saw("qsscanf(): can't use $ and ! modifiers together"));
    EXPECT_TRUE(hooks.saw("qsscanf(): can't use > 2 bang  modifiers together."));
    EXPECT_TRUE(hooks.saw("malformed format string passed to qsscanf()"));
    EXPECT_TRUE(hooks.saw("improperly specified character set given as qsscanf() format"));
    EXPECT_FALSE(hooks.reports.empty());
    stcopy_free(counted);
}

TEST(vqscanf, Numbers) {
    short s = 0;
    long l = 0;
    EXPECT_EQ(qsscanf("32767", "%d", &s), 1);
    EXPECT_EQ(s, 32767);
    EXPECT_EQ(qsscanf("-32767", "%d", &s), 1);
    EXPECT_EQ(s, -32767);
    // One past the largest short, hence -1; the same digits fit the long read by %ld.
    EXPECT_EQ(qsscanf("32768", "%d", &s), -1);
    EXPECT_EQ(qsscanf("32768", "%ld", &l), 1);
    EXPECT_EQ(l, 32768);
    const char* rest = nullptr;
    // A _ without a number limits the digits to what the type can hold: 9999 is taken, as a fifth
    // digit could overflow a short, and the last 9 stays for %r.
    EXPECT_EQ(qsscanf("99999", "%_d%r", &s, &rest), 2);
    EXPECT_EQ(s, 9999);
    EXPECT_STREQ(rest, "9");
    short y, m, d;
    // The digits have no separators, so the widths alone split them into 1970, 01 and 02.
    EXPECT_EQ(qsscanf("19700102", "%4d%2d%2d", &y, &m, &d), 3);
    EXPECT_EQ(y * 10000 + m * 100 + d, 19700102);
    EXPECT_EQ(qsscanf("x", "%d", &s), 0);
}

TEST(vqscanf, Sets) {
    // Starts as "?" so that the empty string expected next proves that the field was written.
    char buf[16] = "?";
    // A set in parentheses may match nothing and still counts as stored, while the same set in
    // brackets needs at least one character.
    EXPECT_EQ(qsscanf("abc", "%(>)", buf), 1);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(qsscanf("abc", "%[>]", buf), 0);
    EXPECT_EQ(qsscanf(">>x", "%[>]", buf), 1);
    EXPECT_STREQ(buf, ">>");
    EXPECT_EQ(qsscanf("ab/cd", "%[^/]", buf), 1);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(qsscanf("]]x", "%[]]", buf), 1);  // the first character belongs to the set
    EXPECT_STREQ(buf, "]]");
    // The quoted space does not end the field and the quotes are dropped; the bare space before c
    // does end it.
    EXPECT_EQ(qsscanf("a' 'b c", "%'[^ ]", buf), 1);
    EXPECT_STREQ(buf, "a b");
}

TEST(vqscanf, PositionsAndLineEnds) {
    const char* a = nullptr;
    const char* b = nullptr;
    const char* text = "word \n\nnext";
    // %*s takes "word" unstored and uncounted, %R passes the space and the line feed at index 5,
    // and %r adds the second position. The pointers are compared as addresses.
    EXPECT_EQ(qsscanf(text, "%*s%R%r", &a, &b), 2);
    EXPECT_EQ(a, text + 6);  // one line feed only: the second stays
    EXPECT_EQ(qsscanf("word next", "%*s%R", &a), 0);
    EXPECT_EQ(qsscanf("  x", "%~%r", &a), 1);
    EXPECT_STREQ(a, "x");
    char rest[16];
    EXPECT_EQ(qsscanf("ab cd", "%*s %S", rest), 1);
    EXPECT_STREQ(rest, "cd");
    // Zeroed with one byte to spare, so "xy" is terminated for the comparison even if %2c stores
    // just the two characters.
    char c[3] = {0, 0, 0};
    EXPECT_EQ(qsscanf("xyz", "%2c", c), 1);
    EXPECT_STREQ(c, "xy");
    // Nothing is stored here, so a full match returns 0 just as the mismatch below does.
    EXPECT_EQ(qsscanf("50%", "50%%"), 0);
    EXPECT_EQ(qsscanf("abc", "abd"), 0);
    EXPECT_EQ(qsscanf("a b", "a%~b"), 0);
}

TEST(vqscanf, CountedStringsGrow) {
    // Null tells %& that there is no string to reuse yet; afterwards the same pointer is passed
    // back so its storage can be refilled or replaced.
    char* s = nullptr;
    EXPECT_EQ(qsscanf("'hello world'", "%'&s", &s), 1);
    EXPECT_STREQ(s, "hello world");
    // Eleven characters and the terminator.
    EXPECT_EQ(stsize(s), 12u);
    char* before = s;
    EXPECT_EQ(qsscanf("tiny", "%&s", &s), 1);
    EXPECT_EQ(s, before);  // fits: refilled in place
    EXPECT_STREQ(s, "tiny");
    // Far beyond the 12 bytes held so far, so the storage has to grow and s may move; from here on
    // before must not be used.
    std::string longer(5000, 'z');
    EXPECT_EQ(qsscanf(longer.c_str(), "%&s", &s), 1);
    EXPECT_EQ(std::string(s), longer);
    EXPECT_EQ(qsscanf("''", "%'&s", &s), 1);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(qsscanf("'open", "%'&s", &s), 0);
    stcopy_free(s);
}

TEST(vqscanf, PacketInputReadsAsOneText) {
    ardp_request* r = ardp_request_alloc();
    const char* parts[] = {"LINK 'a", "", " b' rest"};
    // The quote opens in the first packet and closes in the third, so the field has to continue
    // across the empty one.
    for (int i = 0; i < 3; ++i) {
        ardp_packet* p = ardp_packet_alloc();
        std::strcpy(p->text, parts[i]);
        pf_list_append(r->received, p);
    }
    pf_input in;
    in_init_packets(r, &in);
    char word[16], q[16];
    // For stream input %r stores a whole input position instead of a character pointer.
    pf_input after;
    EXPECT_EQ(qsscanf_stream(&in, "%s %'s%r", word, q, &after), 3);
    EXPECT_STREQ(word, "LINK");
    EXPECT_STREQ(q, "a b");
    // Offsets run on across packets: 7 characters of "LINK 'a", none from the empty packet, then 3
    // of " b'".
    EXPECT_EQ(after.offset, 10);
    EXPECT_EQ(in.offset, 0);  // the scan worked on a copy
    ardp_request_free(r);
}

// qsscanf("%'s") of qsprintf("%'s", x) gives x back, for awkward texts.
TEST(vqscanf, RoundTripsQsprint) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(20240517);
    // The quote stands here three times, which makes neighbouring quotes, the hardest case for
    // doubling, come up more often.
    const char alphabet[] = "ab '/+,\t\n\r\v\f''x";
    for (int i = 0; i < 2000; ++i) {
        std::string x;
        // Lengths run from 0 to 11; the empty text must come back too, by way of ''.
        int n = static_cast<int>(rng() % 12);
        for (int k = 0; k < n; ++k) x += alphabet[rng() % (sizeof alphabet - 1)];
        char out[256], back[256];
        qsprintf(out, sizeof out, "%'s", x.c_str());
        // Stops at the first failure, before back is read without having been filled.
        ASSERT_EQ(qsscanf(out, "%'s", back), 1) << "[" << x << "] as [" << out << "]";
        EXPECT_EQ(std::string(back), x) << "as [" << out << "]";
    }
}
