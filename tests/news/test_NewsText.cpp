// ROT13, subject comparison, paths and the headers of stored articles.
#include <gtest/gtest.h>

#include <string>

#include "news/NewsFiles.h"
#include "news/NewsText.h"

namespace {
// Runs the news text helpers over tables of inputs and expected results, then reads header
// fixtures from disk. String results go through S, which copies by length, so bytes after a NUL
// would still count in the comparison. The header test gives each fixture a fresh CArticleInfo, so
// a value left from one file cannot pass for a value read from the next.
std::string Fixture(const char* name) { return std::string(TARNWELL_FIXTURES) + "/news/headers/" + name; }
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
}  // namespace

TEST(NewsText, Rot13)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Hello, World!", "Uryyb, Jbeyq!"}, {"abcmnzABCMNZ", "nopzamNOPZAM"}, {"0123 .,;-_\xe4", "0123 .,;-_\xe4"}, {"", ""},
    };
    for (const auto& c : cases) {
        CString text = c.in;
        Rot13(text);
        EXPECT_EQ(S(text), c.out) << c.in;
        // Shifting by 13 of 26 letters twice comes back to the start (H to U to H), so the same
        // call must also decode.
        Rot13(text);
        EXPECT_EQ(S(text), c.in) << c.in;
    }
}

TEST(NewsText, CompareSubjects)
{
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"Tables", "Re: Tables", 0},     {"RE: Tables", "re:   Tables  ", 0}, {"Re: Re: Tables", "Tables", -1},
        {"Re:Tables", "Tables", -1},      {"Apples", "Re: Bananas", -1},     {"tables", "Tables", 1},
        {"", "Re:", 0},
    };
    // One "Re:" and the blanks around the text are dropped before a case-sensitive comparison.
    // "Re: Re: Tables" keeps its second prefix and sorts before "Tables" because R precedes T.
    // "Re:Tables" has no blank after the colon, so its prefix stays as well.
    for (const auto& c : cases)
        EXPECT_EQ(CompareSubjects(c.a, c.b), c.result) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(NewsText, MakePath)
{
    const struct {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "NEWS.RC", "NEWS.RC"}, {"C:\\ETC", "NEWS.RC", "C:\\ETC\\NEWS.RC"}, {"C:\\ETC\\", "NEWS.RC", "C:\\ETC\\NEWS.RC"},
        {"C:\\ETC", nullptr, "C:\\ETC\\"}, {nullptr, "x", "x"},
    };
    // A backslash goes in only where the directory is non-empty and does not end in one. A null
    // directory counts as empty, and a null name leaves the directory with its backslash.
    for (const auto& c : cases)
        EXPECT_EQ(S(MakePath(c.dir, c.name)), c.path) << (c.dir ? c.dir : "null") << " + " << (c.name ? c.name : "null");
}

TEST(NewsText, ReadArticleHeaders)
{
    CArticleInfo a;
    ASSERT_TRUE(ReadArticleHeaders(Fixture("crlf.txt").c_str(), a));
    EXPECT_EQ(S(a.m_strFrom), "Ann Example <ann@example.org>");
    EXPECT_EQ(S(a.m_strSubject), "Re: Tables");
    EXPECT_EQ(S(a.m_strMessageId), "<1@example.org>");
    EXPECT_EQ(S(a.m_strReferences), "<0@example.org>");   // a folded line is not unfolded
    EXPECT_EQ(S(a.m_strDate), "Mon, 04 Mar 2024 10:00:00 +0000");
    EXPECT_EQ(a.m_nLines, 12);

    CArticleInfo b;
    ASSERT_TRUE(ReadArticleHeaders(Fixture("lf.txt").c_str(), b));
    EXPECT_EQ(S(b.m_strSubject), "first");
    EXPECT_EQ(S(b.m_strFrom), "");   // after the empty line: the body
    CArticleInfo c;
    ASSERT_TRUE(ReadArticleHeaders(Fixture("no_body.txt").c_str(), c));
    EXPECT_EQ(S(c.m_strSubject), "only two");
    CArticleInfo d;
    ASSERT_TRUE(ReadArticleHeaders(Fixture("eight_bit.txt").c_str(), d));
    EXPECT_EQ(S(d.m_strSubject), "\xe4\xf6\xfc 8-bit \xff");   // 8-bit text as sent
    EXPECT_EQ(d.m_nLines, 0);
    CArticleInfo e;
    EXPECT_FALSE(ReadArticleHeaders(Fixture("missing.txt").c_str(), e));
}
