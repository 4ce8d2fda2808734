// The ANSI emulator's Open, Close and Paste, its built-in tables and its colour and
// attribute settings.
#include <string.h>

#include "AnsiState.h"
#include "BlinkList.h"
#include "CellPainter.h"
#include "ConfigFiles.h"
#include "EmulatorTable.h"
#include "GridControls.h"
#include "platform/profile/PrivateProfile.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "telnet/shell/include/ShellCalls.h"
#include "VtState.h"

// Indexed by byte - 95, so the 32 entries answer bytes 95 to 126 while the line drawing set is
// current: byte 113 takes entry 18, 0xC4. Some entries lie below 32, and Print must let those
// through for this set alone.
const uint8_t AnsiLineDrawingMap[32] = {0x20, 0x04, 0xB1, 0x09, 0x0B, 0x0C, 0x0A, 0xF8, 0xF1, 0x0C, 0x0A,
                                        0xD9, 0xBF, 0xDA, 0xC0, 0xC5, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC3,
                                        0xB4, 0xC1, 0xC2, 0xB3, 0xF3, 0xF2, 0xE3, 0xE0, 0x9C, 0xFA};

namespace {
// Two halves of 256: the keyboard looks up [c] in the first for bytes it sends, and Print looks up
// [256 + byte] in the second for bytes it receives.
struct DefaultTable {
    uint8_t Bytes[512];
    constexpr DefaultTable() : Bytes() {
        // The low eight bits make each half an identity map; entry 300, for example, holds 44.
        for (int i = 0; i < 512; ++i)
            Bytes[i] = static_cast<uint8_t>(i & 0xFF);
        // The exception to the identity: code 180 becomes 39 both when sent and when received.
        Bytes[180] = Bytes[256 + 180] = 39;
    }
};
constexpr DefaultTable kDefault;

// Packs the foreground into bits 4-7 and the background into bits 0-3, the layout GraphicRendition
// also uses. With the identity colour map this gives 7 << 4 | 0 = 0x70.
uint16_t WhiteOnBlack(const AnsiState& s) {
    return static_cast<uint16_t>((s.ColorMap[7] & 15) << 4 | (s.ColorMap[0] & 15));
}

// AnsiOpen installs this as a callback that gets only a session number, so it must lock the state
// block itself. It answers 0 when the session has no block or the lock yields null.
int MarginBackground(int session) {
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle == 0)
        return 0;
    const AnsiState* s = static_cast<const AnsiState*>(EngineMemory().globalLock(handle));
    int colour = s != nullptr ? s->ColorMap[0] : 0;
    EngineMemory().globalUnlock(handle);
    return colour;
}

void SettingsFile(const SessionRecord& record, char (&file)[300]) {
    ConfigFilePath(file, sizeof file, record.ConfigurationFile);
}

// GetPrivateProfileString with "X" as the default; true when the value starts with X.
bool ReadValue(const char* section, const char* key, const char* file, char (&value)[30]) {
    // The X marks a missing key. The buffer is filled either way, so callers can go on to compare
    // the same value with the names they know.
    Profile_GetString(section, key, "X", value, sizeof value, file);
    return value[0] == 'X';
}
}  // namespace

const uint8_t (&AnsiDefaultTranslation)[512] = kDefault.Bytes;

// Gives the index 0-7 of the configured colour name, or -1 for a missing key as well as for a name
// not in the list.
int AnsiReadColor(const char* key, int session) {
    static const char* const names[8] = {"Black", "Red", "Green", "Yellow", "Blue", "Magenta", "Cyan", "White"};
    char file[300], value[30];
    SettingsFile(LiveSessions[session], file);
    if (ReadValue("ANSI COLOR", key, file, value))
        return -1;
    for (int i = 0; i < 8; ++i)
        if (NameEquals(value, names[i]))
            return i;
    return -1;
}

// Compares the file with the settings last read and touches the live map only when one of the
// eight differs; the result tells the caller whether it did.
int AnsiReadColors(int session, AnsiState* state) {
    static const char* const keys[8] = {"BLACK", "RED", "GREEN", "YELLOW", "BLUE", "MAGENTA", "CYAN", "WHITE"};
    bool changed = false;
    for (int n = 0; n < 8; ++n) {
        int value = AnsiReadColor(keys[n], session);
        // A colour without a usable setting maps to itself: with no GREEN entry, slot 2 gets 2.
        int16_t colour = static_cast<int16_t>(value < 0 ? n : value);
        if (state->ColorMapSetting[n] != colour)
            changed = true;
        state->ColorMapSetting[n] = colour;
    }
    if (!changed)
        return 0;
    memcpy(state->ColorMap, state->ColorMapSetting, sizeof state->ColorMap);
    return 1;
}

