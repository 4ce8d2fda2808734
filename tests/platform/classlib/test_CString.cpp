// CString: embedded NULs, bytes above 127, clamping, buffers, comparisons and searches.
#include "platform/classlib/core/CString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "AssertHook.h"

namespace {

// Taking the length from GetLength() keeps the bytes after an embedded NUL in the comparison,
// which EXPECT_STREQ would ignore.
std::string Bytes(const CString& s) { return std::string(static_cast<const char*>(s), s.GetLength()); }

// The count is given because a length measured up to the terminator would cut "a\0b" to one byte.
CString B(const char* p, int n) { return CString(p, n); }

}  // namespace

TEST(CString, KeepsEveryByteIncludingNulAndHighBytes)
{
    CString s = B("a\0b\xff", 4);
    EXPECT_EQ(4, s.GetLength());
    EXPECT_EQ('\0', s.GetAt(1));
    EXPECT_EQ('\xff', s[3]);
    EXPECT_EQ(2, s.Find('b'));
    EXPECT_EQ(1, s.Find('\0'));
    EXPECT_EQ(3, s.ReverseFind('\xff'));
    CString t = s + s;
    // The literal is split after \xff because a hex escape takes in every hex digit that follows,
    // so "\xffa" would be read as one character.
    EXPECT_EQ(std::string("a\0b\xff" "a\0b\xff", 8), Bytes(t));
    t.MakeUpper();
    EXPECT_EQ(std::string("A\0B\xff" "A\0B\xff", 8), Bytes(t));
    EXPECT_FALSE(s == "a");   // the embedded NUL does not end the string
    CString copy(s);
    EXPECT_TRUE(copy == s);
    CString empty;
    EXPECT_EQ(0, empty.GetLength());
    // An empty string must convert to a pointer to a terminator: EXPECT_STREQ fails when one side
    // is null and the other is "".
    EXPECT_STREQ("", empty);
    CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
}

TEST(CString, LeftMidRightClamp)
{
    const CString s("hello");
    // A negative start becomes 0 without shortening the count, so Mid(-3, 2) gives "he" and not an
    // empty string. A negative count gives nothing. The INT_MAX rows would overflow if start and
    // count were simply added, so the count has to be cut to what is left after the start: Mid(3,
    // INT_MAX) has two characters left, "lo".
    struct Row {
        const char* what;
        CString got;
        const char* want;
    } rows[] = {
        {"Mid(2)", s.Mid(2), "llo"},
        {"Mid(-3, 2)", s.Mid(-3, 2), "he"},
        {"Mid(1, 100)", s.Mid(1, 100), "ello"},
        {"Mid(1, -5)", s.Mid(1, -5), ""},
        {"Mid(5)", s.Mid(5), ""},
        {"Mid(10, 2)", s.Mid(10, 2), ""},
        {"Mid(3, INT_MAX)", s.Mid(3, INT_MAX), "lo"},
        {"Mid(INT_MAX, INT_MAX)", s.Mid(INT_MAX, INT_MAX), ""},
        {"Mid(INT_MIN, 1)", s.Mid(INT_MIN, 1), "h"},
        {"Left(-1)", s.Left(-1), ""},
        {"Left(2)", s.Left(2), "he"},
        {"Left(99)", s.Left(99), "hello"},
        {"Right(2)", s.Right(2), "lo"},
        {"Right(99)", s.Right(99), "hello"},
        {"Right(-2)", s.Right(-2), ""},
        {"SpanIncluding(\"leh\")", s.SpanIncluding("leh"), "hell"},
        {"SpanExcluding(\"lo\")", s.SpanExcluding("lo"), "he"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, Bytes(r.got)) << r.what;
}

TEST(CString, ComparesBytesUnsignedAndFoldsOnlyAscii)
{
    struct Row {
        CString a, b;
        int sign;       // Compare
        // The two signs can differ: '[' is 0x5B, above 'A' at 0x41, but below the folded 'a' at
        // 0x61.
        int foldSign;   // CompareNoCase
    } rows[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"ABC", "abc", -1, 0},
        {"z", "\xe9", -1, -1},          // 0xE9 sorts above every ASCII byte
        {"\xc9", "\xe9", -1, -1},       // no folding outside ASCII
        {B("a\0b", 3), B("a\0c", 3), -1, -1},
        {B("a\0", 2), "a", 1, 1},
        {"[", "a", -1, -1},             // '[' lies between 'Z' and 'a'
        {"[", "A", 1, -1},              // folding goes to lower case
    };
    // Only the sign of a comparison is checked, so Compare may return a value of any size.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const Row& r : rows) {
        std::string name = "'" + Bytes(r.a) + "' vs '" + Bytes(r.b) + "'";
        EXPECT_EQ(r.sign, sign(r.a.Compare(r.b))) << name;
        // Swapping the operands must turn the sign round, which also runs each row with the longer
        // string on the other side.
        EXPECT_EQ(-r.sign, sign(r.b.Compare(r.a))) << name;
        EXPECT_EQ(r.foldSign, sign(r.a.CompareNoCase(r.b))) << name;
        EXPECT_EQ(r.sign == 0, bool(r.a == r.b)) << name;
        EXPECT_EQ(r.sign < 0, bool(r.a < r.b)) << name;
        EXPECT_EQ(r.sign > 0, bool(r.a > r.b)) << name;
        EXPECT_EQ(r.sign <= 0, bool(r.a <= r.b)) << name;
    }
    EXPECT_TRUE(CString("abc") == "abc");
    // Here the C string stands on the left, so this needs a comparison that is not a member of the
    // left operand.
    EXPECT_TRUE("abd" > CString("abc"));
    CString mixed("MiXeD \xe9");
    mixed.MakeLower();
    EXPECT_EQ("mixed \xe9", Bytes(mixed));
}

