// Word strings and the byte-buffer helpers: word counts, positions and pieces with the
// default and other delimiter sets, strips, pads, skips at both ends, zero bytes, and the
// helpers' edges (negative lengths, the 32766-character cap).
#include <gtest/gtest.h>

#include <string>

#include "suite/framework/StrHelpers.h"
#include "suite/framework/WordString.h"

namespace {
// Builds the string from pointer and length, so zero bytes in the middle survive; from the pointer
// alone it would end at the first one, and a comparison could pass on a cut-off result.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
}  // namespace

TEST(WordString, WordsOfTheExampleText)
{
    // Word numbers and word positions both count from 1: two spaces come first, so "a" stands at
    // 3, "b" at 6 and "c" at 8. An index of 0 means there is no such word, as for numbers 4, 0 and
    // -1.
    CWordString w("  a  b c ");
    EXPECT_EQ(w.Words(), 3);
    struct Row {
        int n;
        int index, length;
        const char* word, *from;
    } rows[] = {
        {1, 3, 1, "a", "a  b c"}, {2, 6, 1, "b", "b c"}, {3, 8, 1, "c", "c"},
        {4, 0, 0, "", ""},        {0, 0, 0, "", ""},     {-1, 0, 0, "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(w.WordIndex(r.n), r.index) << r.n;
        EXPECT_EQ(w.WordLength(r.n), r.length) << r.n;
        EXPECT_EQ(S(w.Word(r.n)), r.word) << r.n;
        EXPECT_EQ(S(w.WordsFrom(r.n)), r.from) << r.n;
    }
    // Delimiters between the chosen words stay as they are, while those around them go. A count
    // past the last word takes what is left; 2147483647 also catches an end computed as first +
    // count, which would overflow an int.
    struct Sub {
        int first, count;
        const char* want;
    } subs[] = {
        {1, 2, "a  b"}, {2, 2, "b c"}, {1, 3, "a  b c"}, {2, 9, "b c"}, {1, 2147483647, "a  b c"},
        {0, 2, ""},     {1, 0, ""},    {4, 1, ""},       {3, -1, ""},
    };
    for (const Sub& s : subs) EXPECT_EQ(S(w.SubWords(s.first, s.count)), s.want) << s.first << "," << s.count;
}

TEST(WordString, DelimiterSetsAndEdges)
{
    // Delimiters next to each other make no empty word, so "10,20,,300" has three. Setting ","
    // replaces the default set, so in "a b,c" the space belongs to the first word and the second
    // is "c".
    struct Row {
        const char* text;
        const char* delimiters;   // null: the default set
        int words;
        const char* second;
    } rows[] = {
        {"", nullptr, 0, ""},
        {" \t\r\n ", nullptr, 0, ""},
        {"one", nullptr, 1, ""},
        {"a\tb\r\nc", nullptr, 3, "b"},
        {"10,20,,300", ",", 3, "20"},
        {",x,", ",", 1, ""},
        {"a b,c", ",", 2, "c"},
    };
    for (const Row& r : rows) {
        CWordString w(r.text);
        if (r.delimiters)
            w.SetDelimiters(r.delimiters);
        EXPECT_EQ(w.Words(), r.words) << r.text;
        EXPECT_EQ(S(w.Word(2)), r.second) << r.text;
    }
    // Zero bytes are characters like any other, unless the set holds one.
    CWordString nul(CString("a\0b c", 5));
    // With the default set only the space splits these five bytes, into "a\0b" and "c".
    EXPECT_EQ(nul.Words(), 2);
    EXPECT_EQ(S(nul.Word(1)), std::string("a\0b", 3));
    // The length 2 is needed to get the zero byte into the set; then "a", "b" and "c" are separate
    // words.
    nul.SetDelimiters(CString(" \0", 2));
    EXPECT_EQ(nul.Words(), 3);
    EXPECT_EQ(S(nul.Word(2)), "b");
}

TEST(WordString, StripPadAndSkip)
{
    CWordString w("xxabcxyx");
    // The mode letter works in either case, and an unknown one gives an empty string. The set is a
    // group of characters, not a sequence: 'T' with "xy" takes x, y and x off the end, while 't'
    // with "x" stops at the y.
    struct Strip {
        char mode;
        const char* set;
        const char* want;
    } strips[] = {
        {'L', "x", "abcxyx"}, {'l', "x", "abcxyx"}, {'T', "xy", "xxabc"}, {'t', "x", "xxabcxy"},
        {'B', "xy", "abc"},   {'b', "x", "abcxy"},  {'X', "x", ""},       {'B', "", "xxabcxyx"},
        {'B', "abcxy", ""},
    };
    for (const Strip& s : strips) EXPECT_EQ(S(w.Strip(s.mode, s.set)), s.want) << s.mode << s.set;
    EXPECT_EQ(S(CWordString("   ").Strip('B', " ")), "");

    struct Pad {
        const char* text;
        int width;
        const char* want;
    } pads[] = {{"abc", 5, "abc**"}, {"abcdefg", 5, "abcde"}, {"abc", 3, "abc"}, {"abc", 0, ""},
                {"abc", -4, ""},     {"", 2, "**"}};
    for (const Pad& p : pads) EXPECT_EQ(S(CWordString(p.text).PadTo(p.width, '*')), p.want) << p.text << p.width;
    // The start counts from 1. From 6 for a width of 4 only "fg" is left, so two dots follow; 9
    // lies past the end and gives padding alone, but a start of 0 gives nothing.
    struct MidPad {
        int start, width;
        const char* want;
    } mids[] = {{1, 3, "abc"}, {2, 3, "bcd"}, {6, 4, "fg.."}, {9, 2, ".."}, {0, 2, ""}, {1, 0, ""}, {3, -1, ""}};
    CWordString seven("abcdefg");
    for (const MidPad& m : mids) EXPECT_EQ(S(seven.MidPadTo(m.start, m.width, '.')), m.want) << m.start;

    CWordString s("  ab  ");
    // Positions here count from 0, unlike the word indexes. Forward skips give the length, 6, when
    // nothing is found, and the backward skip gives -1. From 4, just behind "ab", the backward
    // skip lands on the b at 3. Positions out of range act like the nearest end: 99 like 6, -3
    // like 0.
    struct Skip {
        int position;
        int delimiters, back, word;
    } skips[] = {
        {0, 2, -1, 0}, {1, 2, -1, 1}, {2, 2, 2, 4}, {3, 3, 3, 4}, {4, 6, 3, 4}, {5, 6, 3, 5}, {6, 6, 3, 6},
        {99, 6, 3, 6}, {-3, 2, -1, 0},
    };
    for (const Skip& k : skips) {
        EXPECT_EQ(s.SkipDelimiters(k.position, " "), k.delimiters) << k.position;
        EXPECT_EQ(s.SkipDelimitersBack(k.position, " "), k.back) << k.position;
        EXPECT_EQ(s.SkipWord(k.position, " "), k.word) << k.position;
    }
    EXPECT_EQ(CWordString("").SkipDelimiters(0), 0);
    EXPECT_EQ(CWordString("").SkipDelimitersBack(0), -1);
}

TEST(StrHelpers, BufferHelpers)
{
    CString t("keep");
    StrSetBuffer("a\0b", 3, t);
    EXPECT_EQ(S(t), std::string("a\0b", 3));
    // A negative length leaves the target as it was, whereas a length of zero empties it.
    StrSetBuffer("zz", -1, t);
    EXPECT_EQ(S(t), std::string("a\0b", 3));
    StrSetBuffer("zz", 0, t);
    EXPECT_EQ(S(t), "");

    StrSetZeroed(4, t);
    EXPECT_EQ(S(t), std::string(4, '\0'));
    StrSetZeroed(-2, t);
    EXPECT_EQ(t.GetLength(), 4);
    StrSetZeroed(0, t);
    EXPECT_TRUE(t.IsEmpty());

    StrAssignSz("hello", t);
    StrDropLeft(2, t);
    EXPECT_EQ(S(t), "llo");
    StrDropLeft(0, t);
    StrDropLeft(-1, t);
    EXPECT_EQ(S(t), "llo");
    // Dropping more characters than the string has empties it.
    StrDropLeft(10, t);
    EXPECT_EQ(S(t), "");

    StrAssign(CString("x"), t);
    StrAppendSz("yz", t);
    StrAppendSz(nullptr, t);
    StrAppendBuffer("\0q", 2, t);
    StrAppendBuffer("ignored", 0, t);
    StrAppendBuffer("ignored", -5, t);
    EXPECT_EQ(S(t), std::string("xyz\0q", 5));
    // Source and target are the same object, so the append must not lose the source when the
    // target's buffer grows.
    StrAppend(t, t);
    EXPECT_EQ(S(t), std::string("xyz\0qxyz\0q", 10));
}

TEST(StrHelpers, AppendingStopsAt32766)
{
    // Of 100 characters added to 32700 only the first 66 fit; a full string takes none, and
    // nothing fails.
    struct Row {
        int before, add, after;
    } rows[] = {{32700, 100, 32766}, {32766, 5, 32766}, {32765, 1, 32766}, {0, 40000, 32766}, {10, 10, 20}};
    std::string bytes(40000, 'b');
    for (const Row& r : rows) {
        CString t(CString('a', r.before));
        StrAppendBuffer(bytes.data(), r.add, t);
        EXPECT_EQ(t.GetLength(), r.after) << r.before << "+" << r.add;
        // The same sums through the CString overload; its source may itself be longer than the
        // cap, since only the result is limited.
        CString u(CString('a', r.before));
        StrAppend(CString(bytes.data(), r.add), u);
        EXPECT_EQ(u.GetLength(), r.after) << r.before << "+" << r.add;
    }
}
