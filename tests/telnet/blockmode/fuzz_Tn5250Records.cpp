// Fuzz target of the 5250 record assembly and commands. Byte 0 seeds the chunk sizes;
// the rest is the stream, where FF EF ends a telnet record and FF FF is one FF. After
// every chunk the geometry, addresses, assembler state and format table must be sound,
// no block of the emulator may stay locked, and nothing may lie beyond the screen in use.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "tests/telnet/support/Tn5250Session.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_Tn5250Records: %s\n", what);
    abort();
}

void CheckInvariants(Tn5250Session& s) {
    if (Current5250Block != nullptr || s.f.memory.globalLockCount(EmulatorSlots[0].StateHandle) != 0)
        Fail("a block left locked");
    Tn5250Entry entry(FakeWindow(0), 0);
    const Tn5250Block& b = *entry.Block();
    if (b.AssemblerState > 5) Fail("assembler state");
    if (b.Cells != b.Columns * b.Rows || b.Cells > TN5250_MAX_CELLS) Fail("geometry");
    if (b.WriteAddress >= b.Cells || b.Cursor >= b.Cells) Fail("address");
    if (b.Format.Count > TN5250_MAX_FIELDS) Fail("field count");
    for (int i = 0; i < b.Format.Count; ++i)
        if (b.Format.Entries[i].End > b.Format.ScreenSize || b.Format.Entries[i].Start >= b.Format.Entries[i].End)
            Fail("a field outside the screen");
    for (int p = b.Cells; p <= TN5250_MAX_CELLS; ++p)
        if (b.EbcdicPlane[p] != 0)
            Fail("a plane written beyond the screen");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::mt19937 random(data[0]);
    Tn5250Session s;
    // Telnet records as the parser hands them on: their bytes, then the record end.
    std::string record;
    auto flush = [&](bool end) {
        size_t at = 0;
        while (at < record.size()) {
            size_t n = 1 + random() % (random() % 4 == 0 ? 2048 : 24);
            if (n > record.size() - at)
                n = record.size() - at;
            s.feed(record.substr(at, n), false);
            at += n;
            CheckInvariants(s);
        }
        record.clear();
        if (end) {
            s.feed("", true);
            CheckInvariants(s);
        }
    };
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size && (data[i + 1] == 0xEF || data[i + 1] == 0xFF)) {
            if (data[++i] == 0xEF)
                flush(true);
            else
                record += '\xFF';
            continue;
        }
        record += static_cast<char>(data[i]);
    }
    flush(false);
    return 0;
}
