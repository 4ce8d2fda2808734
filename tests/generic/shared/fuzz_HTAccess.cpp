// Seeded random input, mutated from hard cases, for the helpers that the FTP, gopher
// and news servers feed: replies, PASV, menu and CSO lines, news commands, ranges,
// author names and body lines must stay clean under the sanitizers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "browser/document/include/HTMLGen.h"
#include "generic/shared/access/HTFTPReply.h"
#include "generic/shared/access/HTGopher.h"
#include "generic/shared/access/HTNews.h"
#include "StreamTestSupport.h"

namespace {

// Each seed suits at least one helper, but a round gives its input to all of them, so each helper
// also meets text meant for the others. The empty string makes mutate start from nothing.
const char* const kSeeds[] = {
    "220-a\r\n220 b\r\n", "227 (127,0,0,1,4,1)", "0Doc\t/a b\th\t70\r\n", "-200:1:name: Ann", "5",
    "news:<a@b>", "news:g/1-2", "Ann <a@h> (Name)", "see <a@b> <c@d>", "1M\ts\th\t99999\tx", ".",
    "\xff\xfe\t\t\t", "",
};

// Works on its own copy of the text and makes 1 to 8 edits.
std::string mutate(std::mt19937& rng, std::string text) {
    const char* const pieces[] = {"\t", "\r\n", "<", ">", "@", "(", ")", ":", "-", "%", "%0", ",", "999999999999",
                                  "220-", "5", "."};
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        // The position may equal the length, so that an insert can append. The overwrite and erase
        // cases check for it, because there is no character at that place.
        size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % 4) {
        case 0:
            if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
            break;
        case 1:
            // An erase that reaches past the end stops at the end of the text.
            if (at < text.size()) text.erase(at, 1 + rng() % 4);
            break;
        case 2:
            text.insert(at, pieces[rng() % (sizeof pieces / sizeof pieces[0])]);
            break;
        default:
            // A run of 0 to 2,999 equal letters makes very long lines and fields.
            text.insert(at, std::string(rng() % 3000, static_cast<char>('a' + rng() % 26)));
            break;
        }
    }
    return text;
}

TEST(FuzzAccess, SeededInputs) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(20220);
    for (int round = 0; round < 3000; ++round) {
        std::string input = mutate(rng, kSeeds[rng() % (sizeof kSeeds / sizeof kSeeds[0])]);
        ReplyAssembler reply;
        // The unsigned type makes byte 0xFF arrive as 255. As a signed char it would be -1, the
        // value that marks the end of the data on the next line.
        for (unsigned char c : input) reply.put(c);
        reply.put(-1);
        uint16_t port;
        // The input can contain a NUL from the overwrite case. The helpers that take c_str() then
        // see only the text before it, while the assembler above got every byte.
        parse_pasv_reply(input.c_str(), &port);
        char type;
        std::string request;
        HTGopher_request(input.c_str(), &type, &request);
        std::string command, group;
        int first, last;
        HTNews_commandFor(input.c_str(), &command, &group, &first, &last);
        // The casts turn random bits into any 32-bit value, negative ones included, so the group's
        // limits need not be in order.
        HTNews_range(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()), first, last);
        HTNews_authorName(input.c_str());

        // The log must outlive the page that writes into it, so it is declared first, and the page
        // is finished inside the same round.
        StreamLog log;
        HTTagStream* page = HTMLGenerator(RecordingStream::make(&log));
        HTGopher_menuLine(page, input.c_str());
        int entry = -1;
        HTGopher_csoLine(page, input.c_str(), &entry);
        HTNews_bodyLine(page, input.c_str());
        HTNews_writeLinkList(page, input.c_str());
        page->isa->finish(page);
    }
}

}  // namespace
