// Session 0 of an engine fixture running the 5250 emulator, its block read through
// Tn5250Entry; the ring read out, and the check that no block of the emulator stays locked.
#pragma once
#include <gtest/gtest.h>

#include <stdio.h>

#include <initializer_list>
#include <set>
#include <string>

#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

// Session 0 with the 5250 emulator open, its configuration file (if any) in dir.
struct Tn5250Session {
    EngineFixture f;
    explicit Tn5250Session(const ConfigDir* dir = nullptr, const std::string& config = "", bool open = true) {
        SessionRecord& r = f.prepare(0, "ORV-5250");
        r.Emulator = &EmulatorTable[EM_5250];
        r.EmulatorIndex = EM_5250;
        r.CellWidth = 8;
        r.CellHeight = 12;
        r.FontWidth = 8;
        r.FontHeight = 12;
        r.TN5250ColSep1 = 2;
        // As the emulator table gives every session before it opens a row.
        r.TranslationTableHandle = f.memory.globalAlloc(512);
        r.Translation = static_cast<uint8_t*>(f.memory.globalLock(r.TranslationTableHandle));
        if (dir != nullptr) {
            f.shell.etc = dir->path();
            SetRecordText(r.ConfigurationFile, config.c_str());
        }
        if (open) {
            EXPECT_EQ(Tn5250Open(FakeWindow(0), 0), 1);
        }
    }
    ~Tn5250Session() {
        if (EmulatorSlots[0].StateHandle != 0)
            Tn5250Close(FakeWindow(0), 0);
    }
    SessionRecord& record() { return LiveSessions[0]; }
    // None of the emulator's blocks (its block, buffers and cells) stays locked between
    // calls.
    void expectUnlocked(const char* after) {
        std::set<BlockHandle> own = {record().CellsHandle};
        const BlockHandle slot = EmulatorSlots[0].StateHandle;
        if (slot != 0 && f.memory.blocks.count(slot)) {
            own.insert(slot);
            const auto* b = reinterpret_cast<const Tn5250Block*>(f.memory.blocks[slot].bytes.data());
            own.insert({b->SendBufferHandle, b->RecordBufferHandle, b->TextPlaneHandle});
        }
        for (BlockHandle h : own) {
            if (h != 0) {
                EXPECT_EQ(f.memory.globalLockCount(h), 0u) << "after " << after;
            }
        }
        EXPECT_EQ(Current5250Block, nullptr) << after;
    }
    int key(int code, int isCharacter, int keyNumber = 0, int modifiers = 0) {
        return Tn5250Key(FakeWindow(0), 0, code, isCharacter, keyNumber, modifiers, 0);
    }
    // What waits in the ring, emptied: "code" or "code:hex bytes", blank between.
    std::string ring() {
        Tn5250Entry entry(FakeWindow(0), 0);
        std::string out;
        const uint8_t* e = nullptr;
        for (int n; (n = TypeAheadGet(&e)) > 0;) {
            out += (out.empty() ? "" : " ") + std::to_string(e[0]);
            for (int i = 1; i < n; ++i) {
                char hex[4];
                snprintf(hex, sizeof hex, "%02x", e[i]);
                out += (i == 1 ? ":" : "") + std::string(hex);
            }
        }
        return out;
    }
    void setLocked(int locked) {
        Tn5250Entry entry(FakeWindow(0), 0);
        entry.Block()->KeyboardLocked = static_cast<uint8_t>(locked);
    }
    // Bytes as one receive call; then, when the telnet record ends there, its IAC EOR.
    void feed(const std::string& bytes, bool recordEnd = true) {
        Tn5250Entry entry(FakeWindow(0), 0);
        Tn5250AssembleRecords(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        if (recordEnd)
            Tn5250EndOfRecord();
    }
    // What went to the host since the last call.
    std::string sent() {
        std::string out = f.sockets.sent;
        f.sockets.sent.clear();
        return out;
    }
};

// The sense code of the negative response the sent bytes start with, in hex; "" when they
// are no negative response.
inline std::string Tn5250SenseOf(const std::string& sent) {
    std::string sense;
    if (sent.size() >= 14 && (static_cast<uint8_t>(sent[7]) & 0x80)) {
        for (int i = 10; i < 14; ++i) {
            char hex[4];
            snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(sent[i]));
            sense += hex;
        }
    }
    return sense;
}

// A record's data without its header and IAC EOR, the IAC doubling undone.
inline std::string Tn5250DataOf(const std::string& record) {
    std::string out;
    for (size_t i = 10; i + 2 < record.size(); ++i) {
        out += record[i];
        if (static_cast<uint8_t>(record[i]) == 0xFF)
            ++i;
    }
    return out;
}

// Bytes from their values.
inline std::string Tn5250Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// A tn5250 record: the header (length, type 12 A0, variable length 4, flags, opcode).
inline std::string Tn5250Record(uint8_t opcode, const std::string& data, uint8_t flags = 0, uint8_t flags2 = 0) {
    const size_t n = data.size() + 10;
    std::string r = {static_cast<char>(n >> 8), static_cast<char>(n), '\x12', '\xA0', 0, 0, 4,
                     static_cast<char>(flags), static_cast<char>(flags2), static_cast<char>(opcode)};
    return r + data;
}
