// A session running the real VT emulator over the fake seams: streams go in through its
// Receive in chosen pieces, and a snapshot gives grid, attributes, erase words, cursor,
// modes and the replies sent, for tables of cases and for split-invariance checks.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ConfigDir.h"
#include "FakeEngine.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/VtState.h"
#include "telnet/shell/include/SessionRecord.h"

inline void SetTestEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// What is left to read in an open file or pipe.
inline std::string ReadRest(FILE* f) {
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    return out;
}

inline std::string ReadWholeFile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return "";
    std::string out = ReadRest(f);
    fclose(f);
    return out;
}

#ifndef _WIN32
// A gzip file's bytes, through gzip (empty when it cannot be read).
inline std::string ReadGzipFile(const std::string& path) {
    FILE* p = popen(("gzip -dc '" + path + "'").c_str(), "r");
    if (p == nullptr)
        return "";
    std::string out = ReadRest(p);
    pclose(p);
    return out;
}
#endif

// The display codes of the DEC special graphics characters 0x5F-0x7E.
const uint8_t kVtGraphics[32] = {0x20, 0x04, 0xB1, 0x09, 0x0B, 0x0C, 0x0A, 0xF8, 0xF1, 0x0C, 0x0A,
                                 0xD9, 0xBF, 0xDA, 0xC0, 0xC5, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC3,
                                 0xB4, 0xC1, 0xC2, 0xB3, 0xF3, 0xF2, 0xE3, 0xE0, 0x9C, 0xFA};

struct VtSnapshot {
    int Columns = 0, Rows = 0;
    std::vector<Cell> Cells;
    VtState State{};
    std::string Sent;
    std::string Printed;
    int CursorColumn = 0, CursorRow = 0;
    int VtForeground = 0, VtBackground = 0, ReverseScreen = 0;

    // A row's characters, trailing blanks dropped.
    std::string text(int row) const {
        std::string s;
        for (int c = 0; c < Columns; ++c)
            s += static_cast<char>(Cells[static_cast<size_t>(row * Columns + c)].Character);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    const Cell& cell(int row, int column) const { return Cells[static_cast<size_t>(row * Columns + column)]; }
    uint16_t attribute(int row, int column) const { return cell(row, column).Attribute; }
    // Everything a split of the stream must leave the same.
    bool sameAs(const VtSnapshot& o, std::string* why) const {
        VtState a = State, b = o.State;
        a.ChangedLeft = a.ChangedTop = a.ChangedRight = a.ChangedBottom = 0;
        b.ChangedLeft = b.ChangedTop = b.ChangedRight = b.ChangedBottom = 0;
        a.PrinterFile = b.PrinterFile = nullptr;
        if (Columns != o.Columns || Rows != o.Rows) return *why = "grid size", false;
        if (Cells.size() != o.Cells.size()) return *why = "cell count", false;
        for (size_t i = 0; i < Cells.size(); ++i)
            if (Cells[i].Character != o.Cells[i].Character || Cells[i].Attribute != o.Cells[i].Attribute ||
                Cells[i].EraseWord != o.Cells[i].EraseWord)
                return *why = "cell " + std::to_string(i) + " (" + std::to_string(Cells[i].Character) + "/" +
                              std::to_string(Cells[i].Attribute) + "/" + std::to_string(Cells[i].EraseWord) + " against " +
                              std::to_string(o.Cells[i].Character) + "/" + std::to_string(o.Cells[i].Attribute) + "/" +
                              std::to_string(o.Cells[i].EraseWord) + ")",
                       false;
        if (memcmp(&a, &b, sizeof a) != 0) return *why = "state", false;
        if (Sent != o.Sent) return *why = "replies", false;
        if (Printed != o.Printed) return *why = "printer output", false;
        if (CursorColumn != o.CursorColumn || CursorRow != o.CursorRow) return *why = "session cursor", false;
        if (VtForeground != o.VtForeground || VtBackground != o.VtBackground) return *why = "colour pair", false;
        return true;
    }
};

class VtSession;
using VtSetup = std::function<void(VtSession&)>;

class VtSession {
public:
    EngineFixture f;
    std::string printerFile;   // where LPT2 prints, when the test asked for one

