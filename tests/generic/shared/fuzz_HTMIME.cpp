// Seeded random replies mutated from hard cases: the MIME parser, fed in random blocks,
// must stay clean under the sanitizers, keep its limits, and pass only the body on.
#include "HTMIME.h"

#include <gtest/gtest.h>

#include <string.h>

#include <random>
#include <string>

#include "ConverterFakes.h"
#include "HTLoad.h"
#include "WebLib.h"

namespace {

const char* const kSeeds[] = {
    "Content-type: text/html\r\nContent-length: 12\r\n\r\nhello",
    "Location: /x\r\n\r\n",
    "Content-Transfer-Encoding: x\r\n\tcontinued\r\n\r\n",
    "content-type:\r\n text/plain; charset=x\r\n\r\n\xff\xfe",
    "\r\n",
    "L\r\nC\r\nContent-\r\nContent-T\r\n\r\n",
    "Content-Length: 99999999999999999999\r\n\n",
};

std::string Mutate(std::mt19937& rng, std::string text) {
    const char* const pieces[] = {"\r\n", "\n", " ", "\t", ":", ";", "Content-", "Location:", "Content-type:",
                                  "Content-length:", "Content-transfer-encoding:", "\0", "\x80", "http://h/"};
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; e++) {
        size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
        switch (rng() % 5) {
        case 0:
            if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
            break;
        case 1:
            if (at < text.size()) text.erase(at, 1 + rng() % 6);
            break;
        case 2: {
            const char* piece = pieces[rng() % (sizeof pieces / sizeof pieces[0])];
            text.insert(at, *piece ? std::string(piece) : std::string(1, '\0'));
            break;
        }
        case 3:
            text.insert(at, std::string(1 + rng() % 1500, static_cast<char>('a' + rng() % 26)));
            break;
        default:
            text += kSeeds[rng() % (sizeof kSeeds / sizeof kSeeds[0])];
            break;
        }
    }
    return text;
}

TEST(FuzzHTMIME, RandomReplies) {
    WebLib_ResetForTests();
    ConverterFakes fakes;
    HTLoadRequest* request = HTLoadRequest_new();
    ASSERT_NE(request, nullptr);
    HTConversions_setup(request->conversions);
    request->anchor = HTAnchor_document(HTAnchor_forAddress("http://host/dir/page.html"));
    std::mt19937 rng(20240611u);
    const size_t seeds = sizeof kSeeds / sizeof kSeeds[0];
    for (int round = 0; round < 20000; ++round) {
        std::string input = Mutate(rng, kSeeds[rng() % seeds]);
        ConverterFakes::made().clear();
        gRedirectAddress[0] = '\0';
        HTDataStream* p = MIMEParser_new(request, nullptr, HTAtom_intern("www/mime"), HTAtom_intern("*/*"), nullptr);
        ASSERT_NE(p, nullptr);
        size_t at = 0;
        int go = 1;
        while (go && at < input.size()) {
            size_t n = rng() % 4 == 0 ? 1 : 1 + rng() % (input.size() - at);
            go = n == 1 ? p->isa->putChar(p, input[at]) : p->isa->putBlock(p, input.data() + at, static_cast<int32_t>(n));
            at += n;
        }
        if (rng() % 2)
            p->isa->finish(p);
        else
            p->isa->abort(p, nullptr);
        ASSERT_LE(strlen(gRedirectAddress), static_cast<size_t>(MIME_LOCATION_MAX)) << round;
        ASSERT_GE(gContentLength, 0) << round;
        ASSERT_LE(ConverterFakes::made().size(), 1u) << round;
        if (!ConverterFakes::made().empty()) {
            // Only bytes of the input reach the body.
            ASSERT_LE(ConverterFakes::made().front().log.data.size(), input.size()) << round;
        }
    }
    HTLoadRequest_free(request);
    WebLib_ResetForTests();
}

}  // namespace
