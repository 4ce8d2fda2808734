// Fuzz target of the VT receive parser. Byte 0 picks the session (bit 0 VT100, bit 1
// seven-bit controls, bit 2 the keep-screen flag, bit 3 a failing allocation), byte 1
// the chunk sizes; the rest is the stream. After every chunk the cursor, margins and
// parser state must be in range, and the sanitizers catch any write outside the grid.
// Every few chunks a key goes in, so that a locked keyboard and the modes meet keys.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "tests/telnet/support/VtSession.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_VtReceive: %s\n", what);
    abort();
}

void CheckInvariants(VtSession& s) {
    const SessionRecord& r = s.record();
    VtState* state = s.state();
    if (r.Columns != 80 && r.Columns != 132) Fail("columns");
    if (r.Rows != 24) Fail("rows");
    if (state->Column < 0 || state->Column >= r.Columns || state->Row < 0 || state->Row >= r.Rows) Fail("cursor");
    if (state->Position != state->Row * r.Columns + state->Column) Fail("position");
    if (r.CursorColumn != state->Column || r.CursorRow != state->Row) Fail("session cursor");
    if (state->TopMargin < 0 || state->BottomMargin >= r.Rows || state->TopMargin > state->BottomMargin) Fail("margins");
    if (state->ParserState < 0 || state->ParserState >= VT_STATE_COUNT) Fail("parser state");
    if (state->ParameterIndex < 0 || state->ParameterIndex > VT_PARAMETERS) Fail("parameter index");
    if (state->PrinterSubState < 0 || state->PrinterSubState > 7) Fail("printer state");
    if (state->Level < 1 || state->Level > 4) Fail("level");
    if (state->GL < 0 || state->GL > 14 || state->GR < 0 || state->GR > 14) Fail("character sets");
    s.f.memory.globalUnlock(EmulatorSlots[0].StateHandle);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    std::mt19937 random(data[1]);
    VtSession s(flags & 1 ? "vt100" : "vt220", [flags](VtSession& v) { v.record().VT220No8Bit1 = flags & 2 ? 1 : 0; });
    if (s.opened != 1)
        Fail("open");
    if (flags & 8)
        s.f.memory.failFrom = s.f.memory.allocations;
    const std::string stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    static const int keys[] = {0x26, 0x08, 0x70, 0x75, 'C', 0x24};
    size_t at = 0;
    for (int chunk = 0; at < stream.size(); ++chunk) {
        size_t n = 1 + random() % (random() % 4 == 0 ? 2048 : 16);
        if (n > stream.size() - at)
            n = stream.size() - at;
        KeepScreenFlag = (flags & 4) ? 1 : 0;
        s.feed(stream.substr(at, n));
        KeepScreenFlag = 0;
        at += n;
        CheckInvariants(s);
        if (chunk % 5 == 4) {
            VtKey(FakeWindow(0), 0, keys[random() % 6], 0, static_cast<int>(random() % 110), random() % 2 ? 4 : 0, 0);
            VtKey(FakeWindow(0), 0, 'x', 1, 0, 0, 0);
            CheckInvariants(s);
        }
    }
    s.f.memory.failFrom = -1;
    return 0;
}
