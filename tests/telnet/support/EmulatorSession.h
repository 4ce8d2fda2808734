// A session running one of the real character-mode emulators (ANSI, HFT, TTY) over the
// fake seams, chosen by its choice name: streams go in through its Receive in chosen
// pieces, and a snapshot gives grid, attributes, cursor, the private state and the
// replies sent, for tables of cases and for split-invariance checks.
#pragma once
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigDir.h"
#include "FakeEngine.h"
#include "SplitInvariance.h"
#include "telnet/engine/AnsiState.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/HftState.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"

struct NoState {};

// What a split may change: the changed rectangle of the last receive.
inline void ForgetChanged(AnsiState& s) { s.ChangedLeft = s.ChangedTop = s.ChangedRight = s.ChangedBottom = 0; }
inline void ForgetChanged(HftState& s) { s.ChangedLeft = s.ChangedTop = s.ChangedRight = s.ChangedBottom = 0; }
inline void ForgetChanged(NoState&) {}

template <typename State>
struct EmulatorSnapshot {
    int Columns = 0, Rows = 0;
    std::vector<Cell> Cells;
    State S{};
    std::string Sent;
    int CursorColumn = 0, CursorRow = 0, ReverseScreen = 0;

    // A row's characters, trailing blanks dropped; a zero (a cell never written) reads
    // as a blank.
    std::string text(int row) const {
        std::string s;
        for (int c = 0; c < Columns; ++c) {
            const uint8_t ch = Cells[static_cast<size_t>(row * Columns + c)].Character;
            s += static_cast<char>(ch == 0 ? ' ' : ch);
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    const Cell& cell(int row, int column) const { return Cells[static_cast<size_t>(row * Columns + column)]; }
    uint16_t attribute(int row, int column) const { return cell(row, column).Attribute; }
    bool sameAs(const EmulatorSnapshot& o, std::string* why) const {
        State a = S, b = o.S;
        ForgetChanged(a);
        ForgetChanged(b);
        if (Columns != o.Columns || Rows != o.Rows || Cells.size() != o.Cells.size()) return *why = "grid size", false;
        for (size_t i = 0; i < Cells.size(); ++i)
            if (Cells[i].Character != o.Cells[i].Character || Cells[i].Attribute != o.Cells[i].Attribute)
                return *why = "cell " + std::to_string(i), false;
        if (memcmp(&a, &b, sizeof a) != 0) return *why = "state", false;
        if (Sent != o.Sent) return *why = "replies", false;
        if (CursorColumn != o.CursorColumn || CursorRow != o.CursorRow) return *why = "session cursor", false;
        return true;
    }
};

template <typename State>
class EmulatorSession {
public:
    using Snapshot = EmulatorSnapshot<State>;
    using Setup = std::function<void(EmulatorSession&)>;
    EngineFixture f;
    int opened = 0;

    // `before` runs on the prepared record before the emulator is selected.
    explicit EmulatorSession(const char* choice, const Setup& before = nullptr) {
        RecordingRows::remove();
        SessionRecord& r = f.prepare(0, choice);
        r.CellWidth = 8;
        r.CellHeight = 12;
        r.ViewEndColumn = 79;
        r.ViewEndRow = 24;
        r.LocalEcho = 2;
        if (before)
            before(*this);
        opened = SelectEmulator(FakeWindow(0), 0);
    }
    ~EmulatorSession() {
        if (LiveSessions[0].Emulator != nullptr && LiveSessions[0].Emulator->Close != nullptr)
            LiveSessions[0].Emulator->Close(FakeWindow(0), 0);
        FreeGlobalBlock(LiveSessions[0].SavedScreenHandle);
        LiveSessions[0].SavedScreenHandle = 0;
    }
    SessionRecord& record() { return LiveSessions[0]; }

    void feedPiece(const std::string& bytes) {
        SessionRecord& r = record();
        memcpy(r.ReceiveBuffer, bytes.data(), bytes.size());
        r.ReceiveCount = static_cast<int16_t>(bytes.size());
        EmulatorReceive(FakeWindow(0), 0);
        r.ReceiveCount = 0;
    }
    // The stream cut at the given offsets (ascending).
    void feed(const std::string& stream, const std::vector<size_t>& cuts = {}) {
        size_t at = 0;
        for (size_t cut : cuts) {
            if (cut > at && cut < stream.size()) {
                feedPiece(stream.substr(at, cut - at));
                at = cut;
            }
        }
        for (; at < stream.size(); at += RECEIVE_BUFFER_SIZE)
            feedPiece(stream.substr(at, RECEIVE_BUFFER_SIZE));
    }
    // The locked state; unlock() after use.
    State* state() { return static_cast<State*>(f.memory.globalLock(EmulatorSlots[0].StateHandle)); }
    void unlock() { f.memory.globalUnlock(EmulatorSlots[0].StateHandle); }
    // A key through the row's Key operation; the bytes it sent.
    std::string key(int code, int isCharacter, int keyNumber = 0, int modifiers = 0, int locks = 0,
                    int* result = nullptr) {
        f.sockets.sent.clear();
        int r = record().Emulator->Key(FakeWindow(0), 0, code, isCharacter, keyNumber, modifiers, locks);
        if (result)
            *result = r;
        return f.sockets.sent;
    }

    Snapshot snapshot() {
        Snapshot s;
        SessionRecord& r = record();
        s.Columns = r.Columns;
        s.Rows = r.Rows;
        if (r.CellsHandle) {
            const Cell* cells = static_cast<const Cell*>(f.memory.globalLock(r.CellsHandle));
            s.Cells.assign(cells, cells + r.Columns * r.Rows);
            f.memory.globalUnlock(r.CellsHandle);
        }
        if constexpr (!std::is_same_v<State, NoState>) {
            if (EmulatorSlots[0].StateHandle) {
                memcpy(&s.S, state(), sizeof s.S);
                unlock();
            }
        }
        s.Sent = f.sockets.sent;
        s.CursorColumn = r.CursorColumn;
        s.CursorRow = r.CursorRow;
        s.ReverseScreen = r.ReverseScreen;
        return s;
    }
};

using AnsiSession = EmulatorSession<AnsiState>;
using HftSession = EmulatorSession<HftState>;
using TtySession = EmulatorSession<NoState>;
