// Seeded edits of a text for the fuzz drivers: each driver names the pieces that matter
// to its parser, the rest (byte flips, cuts, long runs, seeds appended) is the same.
#pragma once

#include <random>
#include <string>
#include <vector>

struct TextMutation {
    std::vector<std::string> pieces;      // inserted whole; may hold a NUL
    std::vector<std::string> appendable;  // appended whole; none: never
    int maxEdits = 5;                     // 1 to maxEdits edits a call
    size_t maxErase = 4;
    size_t maxRun = 300;                  // longest run of one letter inserted
    bool flipToNul = false;               // a flipped byte may become NUL
};

inline std::string MutateText(std::mt19937& rng, std::string text, const TextMutation& how) {
    const unsigned kinds = how.appendable.empty() ? 4 : 5;
    int edits = 1 + static_cast<int>(rng() % static_cast<unsigned>(how.maxEdits));
    for (int e = 0; e < edits; e++) {
        size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % kinds) {
        case 0:
            if (at < text.size())
                text[at] = static_cast<char>(how.flipToNul ? rng() % 256 : 1 + rng() % 255);
            break;
        case 1:
            if (at < text.size()) text.erase(at, 1 + rng() % how.maxErase);
            break;
        case 2:
            if (!how.pieces.empty()) text.insert(at, how.pieces[rng() % how.pieces.size()]);
            break;
        case 3:
            text.insert(at, std::string(1 + rng() % how.maxRun, static_cast<char>('a' + rng() % 26)));
            break;
        default:
            text += how.appendable[rng() % how.appendable.size()];
            break;
        }
    }
    return text;
}
