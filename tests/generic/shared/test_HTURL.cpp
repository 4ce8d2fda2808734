// Address parsing against a base, simplification and escaping, by tables; and inputs
// that must come back sensible (or as none) and clean under the sanitizers.
#include "generic/shared/HTURL.h"

#include <gtest/gtest.h>

#include <string>

#include "generic/shared/HTAlloc.h"

namespace {

std::string parse(const char* address, const char* base, int mask) {
    char* result = HTURL_parse(address, base, mask);
    std::string text = result ? result : "<none>";
    HT_Free(result);
    return text;
}

struct ParseRow {
    const char* address;
    const char* base;
    int mask;
    const char* expected;
};

const std::string kLongPath(2000, 'p');

TEST(HTURL, ParsesAgainstBase) {
    const ParseRow rows[] = {
        // relative names
        {"foo.html", "http://h/a/b.html", 31, "http://h/a/foo.html"},
        {"../c", "http://h/a/b/x", 31, "http://h/a/c"},
        {"/abs/p", "http://h/a/b", 31, "http://h/abs/p"},
        {"//other/x", "http://h/a", 31, "http://other/x"},
        {"http:foo.html", "http://h/a/b.html", 31, "http://h/a/foo.html"},
        {"foo", "http://h", 31, "http://h/foo"},
        {"y", "file:/dir/x", 31, "file:/dir/y"},
        {"", "rel/x", 31, "rel/x"},
        {"", "", 31, "/"},
        // "?" in the base: the cut is at the last "/" before the query
        {"c.html", "http://h/cgi/q?x=/y/z", 31, "http://h/cgi/c.html"},
        // ".." past the root stays right after the host
        {"../../x", "http://h/a/b", 31, "http://h/../x"},
        {"../../../x", "http://h/a/b/c", 31, "http://h/../x"},
        // schemes without "//"
        {"mailto:joe@h", "http://h/a", 31, "mailto:joe@h"},
        {"news:comp.lang", "", 31, "news:comp.lang"},
        {"news:comp.lang", "http://h/a/b", 31, "news:comp.lang"},
        // default ports, trailing dots; the port after a dot stays
        {"http://h:80/x", "", 31, "http://h/x"},
        {"gopher://h:70/1", "", 31, "gopher://h/1"},
        {"gopher://h:80/1", "", 31, "gopher://h:80/1"},
        {"http://h:70/x", "", 31, "http://h:70/x"},
        {"http://h:8080/x", "", 31, "http://h:8080/x"},
        {"http://h.example./x", "", 31, "http://h.example/x"},
        {"http://host.:8080/", "", 31, "http://host:8080/"},
        {"http://host.:80/", "", 31, "http://host/"},
        {"http://user:pw@h.:8080/", "", 31, "http://user:pw@h:8080/"},
        {"http://[::1]:80/x", "", 31, "http://[::1]/x"},
        {"http://[::1]/x", "", 31, "http://[::1]/x"},
        // a different scheme or host keeps nothing of the base
        {"ftp://f/p", "http://h/a/b.html#s", 31, "ftp://f/p"},
        {"http://other/p", "http://h/a/b.html#s", 31, "http://other/p"},
        {"HTTP://h/x", "http://h/a#f", 31, "HTTP://h/x"},
        {"ftp:p", "http://h/a/b", 31, "ftp:p"},
        // fragments: the given one wins, else the base's is inherited
        {"#s2", "http://h/a.html#s1", 31, "http://h/a.html#s2"},
        {"b.html", "http://h/a.html#s1", 31, "http://h/b.html#s1"},
        {"b.html#own", "http://h/a.html#s1", 31, "http://h/b.html#own"},
        {"x#frag", "", 2, "frag"},
        {"x#frag", "", 3, "#frag"},
        {"http://h/a#f", "", 29, "http://h/a"},
        // masks
        {"http://h:8001/x", "", 8, "h:8001"},
        {"http://h:80/x", "", 8, "h"},
        {"http://h:8001/x", "", 9, "//h:8001"},
        {"http://h/a/b?q#f", "", 5, "/a/b?q"},
        {"http://h/a/b?q#f", "", 4, "a/b?q"},
        {"x.html", "file:", 16, "file"},
        {"http://h/", "file:", 16, "http"},
        {"http://h/", "file:", 17, "http:"},
        {"foo.html", "http://h/a/b.html", 5, "/a/foo.html"},
        {"foo.html", "http://h/a/b.html", 24, "httph"},
    };
    for (const ParseRow& row : rows) {
        EXPECT_EQ(parse(row.address, row.base, row.mask), row.expected)
            << "address '" << row.address << "' base '" << row.base << "' mask " << row.mask;
    }
    // Long addresses are parsed whole.
    std::string address = "http://h/" + kLongPath;
    EXPECT_TRUE(parse(address.c_str(), "", 31) == address);
    EXPECT_TRUE(parse(kLongPath.c_str(), "http://h/dir/x", 31) == "http://h/dir/" + kLongPath);
    std::string fragment = "http://h/x#" + kLongPath;
    // An empty address inherits the base's fragment, and mask 2 returns it without the "#".
    EXPECT_TRUE(parse("", fragment.c_str(), 2) == kLongPath);
}

TEST(HTURL, SurvivesBadInput) {
    const ParseRow rows[] = {
        {nullptr, nullptr, 31, "/"},
        {nullptr, "http://h/a", 31, "http://h/a"},
        {"x", nullptr, 31, "x"},
        {"::::", "", 31, ":/"},
        {"#", "", 31, "/#"},
        {"#", "http://h/a#b", 31, "http://h/a#"},
        {"//", "", 31, "///"},
        {"///", "", 31, "///"},
        {"http://", "", 31, "http:///"},
        {"http://", "http://h/a", 31, "http:///"},
        {"[::1]:80", "", 31, "[:80"},
        {"\xC3\xA9t\xE9/\xFF", "http://h/a/", 31, "http://h/a/\xC3\xA9t\xE9/\xFF"},
        {"..", "http://h/a/b", 31, "http://h"},
        {"./", "http://h/a/b", 31, "http://h/a/"},
    };
    for (const ParseRow& row : rows) {
        EXPECT_EQ(parse(row.address, row.base, row.mask), row.expected)
            << "address '" << (row.address ? row.address : "(null)") << "' base '"
            << (row.base ? row.base : "(null)") << "'";
    }
    // 100 KB addresses: parsed whole, the base's steps undone as for short ones.
    const std::string run(100 * 1024, 'a');
    const std::string tag(1000, 'f');
    std::string huge = "http://h/" + run + "/../b#" + tag;
    // Joined to the base's directory the path is the long segment, then "/../x/../../b". The long
    // segment and "x" are each undone by a "..", and the third ".." has nothing left to remove, so
    // it stays after the host. The fragment comes from the base.
    EXPECT_TRUE(parse("x/../../b", huge.c_str(), 31) == "http://h/../b#" + tag);
    EXPECT_TRUE(parse(huge.c_str(), "", 31) == huge);
    EXPECT_TRUE(parse(run.c_str(), huge.c_str(), 31) == "http://h/" + run + "#" + tag);
    // Mask 0 asks for no part at all and must still give a string, not null.
    for (int mask = 0; mask < 32; ++mask) {
        char* result = HTURL_parse(huge.c_str(), "ftp://o:21/p/q", mask);
        ASSERT_NE(result, nullptr) << mask;
        HT_Free(result);
    }
}

TEST(HTURL, Simplifies) {
    const struct {
        const char* in;
        // A ".." removes the segment before it only when that segment follows a "/", and never the
        // host: "a/b/../../c" loses "b" but stops at "a/../c", and "//h/../x" is unchanged.
        const char* out;
    } rows[] = {
        {"a/./b", "a/b"},
        {"/a/../b", "/b"},
        {"/../b", "/../b"},
        {"/a/..", "/"},
        {"a/b/../../c", "a/../c"},
        {"/a/b/./c/.", "/a/b/c"},
        {"x/../../b", "x/../../b"},
        {"//h/../x", "//h/../x"},
        {"/a/b/../../../c", "/../c"},
        {"../a/../b", "../b"},
        {"http://h/a/../b", "http://h/b"},
        {"http://h/../b", "http://h/../b"},
        {"", ""},
        {"/", "/"},
        {"./.", "./."},
    };
    for (const auto& row : rows) {
        std::string text = row.in;
        // HTURL_simplify works in place and a literal must not be written to, so it gets a copy.
        // The copied range carries no terminator, hence the push_back.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        HTURL_simplify(buffer.data());
        EXPECT_STREQ(buffer.data(), row.out) << "'" << row.in << "'";
    }
    HTURL_simplify(nullptr);
}

TEST(HTURL, CopiesOverlapping) {
    char text[] = "abcdef";
    my_strcpy(text, text + 2);
    EXPECT_STREQ(text, "cdef");
    char later[16] = "abc";
    // Here the target starts inside the source. A plain front-to-back copy would overwrite the
    // terminator before reading it and never stop.
    my_strcpy(later + 1, later);
    EXPECT_STREQ(later, "aabc");
}

std::string escape(const char* text, int mask) {
    char* result = HTEscape(text, mask);
    std::string out = result ? result : "<none>";
    HT_Free(result);
    return out;
}

TEST(HTURL, EscapesAndUnescapes) {
    const struct {
        const char* in;
        // The mask says which characters may stay: under 4 both "+" and "/" do, under 2 "+" stays
        // but "/" becomes %2F, and under 1 "+" becomes %2B. Even 7, all three together, escapes
        // "~" and "%".
        int mask;
        const char* out;
    } escapes[] = {
        {"a b/c", 2, "a%20b%2Fc"},
        {"a+b/c", 4, "a+b/c"},
        {"a+b/c", 2, "a+b%2Fc"},
        {"a+b", 1, "a%2Bb"},
        {"*-.@_Az09", 1, "*-.@_Az09"},
        {"\x01\x7f\xe9~%", 7, "%01%7F%E9%7E%25"},
        {"", 1, ""},
    };
    for (const auto& row : escapes) EXPECT_EQ(escape(row.in, row.mask), row.out) << row.in;
    EXPECT_EQ(HTEscape(nullptr, 1), nullptr);

    const struct {
        // An escape needs two characters after the "%", so "%4" and "a%" stay as they are. "%00"
        // decodes to a terminator, which is why "a%00b" reads as "a".
        const char* in;
        const char* out;
    } unescapes[] = {
        {"%41%62", "Ab"},
        {"%e9", "\xe9"},
        {"%zz", "S"},      // 'z' counts 35: 35 * 16 + 35 is 595, a byte of 83
        {"%4", "%4"},
        {"%", "%"},
        {"a%", "a%"},
        {"a%00b", "a"},
        {"100%25", "100%"},
        {"plain", "plain"},
    };
    for (const auto& row : unescapes) {
        std::string text = row.in;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        EXPECT_STREQ(HTURL_unescape(buffer.data()), row.out) << row.in;
    }
    EXPECT_EQ(HTURL_unescape(nullptr), nullptr);

    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    for (int mask : {1, 2, 4, 7}) {
        char* escaped = HTEscape(every.c_str(), mask);
        ASSERT_NE(escaped, nullptr);
        // The round trip depends on "%" itself being escaped; left bare, it would swallow the two
        // bytes after it. Unescaping happens in place, so `escaped` remains the pointer to free.
        EXPECT_EQ(HTURL_unescape(escaped), every) << mask;
        HT_Free(escaped);
    }
}

TEST(HTURL, HexValues) {
    const struct {
        char c;
        // Digits and 'A' to 'F' have their usual values. The other rows all fit the character code
        // minus 87, which suits 'a' to 'f' and runs on past them: 'g' is 103 - 87 = 16, 'G' is 71
        // - 87 = -16, a space is 32 - 87 = -55.
        int value;
    } rows[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15},
                {'G', -16}, {'g', 16}, {'z', 35}, {' ', -55}};
    for (const auto& row : rows) EXPECT_EQ(HTURL_hexValue(row.c), row.value) << row.c;
}

}  // namespace