    // choice: "vt220" or "vt100"; `before` runs on the prepared record before the
    // emulator is selected (settings, seven-bit controls, a printer file).
    explicit VtSession(const char* choice = "vt220", const VtSetup& before = nullptr) {
        RecordingRows::remove();
        SessionRecord& r = f.prepare(0, choice);
        r.CellWidth = 8;
        r.CellHeight = 12;
        r.ViewEndColumn = 131;
        r.ViewEndRow = 23;
        r.LocalEcho = 2;
        if (before)
            before(*this);
        opened = SelectEmulator(FakeWindow(0), 0);
    }
    ~VtSession() {
        if (LiveSessions[0].Emulator != nullptr && LiveSessions[0].Emulator->Close != nullptr)
            LiveSessions[0].Emulator->Close(FakeWindow(0), 0);
        FreeGlobalBlock(LiveSessions[0].SavedScreenHandle);
        LiveSessions[0].SavedScreenHandle = 0;
        if (!printerFile.empty())
            SetTestEnvironment("TARNWELL_PRINTER_LPT2", nullptr);
    }
    int opened = 0;
    SessionRecord& record() { return LiveSessions[0]; }

    // Points LPT2 at a fresh file of the test's own.
    void usePrinter(const std::string& path) {
        printerFile = path;
        remove(path.c_str());
        SetTestEnvironment("TARNWELL_PRINTER_LPT2", path.c_str());
    }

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
        for (; at < stream.size(); at += 4096)
            feedPiece(stream.substr(at, 4096));
    }

    VtState* state() { return static_cast<VtState*>(f.memory.globalLock(EmulatorSlots[0].StateHandle)); }

    VtSnapshot snapshot() {
        VtSnapshot s;
        SessionRecord& r = record();
        s.Columns = r.Columns;
        s.Rows = r.Rows;
        if (r.CellsHandle) {
            const Cell* cells = static_cast<const Cell*>(f.memory.globalLock(r.CellsHandle));
            s.Cells.assign(cells, cells + r.Columns * r.Rows);
            f.memory.globalUnlock(r.CellsHandle);
        }
        if (EmulatorSlots[0].StateHandle) {
            memcpy(&s.State, state(), sizeof s.State);
            f.memory.globalUnlock(EmulatorSlots[0].StateHandle);
        }
        s.Sent = f.sockets.sent;
        if (!printerFile.empty())
            s.Printed = ReadWholeFile(printerFile);
        s.CursorColumn = r.CursorColumn;
        s.CursorRow = r.CursorRow;
        s.VtForeground = r.VtForeground;
        s.VtBackground = r.VtBackground;
        s.ReverseScreen = r.ReverseScreen;
        return s;
    }
};

// Runs a stream whole, split in two at every byte and in seeded random chunks, each in a
// fresh session made by `make`; every run must give the snapshot of the whole run.
// Returns an empty string or what differed.
template <typename Make>
std::string SplitInvariance(const std::string& stream, Make make, unsigned seed = 1) {
    VtSnapshot whole;
    {
        auto s = make();
        s->feed(stream);
        whole = s->snapshot();
    }
    std::mt19937 random(seed);
    const size_t n = stream.size();
    for (size_t run = 1; run < n + 8; ++run) {
        std::vector<size_t> cuts;
        if (run < n) {
            cuts.push_back(run);
        } else {
            for (size_t at = 1 + random() % 3; at < n; at += 1 + random() % 5)
                cuts.push_back(at);
        }
        auto s = make();
        s->feed(stream, cuts);
        std::string why;
        if (!s->snapshot().sameAs(whole, &why)) {
            std::string where;
            for (size_t c : cuts)
                where += " " + std::to_string(c);
            return why + " differs when cut at" + where;
        }
    }
    return "";
}
