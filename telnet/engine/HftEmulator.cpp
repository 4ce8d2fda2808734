// The HFT emulator's Open, Close and Paste, its state defaults and its colour and
// attribute settings.
#include <string.h>

#include "AnsiState.h"
#include "BlinkList.h"
#include "CellPainter.h"
#include "ConfigFiles.h"
#include "EmulatorTable.h"
#include "HftState.h"
#include "platform/profile/PrivateProfile.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "telnet/shell/include/ShellCalls.h"
#include "VtState.h"

namespace {
// Sets up a session's HFT state block and cell buffer. HftOpen gets both blocks, lets
// HftResetState fill in defaults from the session record, lays the configuration file over them
// with HftReadSettings, and colours every cell to match. The reset must run before the settings,
// because HftReadSettings compares what it reads with the values already in the state. Colour
// names, closing and pasting go to routines shared with other emulators.
int MarginBackground(int session) {
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle == 0)
        return 0;
    const HftState* s = static_cast<const HftState*>(EngineMemory().globalLock(handle));
    int colour = s != nullptr ? s->Background : 0;
    EngineMemory().globalUnlock(handle);
    return colour;
}

// The small buffer may cut a long section short, which does no harm, since only a result above 0
// matters.
bool SectionPresent(const char* section, const char* file) {
    char lines[64];
    return Profile_GetSection(section, lines, sizeof lines, file) > 0;
}
}  // namespace

int HftColorIndex(const char* name) {
    return VtColorIndex(name);
}

// Takes the grid size and cursor from the session record and everything else from constants. The
// bold colours are not touched here.
void HftResetState(TnWindow /*window*/, int session, HftState* s) {
    const SessionRecord& record = LiveSessions[session];
    const int columns = record.Columns > 0 ? record.Columns : static_cast<int>(HFT_COLUMNS);
    // A row count above HFT_ROWS falls back to HFT_ROWS, because the tab tables hold only that
    // many rows.
    const int rows = record.Rows > 0 && record.Rows <= HFT_ROWS ? record.Rows : static_cast<int>(HFT_ROWS);
    s->CharacterSet = 1;
    s->Autowrap = 1;
    s->ParserState = HFT_NORMAL;
    s->Foreground = 7;
    s->Background = 0;
    // Kept in the attribute's foreground position (0x70), while SavedConcealForeground below is a
    // plain colour index; GraphicRendition reads each in its own form.
    s->SavedReverseForeground = 7 * 16;
    s->SavedReverseBackground = 0;
    s->Attribute = 0x70;
    int column = record.CursorColumn < 0 ? 0 : record.CursorColumn >= columns ? columns - 1 : record.CursorColumn;
    int row = record.CursorRow < 0 ? 0 : record.CursorRow >= rows ? rows - 1 : record.CursorRow;
    s->Column = static_cast<int16_t>(column);
    s->Row = static_cast<int16_t>(row);
    // Must agree with Row and Column: row 2, column 5 of 80 columns is 165.
    s->Position = static_cast<int16_t>(row * columns + column);
    s->TopMargin = 0;
    s->BottomMargin = static_cast<int16_t>(rows - 1);
    s->NewlineMode = s->CrAsNel = s->TabsAllRows = 0;
    s->ChangedLeft = s->ChangedTop = s->ChangedRight = s->ChangedBottom = 0;
    s->ParameterCount = 0;
    s->SavedPosition = 0;
    // With 80 columns the stops are 0, 8, 16 to 72, and 79. Each row has its own set.
    for (int c = 0; c < HFT_TAB_COLUMNS; ++c)
        for (int r = 0; r < HFT_ROWS; ++r)
            s->HorizontalTabs[c][r] = c == 0 || c % 8 == 0 || c == columns - 1;
    for (int r = 0; r < HFT_ROWS; ++r)
        s->VerticalTabs[r] = r == 0 || r == rows - 1;
    s->ConfiguredForeground = 7;
    s->ConfiguredBackground = 0;
    s->SavedConcealForeground = 7;
    s->CaretShown = 1;
    s->DeleteSetting = 1;
    s->Concealed = s->Reversed = s->DeleteActive = s->EnterCrLf = s->ConfiguredAutowrap = 0;
}