// A missing key restores the default, while a value that is present but unknown leaves the
// previous setting as it was.
void AnsiReadAttributes(int session, AnsiState* state) {
    char file[300], value[30];
    SettingsFile(LiveSessions[session], file);
    const int16_t enter = state->EnterSetting, wrap = state->AutowrapSetting, backspace = state->BackspaceSetting;
    if (ReadValue("ANSI ATTRIB", "ENTER", file, value) || NameEquals(value, "CR"))
        state->EnterSetting = 0;
    else if (NameEquals(value, "CRLF"))
        state->EnterSetting = 1;
    if (ReadValue("ANSI ATTRIB", "WRAP", file, value) || NameEquals(value, "ON"))
        state->AutowrapSetting = 1;
    else if (NameEquals(value, "OFF"))
        state->AutowrapSetting = 0;
    if (ReadValue("ANSI ATTRIB", "BACKSPACE", file, value) || NameEquals(value, "BACKSPAC"))
        state->BackspaceSetting = 0;
    else if (NameEquals(value, "DELETE"))
        state->BackspaceSetting = 1;
    // The live modes can drift from the settings, as when the host turns autowrap off. Re-reading
    // an unchanged file leaves them alone, but one changed setting puts all three back to their
    // settings.
    if (enter != state->EnterSetting || wrap != state->AutowrapSetting || backspace != state->BackspaceSetting) {
        state->EnterMode = state->EnterSetting;
        state->Autowrap = state->AutowrapSetting;
        state->BackspaceMode = state->BackspaceSetting;
    }
    ReadPrintScreenSettings(file, session);
}

// Bundles the session's record with the state's cursor, colours and changed rectangle for the Grid
// calls. The state must stay locked while the result is in use.
GridContext AnsiGrid(TnWindow window, int session, AnsiState& s, Cell* cells) {
    return GridContext{window, session, &LiveSessions[session], cells, s.Position, s.Column, s.Row,
                       s.ColorMap[7], s.ColorMap[0], s.ChangedLeft, s.ChangedTop, s.ChangedRight, s.ChangedBottom};
}

void AnsiSetCursor(TnWindow window, int session, int column, int row, AnsiState* state) {
    GridContext grid = AnsiGrid(window, session, *state, nullptr);
    GridSetCursor(grid, column, row);
}

// Returns 0 if the blocks can't be had, otherwise 1. The order matters: default modes and colours
// first, then the configuration file over them, then the blank screen, which needs the final
// colours.
int AnsiOpen(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    const int cellCount = ANSI_COLUMNS * ANSI_ROWS;
    BlockHandle stateHandle = EmulatorOpenBlocks(session, sizeof(AnsiState), ANSI_COLUMNS, ANSI_ROWS);
    if (stateHandle == 0)
        return 0;
    const BlockHandle cellsHandle = record.CellsHandle;
    ScreenMarginBackground[EM_ANSI] = MarginBackground;

    AnsiState* s = static_cast<AnsiState*>(memory.globalLock(stateHandle));
    Cell* cells = static_cast<Cell*>(memory.globalLock(cellsHandle));
    // An identity map, in place before AnsiSetCursor builds a grid that reads entries 7 and 0.
    for (int n = 0; n < 8; ++n)
        s->ColorMap[n] = static_cast<int16_t>(n);
    AnsiSetCursor(window, session, record.CursorColumn, record.CursorRow, s);
    s->Top = 0;
    s->Bottom = ANSI_ROWS - 1;
    s->CharacterSet = s->G0 = ANSI_SET_US;
    s->G1 = ANSI_SET_LINE_DRAWING;
    GridDefaultTabStops(s->TabStops, ANSI_TAB_STOPS);
    s->ParserState = ANSI_GROUND;
    // The setting starts at 1 along with the live mode, so an unknown WRAP value leaves wrapping
    // on.
    s->Autowrap = s->AutowrapSetting = 1;
    s->NotReversed = 1;
    s->CaretVisible = 1;
    s->Saved.CharacterSet = s->Saved.Autowrap = s->Saved.G0 = ANSI_SET_US;
    s->Saved.G1 = ANSI_SET_LINE_DRAWING;

    EmulatorLoadTranslation(session, kDefault.Bytes);
    EmulatorLoadKeyMap(session, window, "[ANSI KEY MAP]\n");
    if (record.ConfigurationFile[0] != '\0') {
        AnsiReadColors(session, s);
        AnsiReadAttributes(session, s);
    }

    // Must follow AnsiReadColors, or the blank cells would ignore the configured black and white.
    s->Attribute = s->Saved.Attribute = WhiteOnBlack(*s);
    // Every cell gets a blank first, because the saved screen taken next is limited to all rows
    // but the last.
    for (int i = 0; i < cellCount; ++i) {
        cells[i].Attribute = s->Attribute;
        cells[i].Character = ' ';
    }
    // The first 24 rows of the previous screen.
    EmulatorTakeSavedScreen(session, cells, ANSI_COLUMNS * (ANSI_ROWS - 1));
    BlinkClear(session);
    EngineTerminal().invalidateRect(window, nullptr, false);
    memory.globalUnlock(cellsHandle);
    memory.globalUnlock(stateHandle);
    return 1;
}

int AnsiClose(TnWindow window, int session) {
    return EmulatorCloseBlocks(window, session);
}

int AnsiPaste(TnWindow window, int session, const char* text) {
    // The same as the VT paste, translation and all.
    return VtPaste(window, session, text);
}
