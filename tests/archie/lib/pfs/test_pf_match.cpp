// Name matching: wildcards, expressions, their compile errors, 8-bit names, long patterns.
#include <gtest/gtest.h>

#include <string>

#include "archie/lib/pfs/pf_match.h"

// A pattern in parentheses is an expression searched for anywhere in the name, so "(foo)" finds "a
// foo b". Other patterns are wildcards and must cover the whole name. The plus sign repeats in
// both forms: "x+y" takes "xxy" but not the text "x+y". A null pattern takes every name, and one
// that fails to compile, such as "([abc)", gives 0. A byte above 127 is matched by ? and by a
// negated class, but not by a class that lists it.
TEST(pf_match, Table) {
    struct Row {
        const char* name;
        const char* pattern;
        int expect;
    } rows[] = {
        {"anything", "*", 1}, {"", "*", 1}, {"abc", "a?c", 1}, {"abcd", "a?c", 0},
        {"x.tar", "x.tar", 1}, {"xytar", "x.tar", 0}, {"xy", "x+y", 1}, {"xxy", "x+y", 1}, {"x+y", "x+y", 0},
        {"(foo)", "(foo)", 1}, {"a foo b", "(foo)", 1}, {"fo", "(foo)", 0},
        {"foobarbar", "(^foo\\(.*\\)\\1$)", 1}, {"foo", "(^foo\\(.*\\)\\1$)", 1}, {"foobarba", "(^foo\\(.*\\)\\1$)", 0},
        {"abc", "([abc)", 0}, {"name", nullptr, 1},
        {"b", "([a-c])", 1}, {"d", "([a-c])", 0}, {"d", "([^a-c])", 1}, {"-", "([-x])", 1}, {"]", "([]x])", 1},
        {"the cat", "(\\<cat\\>)", 1}, {"concat", "(\\<cat)", 0}, {"cats", "(cat\\>)", 0},
        {"aaa", "(^a*$)", 1}, {"x$y", "x$y", 1}, {"a^b", "a^b", 1}, {"a\\b", "a\\b", 1},
        {"ab", "(a**b)", 1},
        {"caf\xe9", "caf?", 1}, {"caf\xe9", "([\xe9])", 0}, {"caf\xe9", "(caf[^a])", 1}, {"\xe9", "([^a])", 1},
    };
    // The null pattern is replaced before printing, because streaming a null char pointer is
    // undefined.
    for (const Row& r : rows)
        EXPECT_EQ(pf_match_name(r.name, r.pattern), r.expect) << r.name << " ~ " << (r.pattern ? r.pattern : "(null)");
}

TEST(pf_match, CompileErrors) {
    struct Row {
        const char* pattern;
        const char* message;
    } rows[] = {
        {"[abc", "Missing ]"}, {"*a", "Empty closure"}, {"^*", "Illegal closure"}, {"\\(a\\)*", "Illegal closure"},
        {"\\(\\)", "Null pattern inside \\(\\)"}, {"a\\)", "Unmatched \\)"}, {"\\(a", "Unmatched \\("},
        {"\\(a\\1\\)", "Cyclical reference"}, {"\\2\\(a\\)", "Undetermined reference"},
        {"\\<\\>", "Null pattern inside \\<\\>"},
        {"\\(\\(\\(\\(\\(\\(\\(\\(\\(\\(a\\)\\)\\)\\)\\)\\)\\)\\)\\)\\)", "Too many \\(\\) pairs"},
    };
    for (const Row& r : rows) {
        // Null means the pattern compiled, so a wrongly accepted pattern shows up as "(compiled)"
        // in the failure text.
        const char* got = pf_regex_compile(r.pattern);
        EXPECT_STREQ(got ? got : "(compiled)", r.message) << r.pattern;
    }
    // A failed compile leaves nothing to reuse.
    EXPECT_STREQ(pf_regex_compile(""), "No previous regular expression");
    // The failed compiles above left no program, so the empty expression has nothing to run and
    // matches nothing. The order of these calls matters.
    EXPECT_EQ(pf_match_name("x", "()"), 0);
    EXPECT_EQ(pf_regex_compile("ab"), nullptr);
    EXPECT_EQ(pf_match_name("xaby", "()"), 1);  // the empty expression reuses the last program
    // The program for "ab" is still loaded after the "()" match, and "xy" does not contain it.
    EXPECT_EQ(pf_regex_exec("xy"), 0);
}

TEST(pf_match, OverlongPatternsMatchNothing) {
    std::string stars(1000, '*');
    EXPECT_EQ(pf_match_name("abc", stars.c_str()), 0);
    std::string wild(199, 'a');
    EXPECT_EQ(pf_match_name(wild.c_str(), wild.c_str()), 0);  // with ^ and $ past 199
    // 197 letters plus the added ^ and $ make 199, the longest that still fits.
    std::string fits(197, 'a');
    EXPECT_EQ(pf_match_name(fits.c_str(), fits.c_str()), 1);
    // An expression gets no anchors added, so 198 letters between the parentheses are still
    // accepted.
    std::string program = "(" + std::string(198, 'a') + ")";
    EXPECT_EQ(pf_match_name(std::string(198, 'a').c_str(), program.c_str()), 1);
    std::string too_long = "(" + std::string(500, 'a') + ")";
    EXPECT_EQ(pf_match_name(too_long.c_str(), too_long.c_str()), 1);  // equal to the pattern text itself
    EXPECT_EQ(pf_match_name(std::string(500, 'a').c_str(), too_long.c_str()), 0);  // refused, not cut
    EXPECT_EQ(pf_match_name("a", too_long.c_str()), 0);
    std::string classes;
    for (int i = 0; i < 70; ++i) classes += "[ab]";  // 70 classes of 17 bytes each
    // The text is only 280 characters, but the compiled classes need 70 * 17 = 1190 bytes, so the
    // limit hit here is that of the program.
    EXPECT_STREQ(pf_regex_compile(classes.c_str()), "Pattern too long");
}