// Live values change only when the configured ones did, so colours the host has set outlast a
// reading that finds nothing new. Returns 1 for changed colours only; changed attributes alone
// return 0.
int HftReadSettings(TnWindow /*window*/, int session, HftState* s) {
    SessionRecord& record = LiveSessions[session];
    char file[300];
    ConfigFilePath(file, sizeof file, record.ConfigurationFile);
    // Copied first, since the reading below overwrites these fields in place.
    const int16_t colours[4] = {s->ConfiguredForeground, s->ConfiguredBackground, s->BoldForeground,
                                s->BoldBackground};
    const int16_t attributes[3] = {s->DeleteSetting, s->EnterCrLf, s->ConfiguredAutowrap};

    VtReadColourSection("HFT COLOR", file, s->ConfiguredForeground, s->ConfiguredBackground, s->BoldForeground,
                        s->BoldBackground);
    if (SectionPresent("HFT ATTRIB", file)) {
        char value[30];
        // The defaults of these three keys give the same values as a missing section: 0, 0 and 1.
        Profile_GetString("HFT ATTRIB", "BACKSPACE", "BACKSPACE", value, sizeof value, file);
        s->DeleteSetting = strcmp(value, "DELETE") == 0;
        Profile_GetString("HFT ATTRIB", "ENTER", "CR", value, sizeof value, file);
        s->EnterCrLf = NameEquals(value, "CRLF");
        Profile_GetString("HFT ATTRIB", "WRAP", "ON", value, sizeof value, file);
        s->ConfiguredAutowrap = NameEquals(value, "ON");
    } else {
        s->DeleteSetting = 0;
        s->EnterCrLf = 0;
        s->ConfiguredAutowrap = 1;
    }

    int changed = 0;
    const int16_t colourNow[4] = {s->ConfiguredForeground, s->ConfiguredBackground, s->BoldForeground,
                                  s->BoldBackground};
    if (memcmp(colours, colourNow, sizeof colours) != 0) {
        changed = 1;
        s->Foreground = s->ConfiguredForeground;
        s->Background = s->ConfiguredBackground;
        // Foreground 2 on background 1 gives 0x21; bold, underline and blink bits are dropped.
        s->Attribute = static_cast<uint16_t>((s->Foreground & 15) << 4 | (s->Background & 15));
    }
    const int16_t attributeNow[3] = {s->DeleteSetting, s->EnterCrLf, s->ConfiguredAutowrap};
    if (memcmp(attributes, attributeNow, sizeof attributes) != 0) {
        // EnterCrLf needs no live copy, as the keyboard reads the setting itself.
        s->DeleteActive = s->DeleteSetting;
        s->Autowrap = s->ConfiguredAutowrap;
    }
    ReadPrintScreenSettings(file, session);
    return changed;
}

// Returns 0 when the blocks cannot be had, before any state is touched, and otherwise 1.
int HftOpen(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    const int cellCount = HFT_COLUMNS * HFT_ROWS;
    // The blocks are sized for the largest HFT grid, which is why the loop below runs over
    // cellCount and not the record's size.
    BlockHandle stateHandle = EmulatorOpenBlocks(session, sizeof(HftState), HFT_COLUMNS, HFT_ROWS);
    if (stateHandle == 0)
        return 0;
    const BlockHandle cellsHandle = record.CellsHandle;
    // One entry serves all HFT sessions, so writing it again at each open changes nothing.
    ScreenMarginBackground[EM_HFT] = MarginBackground;

    HftState* s = static_cast<HftState*>(memory.globalLock(stateHandle));
    Cell* cells = static_cast<Cell*>(memory.globalLock(cellsHandle));
    HftResetState(window, session, s);
    HftReadSettings(window, session, s);
    // The attribute settings hold from the start, whether or not they differ from the
    // reset's values.
    s->DeleteActive = s->DeleteSetting;
    s->Autowrap = s->ConfiguredAutowrap;
    const uint16_t attribute = static_cast<uint16_t>((s->Foreground & 15) << 4 | (s->Background & 15));
    for (int i = 0; i < cellCount; ++i)
        cells[i].Attribute = attribute;
    BlinkClear(session);
    EngineTerminal().invalidateRect(window, nullptr, false);

    EmulatorLoadTranslation(session, AnsiDefaultTranslation);
    EmulatorLoadKeyMap(session, window, "[HFT KEY MAP]\n");
    memory.globalUnlock(cellsHandle);
    memory.globalUnlock(stateHandle);
    return 1;
}

int HftClose(TnWindow window, int session) {
    return EmulatorCloseBlocks(window, session);
}

// Shares the VT's paste whole, so a change there reaches HFT sessions too.
int HftPaste(TnWindow window, int session, const char* text) {
    return VtPaste(window, session, text);
}
