// Fuzz target of the HFT receive parser. Byte 0 picks the session (bit 0 local echo,
// bit 1 the focus and its caret, bit 2 a failing allocation), byte 1 the chunk sizes; the
// rest is the stream. After every chunk the cursor, the parameters and the parser state
// must be in range, and the sanitizers catch any write outside the grid. Every few chunks
// a key goes in.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_HftReceive: %s\n", what);
    abort();
}

void CheckInvariants(HftSession& s) {
    const SessionRecord& r = s.record();
    HftState* state = s.state();
    if (r.Columns != HFT_COLUMNS || r.Rows != HFT_ROWS) Fail("grid size");
    if (state->Column < 0 || state->Column >= r.Columns || state->Row < 0 || state->Row >= r.Rows) Fail("cursor");
    if (state->Position != state->Row * r.Columns + state->Column) Fail("position");
    if (r.CursorColumn != state->Column || r.CursorRow != state->Row) Fail("session cursor");
    if (state->ParserState < HFT_NORMAL || state->ParserState > HFT_DISCARD) Fail("parser state");
    if (state->ParameterCount < 0 || state->ParameterCount > HFT_PARAMETERS) Fail("parameter count");
    if (state->CharacterSet < 1 || state->CharacterSet > 2) Fail("character set");
    if (state->Foreground < 0 || state->Foreground > 7 || state->Background < 0 || state->Background > 7) Fail("colours");
    for (int row = 0; row < r.Rows; ++row)
        if (!state->HorizontalTabs[0][row] || !state->HorizontalTabs[r.Columns - 1][row]) Fail("edge tab stops");
    if (!state->VerticalTabs[0] || !state->VerticalTabs[r.Rows - 1]) Fail("edge vertical stops");
    s.unlock();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    std::mt19937 random(data[1]);
    HftSession s("hft", [flags](HftSession& h) {
        h.record().LocalEcho = flags & 1 ? 1 : 2;
        h.record().HasFocus = flags & 2 ? 1 : 0;
    });
    if (s.opened != 1)
        Fail("open");
    if (flags & 4)
        s.f.memory.failFrom = s.f.memory.allocations;
    const std::string stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    static const int keys[] = {0x26, 0x08, 0x70, 0x21, 'C', 0x24, 0x0D, 0x61};
    size_t at = 0;
    for (int chunk = 0; at < stream.size(); ++chunk) {
        size_t n = 1 + random() % (random() % 4 == 0 ? 2048 : 16);
        if (n > stream.size() - at)
            n = stream.size() - at;
        s.feed(stream.substr(at, n));
        at += n;
        CheckInvariants(s);
        if (chunk % 5 == 4) {
            HftKey(FakeWindow(0), 0, keys[random() % 8], 0, 0, static_cast<int>(random() % 5) * 2, 0);
            HftKey(FakeWindow(0), 0, '\r', 1, 0, 0, 0);
            CheckInvariants(s);
        }
    }
    s.f.memory.failFrom = -1;
    return 0;
}
