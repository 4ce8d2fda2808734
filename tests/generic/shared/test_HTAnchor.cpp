// The anchor registry: one anchor per address whatever the case of scheme and host,
// distinct paths stay distinct, fragments, titles, and thousands of anchors freed clean.
#include "generic/shared/HTAnchor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/WebLibReset.h"

namespace {

// The tests pass addresses to HTAnchor_forAddress and compare the pointers that come back, since
// one address must map to one anchor. Scheme and host match without regard to case, paths and
// queries are case-sensitive, and fragment tags ignore case again. A fragment's anchor leads to
// its document, which lists its fragments. The registry is shared, so the fixture resets the
// library around each test and no anchor may be carried from one test to the next.
class HTAnchorTest : public ::testing::Test {
protected:
    void SetUp() override { WebLib_ResetForTests(); }
    void TearDown() override { WebLib_ResetForTests(); }
};

// The bucket that hashing the raw bytes would pick.
int raw_bucket(const std::string& address) {
    int h = 0;
    // Reading bytes as unsigned keeps those above 0x7F from making the hash negative, and taking
    // the remainder at each step keeps it below ANCHOR_BUCKETS.
    for (unsigned char c : address) h = (c + 3 * h) % ANCHOR_BUCKETS;
    return h;
}

std::string full(const HTAnchor* anchor) {
    char* text = HTAnchor_fullAddress(anchor);
    std::string out = text ? text : "<none>";
    HT_Free(text);
    return out;
}

TEST_F(HTAnchorTest, OneAnchorPerAddress) {
    HTAnchor* a = HTAnchor_forAddress("http://h/x.html");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HTAnchor_forAddress("http://h/x.html"), a);
    EXPECT_EQ(HTAnchor_document(a), a->parent);
    EXPECT_EQ(HTAnchor_asFragment(a), nullptr);
    EXPECT_STREQ(HTAnchor_document(a)->address, "http://h/x.html");

    // Pairs that differ in the case of scheme or host, chosen where the raw bytes
    // would fall into different buckets: still one anchor.
    const char* const host_pairs[][2] = {
        {"http://Host/a", "http://host/a"},
        {"HTTP://WWW.EXAMPLE.COM/p", "http://www.example.com/p"},
        {"Gopher://GOPHER.x.org:70/1", "gopher://gopher.X.org:70/1"},
    };
    for (const auto& pair : host_pairs) {
        // This guards the choice of pairs: if both spellings shared a raw bucket, finding one
        // anchor would not show that case is folded before hashing.
        ASSERT_NE(raw_bucket(pair[0]), raw_bucket(pair[1])) << pair[0];
        EXPECT_EQ(HTAnchor_forAddress(pair[0]), HTAnchor_forAddress(pair[1])) << pair[0];
    }

    // Paths that differ only in case are different documents, even where the raw
    // bytes share a bucket (which would let a caseless compare merge them).
    const std::string lower = "http://h/abcdefghijkl.html";
    std::string upper;
    for (int mask = 1; mask < 4096 && upper.empty(); ++mask) {
        std::string candidate = lower;
        for (int bit = 0; bit < 12; ++bit) {
            if (mask & (1 << bit)) candidate[9 + bit] = static_cast<char>(candidate[9 + bit] - 32);
        }
        if (raw_bucket(candidate) == raw_bucket(lower)) upper = candidate;
    }
    // Without such a spelling the next check would compare nothing useful, so the test stops here.
    ASSERT_FALSE(upper.empty());
    EXPECT_NE(HTAnchor_forAddress(lower.c_str()), HTAnchor_forAddress(upper.c_str())) << lower;
    EXPECT_NE(HTAnchor_forAddress("http://h/A.html"), HTAnchor_forAddress("http://h/a.html"));
    EXPECT_NE(HTAnchor_forAddress("http://h/a?Q"), HTAnchor_forAddress("http://h/a?q"));

    EXPECT_EQ(HTAnchor_forAddress(nullptr), nullptr);
    // An empty address and a bare "#" still give an anchor; only null gives none.
    EXPECT_NE(HTAnchor_forAddress(""), nullptr);
    EXPECT_NE(HTAnchor_forAddress("#"), nullptr);
}

