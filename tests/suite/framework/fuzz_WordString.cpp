// Seeded random texts and delimiter sets through the word string, checked against its
// own rules: words hold no delimiter and are where WordIndex says, the pieces agree, the
// strips and pads keep their promises, and no position operation leaves the text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "suite/framework/StrHelpers.h"
#include "suite/framework/WordString.h"

namespace {
// Each round draws a text of 0 to 39 characters and a delimiter set from one fixed-seed generator,
// then compares the word string's answers with results worked out here on a plain std::string
// copy. S copies by length, so a zero inside the text survives the comparison. The draws share one
// sequence, so adding or moving one changes the inputs of everything after it.
std::string S(const CString& s) { return std::string(s, static_cast<size_t>(s.GetLength())); }
bool In(const std::string& set, char c) { return set.find(c) != std::string::npos; }
}  // namespace

TEST(FuzzWordString, RandomTextsKeepTheRules)
{
    // The zero goes into texts only: sets are passed as C strings, which would end at it. The last
    // two bytes are negative where char is signed.
    const char alphabet[] = {' ', '\t', '\r', '\n', 'a', 'b', ',', '\0', '\xff', '\x80'};
    std::mt19937 rng(1994);
    for (int round = 0; round < 3000; round++) {
        std::string text;
        int length = static_cast<int>(rng() % 40);
        for (int i = 0; i < length; i++) text += alphabet[rng() % sizeof alphabet];
        std::string set;
        for (char c : alphabet)
            if (c != '\0' && rng() % 3 == 0)
                set += c;
        CWordString w(CString(text.data(), length));
        // Half the rounds keep the built-in delimiters; Strip and the skips below get the drawn
        // set either way.
        bool own = rng() % 2;
        std::string delimiters = own ? set : std::string(" \n\t\r");
        if (own)
            w.SetDelimiters(set.c_str());
        SCOPED_TRACE(round);
        int words = w.Words();
        std::string joined;
        for (int n = 1; n <= words; n++) {
            // Word positions count from 1, and 0 means no such word: with blank as delimiter " ab"
            // has word 1 at 2, which is substr(1, 2).
            int at = w.WordIndex(n), len = w.WordLength(n);
            ASSERT_GT(at, 0);
            ASSERT_GT(len, 0);
            std::string word = S(w.Word(n));
            ASSERT_EQ(word, text.substr(static_cast<size_t>(at - 1), static_cast<size_t>(len)));
            for (char c : word) ASSERT_FALSE(In(delimiters, c));
            joined += word;
        }
        ASSERT_EQ(w.WordIndex(words + 1), 0);
        ASSERT_EQ(S(w.Word(words + 1)), "");
        std::string compact;
        for (char c : text)
            if (!In(delimiters, c))
                compact += c;
        // Catches text lost between words, which the checks on single words cannot see.
        ASSERT_EQ(joined, compact);
        if (words > 0) {
            ASSERT_EQ(S(w.SubWords(1, words)), S(w.WordsFrom(1)));
            ASSERT_EQ(S(w.SubWords(1, words + 5)), S(w.WordsFrom(1)));
        }
        std::string stripped = S(w.Strip('B', set.c_str()));
        if (!stripped.empty()) {
            ASSERT_FALSE(In(set, stripped.front()));
            ASSERT_FALSE(In(set, stripped.back()));
        }
        int width = static_cast<int>(rng() % 50) - 5;
        ASSERT_EQ(w.PadTo(width, '*').GetLength(), width < 1 ? 0 : width);
        ASSERT_EQ(w.MidPadTo(static_cast<int>(rng() % 45) - 2, width, '.').GetLength() <= (width < 1 ? 0 : width),
                  true);
        // Positions start outside both ends. For an empty text the forward skips must give 0 and
        // the backward one -1.
        for (int p = -3; p <= length + 3; p++) {
            int forward = w.SkipDelimiters(p, set.c_str()), word = w.SkipWord(p, set.c_str());
            int back = w.SkipDelimitersBack(p, set.c_str());
            ASSERT_TRUE(forward >= 0 && forward <= length);
            ASSERT_TRUE(word >= 0 && word <= length);
            ASSERT_TRUE(back >= -1 && back < length);
        }
        CString buffer(CString('x', static_cast<int>(rng() % 32767)));
        StrAppendBuffer(text.data(), length, buffer);
        ASSERT_LE(buffer.GetLength(), kStrAppendLimit);
    }
}
