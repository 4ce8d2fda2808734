// Fuzz target of the text-assist keys: the input is a sequence of key codes (a data key
// takes the next byte as its character) typed into a small text screen with command keys
// of every function; an odd first byte ends the text rows at row 6, so that edits reach
// both ends. A locked keyboard gets Reset, and then the host's unlock. After every key
// nothing may lie outside the planes, the cursor stays on the screen, no block of the
// emulator stays locked, and every row changed before a record other than 0xE2 is in it
// (0xE2 reports a window of at most six rows).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_TextAssistKeys: %s\n", what);
    abort();
}

std::vector<uint8_t> textTail;

std::set<int> ChangedRows(TextAssistScreen::Screen& s) {
    std::set<int> rows;
    s.with([&](Tn5250Block&, TextAssistState& t) {
        for (int r = 1; r <= t.Rows && r <= TEXT_MAX_ROWS; ++r)
            if (t.RowRecords[r - 1].Changed)
                rows.insert(r);
    });
    return rows;
}

// The text records among the sent bytes, in order: each as its AID and the rows it reports.
std::vector<std::pair<uint8_t, std::set<int>>> TextRecords(const std::string& sent) {
    std::vector<std::pair<uint8_t, std::set<int>>> out;
    std::string record;
    for (size_t i = 0; i < sent.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(sent[i]);
        if (c != 0xFF || i + 1 >= sent.size()) {
            record += sent[i];
            continue;
        }
        if (static_cast<uint8_t>(sent[++i]) != 0xEF) {
            record += sent[i];
            continue;
        }
        const std::string data = record.size() > 10 ? record.substr(10) : "";
        record.clear();
        if (data.size() < 15 || static_cast<uint8_t>(data[5]) != 0xD9 || data[6] != 0x32)
            continue;
        auto u16 = [&](size_t at) { return static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1]); };
        std::set<int> rows;
        const size_t end = 3 + static_cast<size_t>(u16(3));
        for (size_t at = 15; at + 15 <= end && at + 15 <= data.size(); at += static_cast<size_t>(u16(at))) {
            if (u16(at) < 15)
                Fail("a row part shorter than its header");
            rows.insert(static_cast<uint8_t>(data[at + 5]));
        }
        out.emplace_back(static_cast<uint8_t>(data[2]), rows);
    }
    return out;
}

// The rows changed before the sends are all in the first record other than 0xE2; an 0xE2
// takes a window of at most six rows with it.
void CheckReported(std::set<int> changed, const std::string& sent) {
    for (const auto& record : TextRecords(sent)) {
        const std::set<int>& rows = record.second;
        if (record.first == 0xE2) {
            if (!rows.empty() && *rows.rbegin() - *rows.begin() > 5)
                Fail("0xE2 reported more than six rows");
            for (int r : rows)
                changed.erase(r);
            continue;
        }
        for (int r : changed)
            if (!rows.count(r))
                Fail("a changed row missing from the record");
        changed.clear();
    }
}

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
    const bool shortPage = size > 0 && (data[0] & 1);
    s.with([&](Tn5250Block& b, TextAssistState& t) {
        if (shortPage)
            t.Format.LastTextRow = 6;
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
        const std::set<int> before = ChangedRows(s);
        s.with([&](Tn5250Block& b, TextAssistState&) {
            Tn5250DispatchKey(entry, length);
            if (b.KeyboardLocked) {
                const uint8_t reset = BK_RESET;
                Tn5250DispatchKey(&reset, 1);
                locked = b.KeyboardLocked != 0;
            }
        });
        CheckInvariants(s);
        CheckReported(before, s.sent());
        if (locked) {
            const std::set<int> held = ChangedRows(s);
            s.feed(unlock);
            CheckInvariants(s);
            CheckReported(held, s.sent());
        }
    }
    return 0;
}
