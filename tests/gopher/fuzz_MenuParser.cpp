// Seeded random menus through the parser: mutated fixture bytes, random cuts. Whatever
// comes, no crash, and the items do not depend on where the data was cut.
#include <gtest/gtest.h>

#include <random>

#include "MenuRecorder.h"

TEST(FuzzMenuParser, RandomMenusInRandomPieces)
{
    const std::string seed = ReadFixture("menu.gopher");
    ASSERT_FALSE(seed.empty());
    const char interesting[] = {'\r', '\n', '\t', '.', '\0', '\xff', '1', '0', 'i', ' '};
    std::mt19937 rng(1616);
    for (int round = 0; round < 3000; round++) {
        std::string text = seed;
        int edits = static_cast<int>(rng() % 12);
        for (int e = 0; e < edits; e++) {
            size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
            case 0: text.insert(at, 1, interesting[rng() % sizeof interesting]); break;
            case 1: if (at < text.size()) text.erase(at, 1); break;
            case 2: if (at < text.size()) text[at] = static_cast<char>(rng()); break;
            default: text.insert(at, std::string(rng() % 200, static_cast<char>('A' + rng() % 26))); break;
            }
        }
        std::vector<std::string> whole = ParsePieces({text});
        std::vector<std::string> pieces;
        for (size_t at = 0; at < text.size();) {
            size_t n = 1 + rng() % 64;
            pieces.push_back(text.substr(at, n));
            at += n;
        }
        ASSERT_EQ(whole, ParsePieces(pieces)) << "round " << round;
    }
}
