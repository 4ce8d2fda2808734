// Seeded random replies cut into random reads: the reader must give the same lines
// and bytes however the data arrives, and stay clean under the sanitizers.
#include "generic/shared/HTInputSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/WebLibReset.h"
#include "StreamTestSupport.h"

namespace {

using namespace std::string_literals;

// The s suffix keeps the length of each literal. Without it the seed with a NUL between D and E
// would be cut short at that byte.
const std::string kSeeds[] = {
    "HTTP/1.0 200 OK\r\nContent-type: text/html\r\n folded\r\n\r\n<html>\xFF</html>"s,
    "HTTP/1.0            \r\n"s,
    "<p>HTTP/0.9 body\r\nline\rlone\n"s,
    "200 Welcome\r\n\r\n\r\n.\r\n"s,
    "A: 1\n\tB\n C\nD\0E\n"s,
    "\r\r\n\n\r"s,
};

// Makes 0 to 5 edits, so some rounds read a seed just as it stands.
std::string Mutate(std::mt19937& rng, std::string text) {
    int edits = static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; e++) {
        size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % 5) {
        case 0:
            if (at < text.size()) text[at] = static_cast<char>(rng() & 0xFF);
            break;
        case 1:
            if (at < text.size()) text.erase(at, 1 + rng() % 4);
            break;
        case 2:
            // Picks one of CR, LF, space, tab and NUL; index 4 is the NUL written in the literal.
            // The one-character string is needed to insert a NUL, which a C string could not
            // carry.
            text.insert(at, std::string(1, "\r\n \t\0"[rng() % 5]));
            break;
        case 3:
            // A run of up to 5,000 characters can be longer than one 4096-byte read.
            text.insert(at, std::string(1 + rng() % 5000, 'x'));
            break;
        default:
            // Adds a whole seed at the end, so one input can hold two replies in a row.
            text += kSeeds[rng() % (sizeof kSeeds / sizeof kSeeds[0])];
            break;
        }
    }
    return text;
}

// Every line of the input (unfolded or not, as the seed says), then what is left byte by byte.
std::vector<std::string> read_all(const std::string& input, const std::vector<size_t>& cuts, int unfold,
                                  bool status) {
    // The script must exist before the reader is made on its handle, and it outlives the reader,
    // which is freed before the return.
    SocketScript script;
    script.pieces(input, cuts);
    HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
    std::vector<std::string> out;
    if (status) {
        char* line = HTInputSocket_statusLine(reader);
        out.push_back(line ? line : "<none>");
        HT_Free(line);
        // Clears the global flag, so that an interruption noted during the status line does not
        // affect the reads below or later rounds.
        gInterrupted = 0;
    }
    // Asks for eight lines even after the data has ended. The result thus has a fixed size, nine
    // entries or ten with the status line, and reading past the end is tried as well.
    for (int i = 0; i < 8; ++i) {
        char* line = HTInputSocket_getLine(reader, unfold);
        out.push_back(line ? line : "<none>");
        HT_Free(line);
    }
    std::string rest;
    // A negative value ends the loop, so a byte such as the 0xFF in the first seed has to come as
    // a positive number.
    for (int c; (c = HTInputSocket_getChar(reader)) >= 0;) rest += static_cast<char>(c);
    out.push_back(rest);
    // Called once all the data is used up; the answer is dropped, as only a clean run matters
    // here.
    HTInputSocket_looksBinary(reader);
    HTInputSocket_free(reader);
    return out;
}

TEST(FuzzHTInputSocket, SameResultsHoweverCut) {
    WebLib_ResetForTests();
    std::mt19937 rng(19950815u);
    const size_t seeds = sizeof kSeeds / sizeof kSeeds[0];
    for (int round = 0; round < 1500; ++round) {
        std::string input = Mutate(rng, kSeeds[rng() % seeds]);
        int unfold = static_cast<int>(rng() % 2);
        std::vector<size_t> cuts;
        // Up to 11 cuts, each from 0 to the last byte; they may repeat. An empty input gets none,
        // which also avoids a remainder by zero. Sorting puts them in the order of the data.
        for (size_t n = rng() % 12, i = 0; i < n && !input.empty(); ++i) cuts.push_back(rng() % input.size());
        std::sort(cuts.begin(), cuts.end());
        // The same input without cuts is the reference, so a difference can come only from where
        // the reads were split.
        EXPECT_EQ(read_all(input, cuts, unfold, false), read_all(input, {}, unfold, false)) << round;
        // The pass with a status line is not compared; it only has to run cleanly.
        read_all(input, cuts, unfold, true);
    }
    WebLib_ResetForTests();
}

}  // namespace
