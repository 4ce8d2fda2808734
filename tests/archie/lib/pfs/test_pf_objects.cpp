// Counted strings, the record free lists and their counters, list freeing with no_free,
// name tables and the tokenizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archie/lib/pfs/pfs.h"
#include "PfsTestSupport.h"

// The size counts the terminator. "abcde" needs 6 of the 10 bytes, so the block is reused and the
// pointer stays the same. Twelve letters need 13, so the string moves to a block of exactly that
// size, and callers must go on with the returned pointer.
TEST(pf_objects, StcopyKeepsOrGrowsTheString) {
    char* s = stcopy_alloc(10);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stsize(s), 10u);
    char* same = stcopy("abcde", s);
    EXPECT_EQ(same, s);
    EXPECT_STREQ(same, "abcde");
    char* grown = stcopy("abcdefghijkl", same);
    EXPECT_EQ(stsize(grown), 13u);
    EXPECT_STREQ(grown, "abcdefghijkl");
    EXPECT_EQ(stcopy(nullptr, grown), nullptr);  // frees the target
    EXPECT_EQ(stcopy_alloc(0), nullptr);
    char* big = stcopy(std::string(70000, 'x').c_str(), nullptr);  // past any 16-bit count
    EXPECT_EQ(stsize(big), 70001u);
    stcopy_free(big);
    stcopy_free(nullptr);
}

// A new link carries default texts, while its name stays null and its magic 0. Freeing it lowers
// in_use but not allocated, because the record waits on the free list for the next request.
TEST(pf_objects, NewRecordsAndFreeListReuse) {
    pf_link* l = pf_link_alloc();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->linktype, 'L');
    EXPECT_STREQ(l->target, "FILE");
    EXPECT_STREQ(l->hosttype, "INTERNET-D");
    EXPECT_STREQ(l->hsonametype, "ASCII");
    EXPECT_EQ(l->name, nullptr);
    EXPECT_EQ(l->magic, 0);
    // Taken while the link is still live, so the free below must show as exactly one less in use.
    pf_alloc_stats before = pf_link_stats();
    pf_link_free(l);
    EXPECT_EQ(pf_link_stats().in_use, before.in_use - 1);
    pf_link* again = pf_link_alloc();
    EXPECT_EQ(again, l);  // taken back from the free list
    EXPECT_EQ(pf_link_stats().allocated, before.allocated);
    pf_link_free(again);

    pf_attribute* a = pf_attribute_alloc();
    EXPECT_EQ(a->precedence, 'O');
    EXPECT_EQ(a->avtype, 0);
    pf_attribute_free(a);
    pf_filter* f = pf_filter_alloc();
    EXPECT_EQ(f->type, 0);
    pf_filter_free(f);
    pf_token* t = tkalloc("word");
    EXPECT_STREQ(t->text, "word");
    pf_token_free(t);
}

// Freeing walks from the head and stops at the first marked link. With the third of four marked,
// two records go back, and the fourth survives too because it lies behind the mark.
TEST(pf_objects, ListFreeStopsAtNoFree) {
    pf_link* list = nullptr;
    std::vector<pf_link*> links;
    for (int i = 0; i < 4; ++i) {
        links.push_back(pf_link_alloc());
        pf_list_append(list, links.back());
    }
    links[2]->no_free = 1;
    long in_use = pf_link_stats().in_use;
    pf_link_list_free(list);
    EXPECT_EQ(pf_link_stats().in_use, in_use - 2);
    EXPECT_STREQ(links[2]->target, "FILE");  // still intact
    // The marked link and the one behind it still belong to the test, which clears the mark and
    // frees them singly.
    links[2]->no_free = 0;
    pf_link_free(links[2]);
    pf_link_free(links[3]);
}

// An attribute name without a special value type gives 0, and so does an unknown precedence name.
// The codes do not map back one to one: "ASCII" gives ATR_SEQUENCE, whose name is "SEQUENCE".
// Unknown codes get a complaint text, never null.
TEST(pf_objects, NameTables) {
    EXPECT_EQ(pf_attribute_value_type("HOST"), ATR_SEQUENCE);
    EXPECT_EQ(pf_attribute_value_type("CLOSURE"), ATR_LINK);
    EXPECT_EQ(pf_attribute_value_type("FILTER"), ATR_FILTER);
    EXPECT_EQ(pf_attribute_value_type("SIZE"), 0);
    EXPECT_EQ(pf_attribute_value_type("host"), 0);  // case counts
    EXPECT_EQ(pf_value_type_code("ASCII"), ATR_SEQUENCE);
    EXPECT_STREQ(pf_value_type_name(ATR_SEQUENCE), "SEQUENCE");
    EXPECT_STREQ(pf_value_type_name(9), "UNKNOWN-TYPE-NAME-PLEASE-COMPLAIN-TO-THE-MAINTAINER");
    EXPECT_EQ(pf_precedence_code("REPLACEMENT"), 'R');
    EXPECT_EQ(pf_precedence_code("OTHER"), 0);
    EXPECT_STREQ(pf_precedence_name('X'), "UNKNOWN-APPLIES-TO-VALUE-PLEASE-COMPLAIN-TO-THE-MAINTAINER");
}

namespace {
// Takes over the list: the words are copied first, then the tokens are freed, so the argument must
// not be used afterwards. A null list gives an empty vector.
std::vector<std::string> texts(pf_token* list) {
    std::vector<std::string> v;
    for (pf_token* t = list; t; t = t->next) v.push_back(t->text);
    pf_token_list_free(list);
    return v;
}
}  // namespace

// qtokeniz splits at blanks and keeps quoted words whole, but a leading blank yields no tokens.
// tokeniz_ splits at slashes and stops at the first unquoted blank, so the "y" is dropped.
// pf_split_components uses slashes only if the text has no blank: "a/b c" becomes "a/b" and "c".
TEST(pf_objects, Tokenizers) {
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(qtokeniz("a 'b c' d")), (V{"a", "b c", "d"}));
    EXPECT_EQ(texts(qtokeniz(" a")), V{});
    EXPECT_EQ(texts(qtokeniz("")), V{});
    EXPECT_EQ(texts(qtokeniz(nullptr)), V{});
    EXPECT_EQ(texts(tokeniz_("usr/'my dir'/x y")), (V{"usr", "my dir", "x"}));
    EXPECT_EQ(texts(tokeniz_("/abs")), V{});
    EXPECT_EQ(texts(pf_split_components("a/b/c")), (V{"a", "b", "c"}));
    EXPECT_EQ(texts(pf_split_components("a/b c")), (V{"a/b", "c"}));
    // Kept in a variable because texts() would free it. Positions count from 0, and one outside
    // the list gives null.
    pf_token* list = qtokeniz("x y z");
    EXPECT_STREQ(pf_token_nth(list, 2), "z");
    EXPECT_EQ(pf_token_nth(list, 3), nullptr);
    EXPECT_EQ(pf_token_nth(list, -1), nullptr);
    pf_token_list_free(list);
}

// A word may have 1184 characters. One more raises the report and ends the scan, so "four" behind
// it is lost as well.
TEST(pf_objects, TooLongAWordKeepsTheTokensSoFar) {
    HookRecorder hooks;
    std::string text = "one two " + std::string(1185, 'w') + " four";
    EXPECT_EQ(texts(qtokeniz(text.c_str())), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(hooks.saw("Buffer overflow!"));
    EXPECT_EQ(texts(qtokeniz(std::string(1184, 'w').c_str())).size(), 1u);
}
