// The terminal-settings program started for a session (command 64), its exit watch, and
// the reload of every connected session's colours and key map when it has ended.
#include <windows.h>
#include <stdio.h>

#include "SessionArrays.h"
#include "SettingsReload.h"
#include "ShellState.h"
#include "platform/toolhelp/ExitWatch.h"
#include "platform/win32/Presenter.h"
#include "telnet/blockmode/Tn3270Presentation.h"
#include "telnet/blockmode/Tn3270State.h"
#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/AnsiState.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/HftState.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/VtState.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TermelaWindows.h"

// The 5250 presentation's colours (its own piece): the cell word of display flags, the
// flags of attribute bytes 0x20-0x3F and the fixed pair of flag value 8.
uint16_t Tn5250CellAttribute(int flags, uint16_t previous);
extern const uint16_t Tn5250AttributeFlags[32];
uint16_t Tn5250FixedColorPair();

namespace {
int16_t SettingsProgramWatched = 0;
HWND SettingsProgramWindow = nullptr;

// A locked block for the length of a scope.
template <typename T>
class Locked {
public:
    explicit Locked(BlockHandle handle) : handle_(handle) {
        pointer_ = handle ? static_cast<T*>(EngineMemory().globalLock(handle)) : nullptr;
    }
    ~Locked() {
        if (pointer_)
            EngineMemory().globalUnlock(handle_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    T* get() const { return pointer_; }

private:
    BlockHandle handle_;
    T* pointer_;
};

void ReloadKeyMap(int session, TnWindow window, const char* header) {
    FreeKeyMap(session);
    LoadKeyMap(session, window, header);
}

// The VT and HFT states keep their colours in the same named fields.
template <typename State>
void RecolourBold(TnWindow window, int session, State& s, int (*read)(TnWindow, int, State*), Cell* cells) {
    SessionRecord& r = LiveSessions[session];
    const BoldPair before{s.BoldForeground, s.BoldBackground};
    if (!read(window, session, &s))
        return;
    const int count = r.Columns * r.Rows;
    const uint8_t normal = RecolourBoldCells(cells, count, before, s.ConfiguredForeground, s.ConfiguredBackground,
                                             BoldPair{s.BoldForeground, s.BoldBackground});
    s.Attribute = static_cast<uint16_t>((s.Attribute & 0xFF00) | normal);
    s.ChangedLeft = s.ChangedTop = 0;
    s.ChangedRight = static_cast<int16_t>(r.Columns - 1);
    s.ChangedBottom = static_cast<int16_t>(r.Rows - 1);
    ScreenPaintRange(window, 0, 0, r.Columns - 1, r.Rows - 1, cells);
}

void StopWatch() {
    ExitWatchStop();
    SettingsProgramWatched = 0;
    SettingsProgramWindow = nullptr;
}
}  // namespace

void StartSettingsProgram(HWND window, int session) {
    const SessionRecord& r = LiveSessions[session];
    if (r.ConfigurationFile[0] == '\0') {
        Present_MessageBox(window, "No Configuration file specified for this session.", "Error", MB_OK);
        return;
    }
    if (ExitWatchActive()) {
        Present_MessageBox(window, "Call Setterm Failed.  Setterm is already up.", "Error", MB_OK);
        return;
    }
    SettingsProgramWindow = window;
    SettingsProgramWatched = 1;
    const std::string line = SettingsCommandLine(r.EmulatorIndex, Shell.EtcDir.c_str(), r.ConfigurationFile);
    const UINT result = ExitWatchStart(line.c_str(), SW_SHOWNORMAL, window, TNM_HELPEREXIT);
    if (result < 32) {
        StopWatch();
        char text[64];
        snprintf(text, sizeof text, "WinExec failed. Error code : %u", result);
        Present_MessageBox(window, text, "Error", MB_OK);
    }
}

void SettingsProgramExited(HWND window) {
    if (!SettingsProgramWatched || window != SettingsProgramWindow)
        return;
    StopWatch();
    BroadcastReloadSettings();
}

void SettingsProgramWindowGone(HWND window) {
    // Only the starting session's close ends the watch: another's leaves the reload due.
    if (SettingsProgramWatched && window == SettingsProgramWindow)
        StopWatch();
}

void SettingsProgramEnd() {
    if (SettingsProgramWatched)
        StopWatch();
}

void BroadcastReloadSettings() {
    for (int i = 0; i < SESSION_COUNT; ++i) {
        HWND w = ToHwnd(LiveSessions[i].Window);
        if (LiveSessions[i].StateFlags != 0 && w != nullptr)
            PostMessageA(w, TNM_RELOAD, 0, 0);
    }
}

void ReloadSessionSettings(HWND hwnd, int session) {
    SessionRecord& r = LiveSessions[session];
    if (r.StateFlags == 0 || r.ConfigurationFile[0] == '\0')
        return;
    const TnWindow window = ToTnWindow(hwnd);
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
                const uint8_t normal = static_cast<uint8_t>((s->ColorMap[7] & 15) << 4 | (s->ColorMap[0] & 15));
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
                const Tn5250Recolour screen{b->AttributePlane, b->Columns, b->Rows, r.Columns, Tn5250AttributeFlags,
                                            Tn5250FixedColorPair(), Tn5250CellAttribute};
                Recolour5250Cells(cells.get(), r.Columns * (r.Rows > 0 ? r.Rows - 1 : 0), screen);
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
