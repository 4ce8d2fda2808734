// The settings program's command line, the recolouring of cells after new colours and the
// reload of a session's settings.
#include "SettingsReload.h"

#include "telnet/blockmode/Tn3270Presentation.h"
#include "telnet/blockmode/Tn3270State.h"
#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/AnsiState.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/HftState.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/VtState.h"
#include "include/SessionRecord.h"

// Builds the command line that names a session's emulator and configuration file, and brings a
// running session in line with changed settings. ReloadSessionSettings chooses by EmulatorIndex:
// the emulator re-reads its colours, the cells are recoloured and repainted where needed, and the
// key map is replaced. The recolouring works in place on the cell attributes, whose low byte is
// foreground x 16 + background. For VT and HFT the old bold pair is saved before the re-read,
// since it tells which cells were showing bold.
std::string SettingsCommandLine(int emulatorIndex, const char* etc, const char* configurationFile) {
    static const char* const codes[] = {"4 ", "5 ", "2 ", "0 ", "3 ", "1 ", ""};
    std::string line = "haldrive.exe ";
    // Index 1 with C:\ETC and TELNET.CFG gives haldrive.exe 5 "C:\ETC\TELNET.CFG". The code brings
    // its own blank, so leaving it out leaves no double one.
    if (emulatorIndex >= 0 && emulatorIndex < static_cast<int>(sizeof codes / sizeof codes[0]))
        line += codes[emulatorIndex];
    line += '"';
    line += etc ? etc : "";
    line += '\\';
    line += configurationFile ? configurationFile : "";
    line += '"';
    return line;
}

namespace {
// Attribute 0x0741 has foreground 4 and background 1, so it shows the pair 4, -1. A pair with both
// halves -1 would match every cell, which is why callers check Present first.
bool ShowsPair(uint16_t attribute, BoldPair pair) {
    const int foreground = attribute >> 4 & 15, background = attribute & 15;
    return (pair.Foreground < 0 || foreground == pair.Foreground) &&
           (pair.Background < 0 || background == pair.Background);
}
// 0x0741 with colours 0x2E becomes 0x072E.
uint16_t WithColours(uint16_t attribute, uint8_t colours) {
    return static_cast<uint16_t>((attribute & 0xFF00) | colours);
}
}  // namespace

uint8_t RecolourBoldCells(Cell* cells, int count, BoldPair before, int foreground, int background, BoldPair now) {
    const uint8_t normal = static_cast<uint8_t>((foreground & 15) << 4 | (background & 15));
    // With foreground 7, background 0 and a bold pair of 14, -1 the normal byte is 0x70 and the
    // bold one 0xE0.
    const int boldForeground = now.Foreground >= 0 ? now.Foreground : foreground;
    const int boldBackground = now.Background >= 0 ? now.Background : background;
    const uint8_t bold = static_cast<uint8_t>((boldForeground & 15) << 4 | (boldBackground & 15));
    for (int i = 0; i < count; ++i) {
        uint16_t& a = cells[i].Attribute;
        if (!before.Present() && !now.Present()) {
            a = WithColours(a, normal);
        } else if (!before.Present()) {
            // From here on the colours alone mark the cell as bold, so the bit is taken away. The
            // last branch does the reverse.
            a = (a & ATTR_BOLD) ? static_cast<uint16_t>(WithColours(a, bold) & ~ATTR_BOLD) : WithColours(a, normal);
        } else if (now.Present()) {
            // Bold is recognised by colour here, so an ordinary cell that happens to have the old
            // pair's colours turns bold too.
            a = WithColours(a, ShowsPair(a, before) ? bold : normal);
        } else {
            // This must be asked before the colours are overwritten, since they are the mark it
            // looks for.
            const bool wasBold = ShowsPair(a, before);
            a = WithColours(a, normal);
            if (wasBold)
                a |= ATTR_BOLD;
        }
    }
    return normal;
}

void RecolourAllCells(Cell* cells, int count, uint8_t colours) {
    for (int i = 0; i < count; ++i)
        cells[i].Attribute = WithColours(cells[i].Attribute, colours);
}

void Recolour5250Cells(Cell* cells, int cellCount, const Tn5250Recolour& s) {
    for (int p = 0; p < s.Columns * s.Rows; ++p) {
        // The block and the cells can differ in width: with 80 columns in the block and 132 in the
        // record, position 85 is row 1, column 5, and so cell 137.
        const int cell = p / s.Columns * s.RecordColumns + p % s.Columns;
        if (cell >= cellCount)
            break;
        const uint8_t attribute = s.AttributePlane[p];
        // FlagsOf starts at attribute byte 0x20: 0x28 takes entry 8. The range test keeps other
        // bytes from indexing outside its 32 words.
        const uint16_t flags = attribute >= 0x20 && attribute <= 0x3F ? s.FlagsOf[attribute - 0x20] : 0;
        cells[cell].Attribute = flags == 8 ? s.FixedPair : s.CellAttribute(flags, cells[cell].Attribute);
    }
}


