// Fuzz target of the text-assist keys: the input is a sequence of key codes (a data key
// takes the next byte as its character) typed into a small text screen with command keys
// of every function. A locked keyboard gets Reset, and then the host's unlock. After every
// key nothing may lie outside the planes, the cursor stays on the screen and no block of
// the emulator stays locked.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_TextAssistKeys: %s\n", what);
    abort();
}

std::vector<uint8_t> textTail;

void CheckInvariants(TextAssistScreen::Screen& s) {
    if (Current5250Block != nullptr || s.f.memory.globalLockCount(EmulatorSlots[0].StateHandle) != 0)
        Fail("a block left locked");
    s.with([](Tn5250Block& b, TextAssistState& t) {
        for (int p = t.Cells; p <= TN5250_MAX_CELLS; ++p)
            if (b.EbcdicPlane[p] != 0 || b.DisplayPlane[p] != ' ')
                Fail("a plane written beyond the screen");
        if (memcmp(b.TextPlane + TN5250_MAX_CELLS * sizeof(TextAttrRecord), textTail.data(), textTail.size()) != 0)
            Fail("the attribute plane written beyond the screen");
        if (t.TextCursor < 0 || t.TextCursor >= t.Cells || t.HostCursor >= t.Cells)
            Fail("a cursor off the screen");
        if (t.Descriptors[TEXT_DESCRIPTOR_AREA - 1] != 0)
            Fail("the descriptor list lost its end");
    });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using TextAssistScreen::Sf;
    const std::string keys = Sf(0x31, Tn5250Bytes({1, 4, 3, 1, 0xC1, 3, 4, 2, 3, 6, 3, 3, 7, 4, 3, 8, 5, 3, 9, 6,
                                                   4, 251, 1, 0xC2, 3, 254, 2, 3, 255, 3}));
    const std::string read = Sf(0x32, Tn5250Bytes({0, 0x80, 0, 0}));
    const std::string unlock = Tn5250Record(3, Tn5250Bytes({0x04, 0xF3}) +
                                                   Sf(0x36, Tn5250Bytes({0, 0x80, 0, 0x08})) + read);
    TextAssistScreen::Screen s(keys + read);
    s.with([](Tn5250Block& b, TextAssistState&) {
        const uint8_t* tail = b.TextPlane + TN5250_MAX_CELLS * sizeof(TextAttrRecord);
        textTail.assign(tail, tail + TN5250_TEXT_PLANE_SIZE - TN5250_MAX_CELLS * sizeof(TextAttrRecord));
    });
    for (size_t i = 0; i < size && i < 4000; ++i) {
        uint8_t entry[2] = {static_cast<uint8_t>(data[i] % BK_CODES), 0};
        int length = 1;
        if (entry[0] == BK_DATA || entry[0] == BK_POSITION) {
            entry[0] = BK_DATA;
            entry[1] = i + 1 < size ? data[++i] : 'a';
            length = 2;
        }
        bool locked = false;
        s.with([&](Tn5250Block& b, TextAssistState&) {
            Tn5250DispatchKey(entry, length);
            if (b.KeyboardLocked) {
                const uint8_t reset = BK_RESET;
                Tn5250DispatchKey(&reset, 1);
                locked = b.KeyboardLocked != 0;
            }
        });
        CheckInvariants(s);
        if (locked) {
            s.feed(unlock);
            CheckInvariants(s);
        }
        s.sent();
    }
    return 0;
}
