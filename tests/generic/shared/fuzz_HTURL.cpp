// Seeded random addresses, bases and No_Proxy lists, mutated from hard cases: parsing
// with every mask, simplifying, escaping and anchors must stay sane and clean under
// the sanitizers.
#include "generic/shared/HTURL.h"

#include <gtest/gtest.h>

#include <string.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProxy.h"
#include "generic/shared/WebLibReset.h"
#include "tests/support/TextMutator.h"

namespace {

// Each round mutates two seeds into an address and a base, then takes the address through parsing,
// simplifying, escaping, unescaping, anchor lookup and the proxy and helper-scheme tests. The firm
// properties are that mask 0 parses to an empty text, that unescaping undoes escaping, and that
// one address yields one anchor. Texts handed back by the library are released with HT_Free, while
// the anchors are not freed here.
const char* const kSeeds[] = {
    "http://h/a/b.html", "../c", "foo.html#x", "//other:8080/x/./y/../z", "http://host.:8080/",
    "gopher://g:70/1/../..", "::::", "#", "//", "///", "http://", "[::1]:80", "http://[::1]:80/",
    "mailto:joe@h", "news:comp.lang", "file:/C|/x/y.txt", "?q=/a/../b", "a/./b/../../../c",
    "http://u:p@h.:80/%41%zz%4", "\xFF\xFE/..", "ftp://f/pub/", "HTTP://H/A#B", "",
};

TextMutation Mutation() {
    TextMutation how;
    how.pieces = {"/", "//", "..", ".", ":", "#", "?", "%", "%4", "%zz", "@",
                  "[", "]", ":80", ":70", "http:", "gopher:", "/../", "/./", "\x80"};
    how.appendable.assign(std::begin(kSeeds), std::end(kSeeds));
    how.maxEdits = 6;
    how.maxErase = 4;
    how.maxRun = 300;
    return how;
}

std::string Mutate(std::mt19937& rng, const std::string& text) {
    static const TextMutation how = Mutation();
    return MutateText(rng, text, how);
}

TEST(FuzzHTURL, RandomAddresses) {
    WebLib_ResetForTests();
    std::mt19937 rng(20240607u);
    const size_t seeds = sizeof kSeeds / sizeof kSeeds[0];
    for (int round = 0; round < 3000; ++round) {
        std::string address = Mutate(rng, kSeeds[rng() % seeds]);
        std::string base = Mutate(rng, kSeeds[rng() % seeds]);
        // Masks 0 to 31 cover every combination of the five low bits.
        for (int mask = 0; mask < 32; ++mask) {
            char* result = HTURL_parse(address.c_str(), base.c_str(), mask);
            ASSERT_NE(result, nullptr);
            if (mask == 0) {
                EXPECT_STREQ(result, "");
            }
            HT_Free(result);
        }
        // Simplifying works in place, so it gets a writable copy with its own terminator.
        std::vector<char> text(address.begin(), address.end());
        text.push_back('\0');
        HTURL_simplify(text.data());
        EXPECT_LE(strlen(text.data()), address.size() + 1);

        // The remainder is 0 to 6, so the mask runs from 1 to 7 and is never 0.
        char* escaped = HTEscape(address.c_str(), 1 + static_cast<int>(rng() % 7));
        ASSERT_NE(escaped, nullptr);
        // The round trip holds only if a percent sign is itself escaped: a raw "%41" would come
        // back as "A".
        EXPECT_EQ(std::string(HTURL_unescape(escaped)), address);
        HT_Free(escaped);
        std::vector<char> raw(address.begin(), address.end());
        raw.push_back('\0');
        // The unescaped address may hold broken sequences such as "%4" at its very end, where
        // reading two digits would run past the terminator.
        HTURL_unescape(raw.data());

        HTAnchor* anchor = HTAnchor_forAddress(address.c_str());
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(HTAnchor_forAddress(address.c_str()), anchor);
        char* full = HTAnchor_fullAddress(anchor);
        HT_Free(full);
        HTProxy_isExemptBy(base.c_str(), address.c_str());
        HTLoad_isHelperScheme(address.c_str());
    }
    WebLib_ResetForTests();
}

}  // namespace