TEST(CString, BuffersReleaseToTheFirstNulOrAGivenLength)
{
    CString s;
    char* p = s.GetBuffer(0);   // an empty string still hands out a writable byte
    ASSERT_NE(nullptr, p);
    // The terminator has to be written before ReleaseBuffer(), which measures the text up to it.
    p[0] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(0, s.GetLength());

    p = s.GetBuffer(10);
    std::strcpy(p, "abc");
    s.ReleaseBuffer();   // -1: up to the first NUL
    EXPECT_EQ("abc", Bytes(s));

    p = s.GetBuffer(5);
    // Five bytes are copied: x, NUL, y, z and the literal's own terminator. Releasing with 4 keeps
    // the embedded NUL, where a release without a length would stop after x.
    std::memcpy(p, "x\0yz", 5);
    s.ReleaseBuffer(4);
    EXPECT_EQ(std::string("x\0yz", 4), Bytes(s));

    // The length is 2 at once, without a release, and the bytes already there stay: x and the NUL
    // after it.
    p = s.GetBufferSetLength(2);
    EXPECT_EQ(2, s.GetLength());
    EXPECT_EQ('x', p[0]);
    s.FreeExtra();
    EXPECT_EQ(std::string("x\0", 2), Bytes(s));

    p = s.GetBuffer(1);   // shorter than the string: the string's own length stays
    EXPECT_EQ(2, s.GetLength());
    s.ReleaseBuffer(1);
    EXPECT_EQ("x", Bytes(s));
}

TEST(CString, BadIndexesAndCountsGoToTheAssertionHook)
{
    CString s("abc");
    {
        // Five bad calls follow, and each must report once. Index 3 equals the length, so the
        // terminator's place counts as out of range too.
        ExpectAsserts expect;
        EXPECT_EQ('\0', s.GetAt(-1));
        EXPECT_EQ('\0', s.GetAt(3));
        EXPECT_EQ('\0', s[INT_MAX]);
        s.SetAt(3, 'x');
        s.SetAt(-1, 'x');
        EXPECT_EQ(5, expect.count);
    }
    // The rejected SetAt calls must not have written anything.
    EXPECT_EQ("abc", Bytes(s));
    {
        ExpectAsserts expect;
        char* p = s.GetBuffer(-7);
        ASSERT_NE(nullptr, p);
        s.ReleaseBuffer(1000);   // beyond the buffer: cut to it
        // The buffer may be larger than the text, so only the lower limit is certain.
        EXPECT_GE(s.GetLength(), 3);
        s = "abc";
        s.GetBuffer(INT_MAX);
        s.ReleaseBuffer(-5);
        EXPECT_EQ(0, s.GetLength());
        CString neg("abc", -4);
        EXPECT_TRUE(neg.IsEmpty());
        CString none('x', -2);
        EXPECT_TRUE(none.IsEmpty());
        // One report for each of the six bad calls: two GetBuffer, two ReleaseBuffer and two
        // constructors with a negative count.
        EXPECT_EQ(6, expect.count);
    }
}

TEST(CString, SearchesAppendsAndAliases)
{
    CString s("one two one");
    EXPECT_EQ(0, s.Find("one"));
    EXPECT_EQ(4, s.Find("two"));
    EXPECT_EQ(-1, s.Find("three"));
    EXPECT_EQ(0, s.Find(""));
    EXPECT_EQ(8, s.ReverseFind('o'));
    EXPECT_EQ(-1, s.ReverseFind('z'));
    EXPECT_EQ(3, s.FindOneOf(" x"));
    // An empty set holds no character to find, so the result is -1, while an empty substring is
    // found at 0.
    EXPECT_EQ(-1, s.FindOneOf(""));

    // Growing from 11 to 22 characters may move the buffer that is also the source, so the old
    // bytes must stay readable until they are copied.
    s += s;   // appending itself
    EXPECT_EQ("one two oneone two one", Bytes(s));
    s = s.Mid(8);
    EXPECT_EQ("oneone two one", Bytes(s));
    s = static_cast<const char*>(s) + 3;   // assigning from inside its own buffer
    EXPECT_EQ("one two one", Bytes(s));
    s = 'x';
    s += 'y';
    // The old s is an operand of the expression that replaces it, and a single character is joined
    // on either side.
    s = 'a' + s + 'b';
    EXPECT_EQ("axyb", Bytes(s));
    s.MakeReverse();
    EXPECT_EQ("byxa", Bytes(s));
    CString f;
    // The width of 5 counts the point and the decimal, so 2.5 is padded with zeros to 002.5.
    f.Format("%d-%s-%05.1f", -12, "q", 2.5);
    EXPECT_EQ("-12-q-002.5", Bytes(f));
    f.Format("%s", "");
    EXPECT_TRUE(f.IsEmpty());
    CString moved(std::move(s));
    EXPECT_EQ("byxa", Bytes(moved));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, LongAppendsStayWhole)
{
    CString s;
    std::string mirror;
    for (int i = 0; i < 40000; i++) {
        // The pattern runs from 0 to 250, so NULs and high bytes are appended too. Its period of
        // 251 does not divide a power of two, so a block of such a size lost or doubled while
        // growing would show in the comparison.
        char c = static_cast<char>(i % 251);
        s += c;
        mirror += c;
    }
    EXPECT_EQ(40000, s.GetLength());   // no cap of its own
    EXPECT_EQ(mirror, Bytes(s));
}