TEST_F(HTAnchorTest, Fragments) {
    HTAnchor* x = HTAnchor_forAddress("http://h/d.html#x");
    HTAnchor* X = HTAnchor_forAddress("http://h/d.html#X");
    HTAnchor* y = HTAnchor_forAddress("http://h/d.html#y");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x, X);
    EXPECT_NE(x, y);
    HTFragmentAnchor* fragment = HTAnchor_asFragment(x);
    ASSERT_NE(fragment, nullptr);
    // The tag keeps the spelling it was first seen with, although "#X" finds the same fragment.
    EXPECT_STREQ(fragment->tag, "x");
    HTDocumentAnchor* document = HTAnchor_document(x);
    EXPECT_EQ(HTAnchor_ofDocument(document), HTAnchor_forAddress("http://h/d.html"));
    EXPECT_EQ(HTAnchor_document(y), document);
    // Three lookups made two fragments, because "x" and "X" share one.
    EXPECT_EQ(HTList_length(document->fragments), 2);
    EXPECT_EQ(HTAnchor_fragmentFor(document, "Y"), HTAnchor_asFragment(y));

    EXPECT_EQ(full(x), "http://h/d.html#x");
    EXPECT_EQ(full(HTAnchor_ofDocument(document)), "http://h/d.html");
    EXPECT_EQ(full(nullptr), "<none>");
    // An empty tag is no fragment.
    EXPECT_EQ(full(HTAnchor_ofFragment(HTAnchor_fragmentFor(document, ""))), "http://h/d.html");
    EXPECT_EQ(HTAnchor_asFragment(HTAnchor_forAddress("http://h/d.html#")), nullptr);
}

TEST_F(HTAnchorTest, TitlesAndFields) {
    HTDocumentAnchor* d = HTAnchor_document(HTAnchor_forAddress("http://h/"));
    const struct {
        // Each tab, form feed or line break inside a title becomes one blank, and blanks at both
        // ends are dropped. Runs inside are not collapsed, so "x  y" keeps both blanks.
        const char* in;
        const char* out;
    } titles[] = {
        {"  Hello\tWorld \r\n", "Hello World"},
        {"a\fb\nc\rd", "a b c d"},
        {"\t\n ", ""},
        {"x", "x"},
        {"x  y", "x  y"},
    };
    for (const auto& row : titles) {
        HTAnchor_setTitle(d, row.in);
        EXPECT_STREQ(HTAnchor_title(d), row.out) << "'" << row.in << "'";
    }
    // Null removes the title, whereas a title of nothing but white space is kept as an empty text.
    HTAnchor_setTitle(d, nullptr);
    EXPECT_EQ(HTAnchor_title(d), nullptr);

    HTAnchor_setPhysical(d, "http://proxy/http://h/");
    EXPECT_STREQ(HTAnchor_physical(d), "http://proxy/http://h/");
    EXPECT_EQ(HTAnchor_scheme(d), nullptr);

    EXPECT_TRUE(HTAnchor_sameText("AbC", "aBc"));
    EXPECT_FALSE(HTAnchor_sameText("abc", "abd"));
    // Null matches only null, not the empty text.
    EXPECT_TRUE(HTAnchor_sameText(nullptr, nullptr));
    EXPECT_FALSE(HTAnchor_sameText(nullptr, ""));
}

TEST_F(HTAnchorTest, ThousandsGrowTheArraysAndFreeClean) {
    HTAnchor_init();
    // A set drops repeated pointers, so a full count proves that no two addresses were given the
    // same anchor.
    std::set<HTAnchor*> documents, fragments;
    const int kCount = 5000;   // beyond both first sizes
    for (int i = 0; i < kCount; ++i) {
        // The hosts repeat after 37 documents, but the number in the path keeps each address
        // distinct.
        std::string address = "http://h" + std::to_string(i % 37) + "/doc" + std::to_string(i);
        documents.insert(HTAnchor_forAddress(address.c_str()));
        fragments.insert(HTAnchor_forAddress((address + "#f" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(documents.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(fragments.size(), static_cast<size_t>(kCount));
    // One null would count as a member and could hide a single failed lookup from the size check.
    EXPECT_EQ(documents.count(nullptr), 0u);
    EXPECT_EQ(HTAnchor_forAddress("http://h5/doc4999#f4999"), HTAnchor_forAddress("HTTP://H5/doc4999#F4999"));
    // The pointers in both sets are dead after this call and must not be followed.
    HTAnchor_freeAll();
    // The registry starts afresh.
    EXPECT_NE(HTAnchor_forAddress("http://h0/doc0"), nullptr);
}

}  // namespace
