// Fuzz target of the ANSI receive parser. Byte 0 picks the session (bit 0 local echo,
// bit 1 the focus and its caret, bit 2 a failing allocation), byte 1 the chunk sizes; the
// rest is the stream. After every chunk the cursor, region and parser state must be in
// range, and the sanitizers catch any write outside the grid. Every few chunks a key goes in.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_AnsiReceive: %s\n", what);
    abort();
}

void CheckInvariants(AnsiSession& s) {
    const SessionRecord& r = s.record();
    AnsiState* state = s.state();
    if (r.Columns != ANSI_COLUMNS || r.Rows != ANSI_ROWS) Fail("grid size");
    if (state->Column < 0 || state->Column >= r.Columns || state->Row < 0 || state->Row >= r.Rows) Fail("cursor");
    if (state->Position != state->Row * r.Columns + state->Column) Fail("position");
    if (r.CursorColumn != state->Column || r.CursorRow != state->Row) Fail("session cursor");
    if (state->Top < 0 || state->Bottom >= r.Rows || state->Top > state->Bottom) Fail("region");
    if (state->ParserState < ANSI_ESCAPE_RECEIVED || state->ParserState > ANSI_HASH) Fail("parser state");
    if (state->ParameterIndex < 0 || state->ParameterIndex > ANSI_PARAMETERS) Fail("parameter index");
    for (int16_t set : {state->CharacterSet, state->G0, state->G1})
        if (set < ANSI_SET_US || set > ANSI_SET_UK) Fail("character sets");
    if (state->Saved.Position < 0 || state->Saved.Position >= r.Columns * r.Rows) Fail("saved cursor");
    s.unlock();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    std::mt19937 random(data[1]);
    AnsiSession s("ansi", [flags](AnsiSession& a) {
        a.record().LocalEcho = flags & 1 ? 1 : 2;
        a.record().HasFocus = flags & 2 ? 1 : 0;
    });
    if (s.opened != 1)
        Fail("open");
    if (flags & 4)
        s.f.memory.failFrom = s.f.memory.allocations;
    const std::string stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    static const int keys[] = {0x26, 0x08, 0x70, 0x75, 'C', 0x24, 0x0D};
    size_t at = 0;
    for (int chunk = 0; at < stream.size(); ++chunk) {
        size_t n = 1 + random() % (random() % 4 == 0 ? 2048 : 16);
        if (n > stream.size() - at)
            n = stream.size() - at;
        s.feed(stream.substr(at, n));
        at += n;
        CheckInvariants(s);
        if (chunk % 5 == 4) {
            AnsiKey(FakeWindow(0), 0, keys[random() % 7], 0, static_cast<int>(random() % 110), random() % 2 ? 4 : 0, 0);
            AnsiKey(FakeWindow(0), 0, '\r', 1, 0, 0, 0);
            CheckInvariants(s);
        }
    }
    s.f.memory.failFrom = -1;
    return 0;
}