namespace {
// A locked block for the length of a scope.
template <typename T>
class Locked {
public:
    // A handle of 0 leaves the pointer null and nothing to unlock, so users test get() before
    // going on.
    explicit Locked(BlockHandle handle) : handle_(handle) {
        pointer_ = handle ? static_cast<T*>(EngineMemory().globalLock(handle)) : nullptr;
    }
    ~Locked() {
        if (pointer_)
            EngineMemory().globalUnlock(handle_);
    }
    // A copy would unlock the same block a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    T* get() const { return pointer_; }

private:
    BlockHandle handle_;
    T* pointer_;
};

// The old map is freed before the new one is loaded. The header is the section's line in the
// configuration file, line end included.
void ReloadKeyMap(int session, TnWindow window, const char* header) {
    FreeKeyMap(session);
    LoadKeyMap(session, window, header);
}

// The VT and HFT states keep their colours in the same named fields.
template <typename State>
void RecolourBold(TnWindow window, int session, State& s, int (*read)(TnWindow, int, State*), Cell* cells) {
    SessionRecord& r = LiveSessions[session];
    // The read below overwrites the state's bold pair, so the old one is copied first.
    const BoldPair before{s.BoldForeground, s.BoldBackground};
    if (!read(window, session, &s))
        return;
    const int count = r.Columns * r.Rows;
    const uint8_t normal = RecolourBoldCells(cells, count, before, s.ConfiguredForeground, s.ConfiguredBackground,
                                             BoldPair{s.BoldForeground, s.BoldBackground});
    // Text that arrives from now on takes the new normal colours, while the upper byte of the
    // current attribute stays.
    s.Attribute = static_cast<uint16_t>((s.Attribute & 0xFF00) | normal);
    // Marks the whole screen as changed. The edges are inclusive, so 80 columns run from 0 to 79.
    s.ChangedLeft = s.ChangedTop = 0;
    s.ChangedRight = static_cast<int16_t>(r.Columns - 1);
    s.ChangedBottom = static_cast<int16_t>(r.Rows - 1);
    ScreenPaintRange(window, 0, 0, r.Columns - 1, r.Rows - 1, cells);
}

}  // namespace

void ReloadSessionSettings(TnWindow window, int session) {
    SessionRecord& r = LiveSessions[session];
    // Without an active state or a configuration file there is nothing to re-read, and the session
    // keeps its colours and key map.
    if (r.StateFlags == 0 || r.ConfigurationFile[0] == '\0')
        return;
    const BlockHandle stateHandle = EmulatorSlots[session].StateHandle;
    switch (r.EmulatorIndex) {
    case 0:
    case 1:
    case 5: {
        if (r.EmulatorIndex == 1)
            ReloadKeyMap(session, window, "[VT220 KEY MAP]\n");
        Locked<Cell> cells(r.CellsHandle);
        if (r.EmulatorIndex == 5) {
            Locked<HftState> state(stateHandle);
            if (state.get() && cells.get())
                RecolourBold(window, session, *state.get(), HftReadSettings, cells.get());
            ReloadKeyMap(session, window, "[HFT KEY MAP]\n");
            break;
        }
        Locked<VtState> state(stateHandle);
        if (state.get() && cells.get())
            RecolourBold(window, session, *state.get(), VtReadSettings, cells.get());
        if (r.EmulatorIndex == 0)
            ReloadKeyMap(session, window, "[VT100 KEY MAP]\n");
        break;
    }
    case 3: {
        Locked<AnsiState> state(stateHandle);
        Locked<Cell> cells(r.CellsHandle);
        if (AnsiState* s = state.get()) {
            const bool changed = AnsiReadColors(session, s) != 0;
            AnsiReadAttributes(session, s);
            if (changed && cells.get()) {
                // Entry 7 of the map gives the normal foreground and entry 0 the background. With
                // 7 and 0 in them the byte is 0x70.
                const uint8_t normal = static_cast<uint8_t>((s->ColorMap[7] & 15) << 4 | (s->ColorMap[0] & 15));
                // The saved attribute changes too; otherwise restoring it would bring the old
                // colours back.
                s->Attribute = s->Saved.Attribute = normal;
                RecolourAllCells(cells.get(), r.Columns * r.Rows, normal);
                ScreenPaintRange(window, 0, 0, r.Columns - 1, r.Rows - 1, cells.get());
            }
        }
        ReloadKeyMap(session, window, "[ANSI KEY MAP]\n");
        break;
    }
    case 2: {
        {
            // The inner braces end the entry before the key map is replaced.
            Tn3270Entry entry(window, session);
            if (entry.State() && Tn3270ReadColors(session)) {
                Tn3270BuildColorMap();
                Tn3270RepaintAll();
            }
        }
        ReloadKeyMap(session, window, "[ORV-3278 KEY MAP]\n");
        break;
    }
    case 4: {
        {
            Tn5250Entry entry(window, session);
            Tn5250Block* b = entry.Block();
            Locked<Cell> cells(r.CellsHandle);
            if (b && cells.get() && Tn5250ReadColors(session)) {
                const Tn5250Recolour screen{b->AttributePlane, b->Columns, b->Rows, r.Columns, Tn5250AttributeTable,
                                            Tn5250BlankAttribute(b->ColorMap), Tn5250CellAttribute};
                // The last row of the record is left out: 25 rows of 80 columns give 1920 cells.
                // With 0 rows the count is 0 and not negative, so no cell is touched.
                Recolour5250Cells(cells.get(), r.Columns * (r.Rows > 0 ? r.Rows - 1 : 0), screen);
                // The 5250 cells are not painted here; the whole grid's rectangle is marked for a
                // later repaint.
                InvalidateViewRect(window, TnRect{0, 0, r.Columns * r.CellWidth + 1, r.Rows * r.CellHeight + 1},
                                   false, true, session);
            }
        }
        ReloadKeyMap(session, window, "[ORV-5250 KEY MAP]\n");
        break;
    }
    default:
        break;
    }
}
