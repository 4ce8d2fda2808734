// Fuzz target of the text-assist structures. The input is split at FF EF into pieces; each
// piece is the structures of one Write Structured Field record, on a session that starts
// in text mode. After every record nothing may be written outside the planes, the
// host-table slots or the descriptor area, and the cursors and status rows stay on the screen.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/telnet/support/Tn5250Session.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_TextAssist: %s\n", what);
    abort();
}

std::vector<uint8_t> textTail;   // the text plane past the largest screen, as it was

void CheckInvariants(Tn5250Session& s) {
    if (Current5250Block != nullptr || s.f.memory.globalLockCount(EmulatorSlots[0].StateHandle) != 0)
        Fail("a block left locked");
    Tn5250Entry entry(FakeWindow(0), 0);
    const Tn5250Block& b = *entry.Block();
    const TextAssistState& t = b.TextAssist;
    if (t.Cells != b.Cells || t.Cells > TN5250_MAX_CELLS) Fail("geometry");
    for (int p = t.Cells; p <= TN5250_MAX_CELLS; ++p)
        if (b.EbcdicPlane[p] != 0 || b.DisplayPlane[p] != ' ')
            Fail("a plane written beyond the screen");
    if (memcmp(b.TextPlane + TN5250_MAX_CELLS * sizeof(TextAttrRecord), textTail.data(), textTail.size()) != 0)
        Fail("the attribute plane written beyond the screen");
    if (t.Descriptors[TEXT_DESCRIPTOR_AREA - 1] != 0) Fail("the descriptor list lost its end");
    for (int kind = 0; kind < 4; ++kind) {
        for (int slot = 0; slot < 2; ++slot) {
            const uint8_t* table = kind == 0 ? t.ControlNames[slot] : kind == 1 ? t.CommandKeys[slot]
                                   : kind == 2 ? t.ErrorMessages[slot] : t.Labels[slot];
            const int size = kind == 0 ? 512 : kind == 1 ? 384 : kind == 2 ? 768 : 64;
            int at = 0;
            while (at < size && table[at] != 0)
                at += table[at];
            if (at >= size) Fail("a host table without its end");
        }
    }
    if (t.TextCursor < 0 || t.TextCursor >= t.Cells || t.HostCursor >= t.Cells) Fail("a cursor off the screen");
    const TextScreenFormat& f = t.Format;
    if (f.MessageRow > t.Rows || f.ScaleRow > t.Rows || f.LastTextRow > t.Rows || f.EndRow > t.Rows)
        Fail("a row of the format off the screen");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tn5250Session s;
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        const uint8_t* tail = entry.Block()->TextPlane + TN5250_MAX_CELLS * sizeof(TextAttrRecord);
        textTail.assign(tail, tail + TN5250_TEXT_PLANE_SIZE - TN5250_MAX_CELLS * sizeof(TextAttrRecord));
    }
    const std::string enter = Tn5250Bytes({0x00, 0x07, 0xD9, 0x34, 0x00, 0x00, 0xC6});
    std::string piece;
    auto send = [&] {
        if (piece.size() > 8000)
            piece.resize(8000);
        s.feed(Tn5250Record(3, Tn5250Bytes({0x04, 0xF3}) + piece));
        s.sent();
        CheckInvariants(s);
        piece.clear();
    };
    piece = enter;
    send();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xEF) {
            ++i;
            send();
            continue;
        }
        piece += static_cast<char>(data[i]);
    }
    send();
    return 0;
}
