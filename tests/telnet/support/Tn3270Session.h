// A session that reaches the real 3270 emulator as the program does: over the fake seams
// it opens on the provisional VT220, the host negotiates BINARY, EOR and the terminal
// type, and every byte after that goes through TelnetParse in chosen pieces, so record
// ends arrive as IAC EOR. Facts and a dump of the state, the cells and what was sent
// give tables of cases and split-invariance checks.
#pragma once
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FakeEngine.h"
#include "SplitInvariance.h"
#include "telnet/blockmode/Tn3270State.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270Dump.h"
#include "Tn3270Stream.h"

class Tn3270Session {
public:
    using Setup = std::function<void(SessionRecord&)>;
    EngineFixture f;

    // Session 0 on the model; `before` runs on the prepared record before the emulator
    // is selected.
    explicit Tn3270Session(const char* model = "ORV-3278-2-E", const Setup& before = nullptr) {
        RecordingRows::remove();
        open(0, model, before);
    }
    ~Tn3270Session() {
        for (int session : opened_) {
            SessionRecord& r = LiveSessions[session];
            if (r.Emulator != nullptr && r.Emulator->Close != nullptr)
                r.Emulator->Close(FakeWindow(session), session);
            FreeGlobalBlock(r.SavedScreenHandle);
            r.SavedScreenHandle = 0;
            FreeGlobalBlock(r.CellsHandle);
            r.CellsHandle = 0;
        }
    }

    // Another session of the same program, negotiated the same way unless told not to.
    void open(int session, const char* model, const Setup& before = nullptr, bool negotiated = true) {
        SessionRecord& r = f.prepare(session, model);
        r.CellWidth = 8;
        r.CellHeight = 12;
        r.ViewEndColumn = 131;
        r.ViewEndRow = 43;
        r.FontWidth = 8;
        r.FontHeight = 12;
        if (before)
            before(r);
        opened_.push_back(session);
        SelectEmulator(FakeWindow(session), session);
        if (negotiated)
            negotiate(session);
    }
    SessionRecord& record(int session = 0) { return LiveSessions[session]; }

    // The host's side of the negotiation (the terminal type asked for last); the answers
    // are dropped.
    void negotiate(int session = 0) {
        using tn3270::Bytes;
        parse(Bytes({255, 253, 24, 255, 253, 25, 255, 251, 25, 255, 253, 0, 255, 251, 0}), session);
        askTerminalType(session);
        f.sockets.sent.clear();
    }
    void askTerminalType(int session = 0) { parse(tn3270::Bytes({255, 250, 24, 1, 255, 240}), session); }

    // One piece through the telnet parser, as a received node; gives its result.
    int parse(const std::string& bytes, int session = 0) {
        record(session).ChunkLength = static_cast<int16_t>(bytes.size());
        return TelnetParse(FakeWindow(session), session, reinterpret_cast<const uint8_t*>(bytes.data()));
    }
    // The stream cut at the given offsets (ascending), in pieces of a node at most.
    void feed(const std::string& stream, const std::vector<size_t>& cuts = {}, int session = 0) {
        size_t at = 0;
        std::vector<size_t> all = cuts;
        all.push_back(stream.size());
        for (size_t cut : all) {
            for (; at < cut && at < stream.size(); at += RECV_NODE_SIZE)
                parse(stream.substr(at, std::min<size_t>(cut - at, RECV_NODE_SIZE)), session);
            at = cut;
        }
    }

    bool running(int session = 0) const {
        return LiveSessions[session].Emulator == &EmulatorTable[EM_3278] && EmulatorSlots[session].StateHandle;
    }
    // The state, planes locked, for reading; unlock() after use.
    Tn3270State* state(int session = 0) {
        if (!running(session))
            return nullptr;
        Tn3270State* s = static_cast<Tn3270State*>(f.memory.localLock(EmulatorSlots[session].StateHandle));
        s->CharPlane = static_cast<uint8_t*>(f.memory.globalLock(s->CharPlaneHandle));
        s->AttrPlane = static_cast<uint8_t*>(f.memory.globalLock(s->AttrPlaneHandle));
        return s;
    }
    void unlock(int session = 0) {
        const BlockHandle handle = EmulatorSlots[session].StateHandle;
        Tn3270State* s = static_cast<Tn3270State*>(f.memory.localLock(handle));
        f.memory.globalUnlock(s->CharPlaneHandle);
        f.memory.globalUnlock(s->AttrPlaneHandle);
        s->CharPlane = s->AttrPlane = nullptr;
        f.memory.localUnlock(handle);
        f.memory.localUnlock(handle);
    }

    // The state's facts, with "grid" (the session's columns x rows), "index" (the
    // emulator index, and "3270" while the 3270 row runs), "sent", "ring" (what the ring
    // checker found) and
    // "cells" (the grid's characters, "/" between rows, trailing blanks dropped).
    Tn3270FactMap facts(int session = 0) {
        Tn3270FactMap m;
        SessionRecord& r = record(session);
        m["grid"] = std::to_string(r.Columns) + "x" + std::to_string(r.Rows);
        m["index"] = std::to_string(r.EmulatorIndex) + (running(session) ? " 3270" : "");
        m["sent"] = f.sockets.sent;
        if (Tn3270State* s = state(session)) {
            for (const auto& fact : Tn3270Facts(*s, r.Translation))
                m[fact.first] = fact.second;
            m["ring"] = Tn3270RingProblem(*s);
            unlock(session);
        }
        m["cells"] = cellText(session);
        return m;
    }
    std::string dump(int session = 0) {
        std::string out;
        for (const auto& fact : facts(session))
            out += fact.first + ": " + fact.second + "\n";
        return out;
    }

    std::string cellText(int session = 0) {
        SessionRecord& r = record(session);
        if (r.CellsHandle == 0)
            return "";
        const Cell* cells = static_cast<const Cell*>(f.memory.globalLock(r.CellsHandle));
        std::string all;
        for (int row = 0; row < r.Rows; ++row) {
            std::string line;
            for (int c = 0; c < r.Columns; ++c) {
                const uint8_t ch = cells[row * r.Columns + c].Character;
                line += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?';
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            all += (row ? "/" : "") + line;
        }
        while (!all.empty() && all.back() == '/')
            all.pop_back();
        f.memory.globalUnlock(r.CellsHandle);
        return all;
    }

private:
    std::vector<int> opened_;
};

// Runs a stream whole, split in two at every byte and in seeded random pieces, each in a
// fresh session made by `make`; every run must give the dump of the whole run. Returns an
// empty string or what differed.
template <typename Make>
std::string Tn3270SplitInvariance(const std::string& stream, Make make, unsigned seed = 1) {
    return SplitRunsAgree(
        stream, make, [](Tn3270Session& s) { return s.dump(); },
        [](const std::string& run, const std::string& whole) {
            return run == whole ? std::string() : "the dump\n" + run + "(whole:\n" + whole + ")";
        },
        seed);
}
