// Seeded random 401 heads mutated from hard cases, through the header reader, the
// parameter parser and the ask-and-retry with a presenter that always logs in: they
// must stay clean under the sanitizers and never ask more than once per reply.
#include "generic/shared/HTAuth.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "generic/shared/WebLibReset.h"
#include "StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/TextMutator.h"

namespace {

// The cases include a comma inside quotes, a folded line, an unclosed quote, an empty header and a
// list made of separators only.
const char* const kSeeds[] = {
    "WWW-Authenticate: Basic realm=\"x\"\r\n\r\n",
    "WWW-Authenticate: basic realm=\"a,b\", 1, 2,\r\n\tdomain=y\r\n\r\n",
    "WWW-Protection-Template: *\r\nWWW-Authenticate: Pubkey realm=k\r\n\r\n",
    "WWW-Authenticate: Basic realm=\"unclosed\r\n\r\n",
    "www-authenticate:\r\n\r\n",
    "WWW-Authenticate: KerberosV5 , = ,,= \"\r\n\r\n",
};

TextMutation Mutation() {
    TextMutation how;
    how.pieces = {"\r\n", " ", "\t", ",", "=", "\"", "realm", "Basic", "WWW-Authenticate:",
                  "WWW-Protection-Template:", "*", "/", "\x80"};
    how.maxEdits = 8;
    how.maxErase = 6;
    how.maxRun = 300;
    return how;
}

std::string Mutate(std::mt19937& rng, const std::string& text) {
    // Built on the first call and then shared by all rounds.
    static const TextMutation how = Mutation();
    return MutateText(rng, text, how);
}

// The loader signature has room for a request only, so the test hands the head and the count of
// calls to fake_http through these globals.
std::string gHead;
int gRounds = 0;

// Plays the HTTP loader for a server that answers 401. It reads the head in gHead and passes
// itself to HTAuth_on401 as the loader to retry with, so a login leads back into this function.
int fake_http(HTLoadRequest* request) {
    HTAuth_prepare(request);
    // The fourth call answers LOAD_DONE, which bounds the recursion: one request meets at most
    // three 401 heads.
    if (++gRounds > 3) return LOAD_DONE;
    {
        // The inner block ends the script and its reader before HTAuth_on401 can call this
        // function again, which then sets up a script of its own.
        SocketScript script;
        script.chunk(gHead);
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        parse_401_headers(request, reader);
        HTInputSocket_free(reader);
    }
    return HTAuth_on401(request, fake_http);
}

TEST(FuzzHTAuth, RandomHeads) {
    WebLib_ResetForTests();
    HTAuth_install();
    std::mt19937 rng(20240612u);
    const size_t seeds = sizeof kSeeds / sizeof kSeeds[0];
    for (int round = 0; round < 5000; ++round) {
        gHead = Mutate(rng, kSeeds[rng() % seeds]);
        // The parameter parser gets the whole head, header names and line ends included, and not
        // just the value it would get from a reader.
        HTPairList_free(HTAuth_parseParams(gHead.c_str()));
        AlertRecorder alerts;
        // Four logins and four yes answers are ready, more than the three 401 heads of one
        // request.
        for (int i = 0; i < 4; ++i) {
            alerts.answerLogin("u", "p");
            alerts.answerYes(true);
        }
        HTLoadRequest* request = HTLoadRequest_new();
        request->anchor = HTAnchor_document(HTAnchor_forAddress(rng() % 2 ? "http://h/d/p" : "http://h:81/"));
        gRounds = 0;
        fake_http(request);
        HTLoadRequest_free(request);
        // With at most three 401 replies, the limit of 12 allows four alerts for each.
        ASSERT_LE(alerts.shown().size(), 12u) << round;
        // Freed only in rounds 0, 100, 200 and so on, so the rounds between also run against what
        // earlier ones left behind.
        if (round % 100 == 0) HTAuth_freeAll();
    }
    WebLib_ResetForTests();
}

}  // namespace
