// Seeded random input for the receive parser: mutated negotiation and data streams in
// random chunks. Under the sanitizers any write past the receive buffer or the block
// fails the run; the parser state must stay one of its states.
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "telnet/engine/TelnetParse.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Each row is a telnet sequence starting with 255, except the last, which is plain data. The row
// is drawn modulo 10 below, so an added row is not picked until that number grows too.
const unsigned char kPieces[][3] = {{255, 255, 0}, {255, 250, 24}, {255, 240, 0}, {255, 251, 0}, {255, 252, 0},
                                    {255, 253, 25}, {255, 254, 25}, {255, 239, 0}, {255, 251, 1}, {1, 0, 0}};

// The upper end needs no test, since a uint8_t stops at 255.
bool ValidState(uint8_t s) { return s == 0 || s >= 250; }
}  // namespace

int main(int argc, char** argv) {
    unsigned seed = argc > 1 ? static_cast<unsigned>(atoi(argv[1])) : 8u;
    int rounds = argc > 2 ? atoi(argv[2]) : 300;
    // The seed fixes every draw, so a failure repeats with the same seed and a round count above
    // the printed round.
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        EngineFixture f;
        const char* choices[] = {"VT220", "ORV-3278-2-E", "ORV-5250", "tty"};
        f.prepare(0, choices[round % 4]);
        if (SelectEmulator(FakeWindow(0), 0) != 1)
            return 1;
        std::string stream;
        int length = static_cast<int>(random() % 9000);
        while (static_cast<int>(stream.size()) < length) {
            if (random() % 3 == 0) {
                // Taking one to three bytes of the row cuts some sequences short, so whatever
                // comes next lands in the middle of one. The stream can pass length by up to two
                // bytes.
                const unsigned char* p = kPieces[random() % 10];
                stream.append(reinterpret_cast<const char*>(p), random() % 3 + 1);
            } else {
                stream += static_cast<char>(random() % 256);
            }
        }
        size_t at = 0;
        while (at < stream.size()) {
            size_t n = 1 + random() % 2048;
            if (n > stream.size() - at)
                n = stream.size() - at;
            // The length goes in through the record, not as an argument, so it is set before every
            // call; 2048 at most fits int16_t.
            LiveSessions[0].ChunkLength = static_cast<int16_t>(n);
            TelnetParse(FakeWindow(0), 0, reinterpret_cast<const uint8_t*>(stream.data() + at));
            at += n;
            const SessionRecord& r = LiveSessions[0];
            auto* o = static_cast<const TelnetOptionState*>(f.memory.globalLock(r.TelnetOptionsHandle));
            // The verdict is worked out before the unlock because o points into the locked block.
            // Both counts must be back at 0, so a call leaves no bytes pending.
            bool ok = ValidState(o->ParserState) && r.ReceiveCount == 0 && r.ChunkLength == 0 &&
                      r.NegotiationPhase <= 3 && r.ChoiceInUse >= 0 && r.ChoiceInUse <= 2;
            f.memory.globalUnlock(r.TelnetOptionsHandle);
            if (!ok) {
                fprintf(stderr, "seed %u round %d: state out of range\n", seed, round);
                return 1;
            }
        }
    }
    printf("fuzz_TelnetParse: %d rounds, seed %u\n", rounds, seed);
    return 0;
}
