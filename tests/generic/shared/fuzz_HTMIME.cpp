// Seeded random replies mutated from hard cases: the MIME parser, fed in random blocks,
// must stay clean under the sanitizers, keep its limits, and pass only the body on.
#include "generic/shared/HTMIME.h"

#include <gtest/gtest.h>

#include <string.h>

#include <iterator>
#include <random>
#include <string>

#include "ConverterFakes.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/WebLibReset.h"
#include "tests/support/TextMutator.h"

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

TextMutation Mutation() {
    TextMutation how;
    // The NUL piece is built with a length, because a plain literal holding only a NUL would turn
    // into an empty string.
    how.pieces = {"\r\n", "\n", " ", "\t", ":", ";", "Content-", "Location:", "Content-type:",
                  "Content-length:", "Content-transfer-encoding:", std::string(1, '\0'), "\x80", "http://h/"};
    // The seeds can also be appended, which puts header lines after the end of another header or
    // into a body.
    how.appendable.assign(std::begin(kSeeds), std::end(kSeeds));
    how.maxEdits = 8;
    how.maxErase = 6;
    how.maxRun = 1500;
    how.flipToNul = true;
    return how;
}

std::string Mutate(std::mt19937& rng, const std::string& text) {
    // Built once, on the first call; later rounds only read it.
    static const TextMutation how = Mutation();
    return MutateText(rng, text, how);
}

TEST(FuzzHTMIME, RandomReplies) {
    WebLib_ResetForTests();
    // The fakes are in place before the conversions are set up and stay for the whole test, so a
    // converter the parser asks for is recorded in made().
    ConverterFakes fakes;
    // One request serves all 20,000 rounds, so each parser also has to cope with what the earlier
    // ones left in it.
    HTLoadRequest* request = HTLoadRequest_new();
    ASSERT_NE(request, nullptr);
    HTConversions_setup(request->conversions);
    request->anchor = HTAnchor_document(HTAnchor_forAddress("http://host/dir/page.html"));
    std::mt19937 rng(20240611u);
    const size_t seeds = sizeof kSeeds / sizeof kSeeds[0];
    for (int round = 0; round < 20000; ++round) {
        std::string input = Mutate(rng, kSeeds[rng() % seeds]);
        // The record of converters and the redirect address outlive a round. Both are cleared so
        // that the checks below see only what this reply caused.
        ConverterFakes::made().clear();
        gRedirectAddress[0] = '\0';
        HTDataStream* p = MIMEParser_new(request, nullptr, HTAtom_intern("www/mime"), HTAtom_intern("*/*"), nullptr);
        ASSERT_NE(p, nullptr);
        size_t at = 0;
        int go = 1;
        // An answer of 0 from the parser ends the feeding. After an empty mutation the loop does
        // not run, and the parser is ended without having seen a byte.
        while (go && at < input.size()) {
            // One time in four a single byte, else 1 up to all that is left: with 10 bytes to go,
            // 1 to 10. The loop condition keeps the remainder from being taken by zero.
            size_t n = rng() % 4 == 0 ? 1 : 1 + rng() % (input.size() - at);
            // Single bytes go through putChar and longer pieces through putBlock, so one reply can
            // pass from one way in to the other in the middle of a header.
            go = n == 1 ? p->isa->putChar(p, input[at]) : p->isa->putBlock(p, input.data() + at, static_cast<int32_t>(n));
            at += n;
        }
        // Either call ends the parser, in whatever state the input left it, and p is not used
        // after it.
        if (rng() % 2)
            p->isa->finish(p);
        else
            p->isa->abort(p, nullptr);
        ASSERT_LE(strlen(gRedirectAddress), static_cast<size_t>(MIME_LOCATION_MAX)) << round;
        // One seed has a Content-Length of twenty digits, more than 64 bits can hold; the parser
        // must not turn such a number into a negative length.
        ASSERT_GE(gContentLength, 0) << round;
        // One reply has one body, so the parser may make at most one converter for it.
        ASSERT_LE(ConverterFakes::made().size(), 1u) << round;
        // A reply may make no converter at all, and front() needs an element to be there.
        if (!ConverterFakes::made().empty()) {
            // Only bytes of the input reach the body.
            ASSERT_LE(ConverterFakes::made().front().log.data.size(), input.size()) << round;
        }
    }
    HTLoadRequest_free(request);
    WebLib_ResetForTests();
}

}  // namespace
