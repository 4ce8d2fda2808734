// The VT emulator's Open, Close and Paste, its colour and attribute settings, the
// Options menu item for 132 columns and the blink rebuild the VT and ANSI rows share.
#include <string.h>

#include "BlinkList.h"
#include "ConfigFiles.h"
#include "EmulatorTable.h"
#include "platform/profile/PrivateProfile.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "telnet/shell/include/ShellCalls.h"
#include "VtParser.h"
#include "VtState.h"

// Sets up and tears down one session's emulator state and sends pasted text. VtOpen allocates the
// state and cell blocks, has VtReadSettings load colours and attributes from the configuration
// file, blanks the grid, takes over the previous screen and presets the parser. State is reached
// by handle through EmulatorSlots, so VtLockState must be paired with VtUnlockState, while the
// colours in use live in the shared LiveSessions record. VtClose shuts the printer before it frees
// the blocks.
int16_t KeepScreenFlag = 0;

namespace {
// ChoiceInUse counts from 0 and the fields from 1: 1 picks VT220No8Bit2, 2 picks VT220No8Bit3, and
// 0 or anything else picks VT220No8Bit1.
int16_t ChoiceSevenBit(const SessionRecord& record) {
    return record.ChoiceInUse == 1 ? record.VT220No8Bit2 : record.ChoiceInUse == 2 ? record.VT220No8Bit3
                                                                                   : record.VT220No8Bit1;
}

// A colour key through VtColorIndex; a name that is none of the eight gives the default.
int16_t ReadColour(const char* section, const char* key, const char* fallback, int16_t defaultIndex,
                   const char* file) {
    char value[30];
    Profile_GetString(section, key, fallback, value, sizeof value, file);
    int index = VtColorIndex(value);
    // The default is returned as it stands, so a caller can pass -1 to mean no colour at all, as
    // the bold keys do.
    return static_cast<int16_t>(index < 0 ? defaultIndex : index);
}

// Only whether anything came back matters, so the small buffer does even for a section that would
// not fit in it.
bool SectionHasKeys(const char* section, const char* file) {
    char lines[64];
    return Profile_GetSection(section, lines, sizeof lines, file) > 0;
}
}  // namespace

// Gives null for a session without a state block. The pointer holds until the matching
// VtUnlockState, so it must not be kept beyond that call.
VtState* VtLockState(int session) {
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    return handle == 0 ? nullptr : static_cast<VtState*>(EngineMemory().globalLock(handle));
}

// Does nothing without a handle, so a caller may unlock even after VtLockState gave null, as
// VtClose does.
void VtUnlockState(int session) {
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle != 0)
        EngineMemory().globalUnlock(handle);
}

void VtReadColourSection(const char* section, const char* file, int16_t& foreground, int16_t& background,
                         int16_t& boldForeground, int16_t& boldBackground) {
    // A file without the section gives the same white on black as a section without the keys. -1
    // in the bold pair means that bold has no colour of its own.
    if (!SectionHasKeys(section, file)) {
        foreground = 7;
        background = 0;
        boldForeground = boldBackground = -1;
        return;
    }
    char value[30];
    foreground = ReadColour(section, "FG", "White", 7, file);
    background = ReadColour(section, "BG", "Black", 0, file);
    // The bold keys have no default name: a missing or empty key and an unknown name all end as
    // -1, while BoldFg=YELLOW gives 3.
    boldForeground = Profile_GetString(section, "BoldFg", "", value, sizeof value, file) > 0
                         ? ReadColour(section, "BoldFg", "", -1, file)
                         : -1;
    boldBackground = Profile_GetString(section, "BoldBg", "", value, sizeof value, file) > 0
                         ? ReadColour(section, "BoldBg", "", -1, file)
                         : -1;
}

// The order of the names is the colour number that goes into a cell attribute, so it must not
// change: BLACK is 0, WHITE is 7.
int VtColorIndex(const char* name) {
    static const char* const names[8] = {"BLACK", "RED", "GREEN", "YELLOW", "BLUE", "MAGENTA", "CYAN", "WHITE"};
    for (int i = 0; i < 8; ++i)
        if (NameEquals(name, names[i]))
            return i;
    return -1;
}

void VtAddOptionsMenu(TnWindow window) {
    if (window == nullptr)
        return;
    ProgramShell& shell = EngineShell();
    // Removing the item first keeps the menu at one entry when the emulator is opened again on the
    // same window.
    shell.removeMenuItem(window, VT_MENU_OPTIONS, VT_ITEM_COLUMNS);
    shell.appendMenuItem(window, VT_MENU_OPTIONS, VT_ITEM_COLUMNS, "132 &Column Mode");
}

void RemoveFastScrollMenuItem(TnWindow window) {
    if (window != nullptr)
        EngineShell().removeMenuItem(window, VT_MENU_OPTIONS, VT_ITEM_FAST_SCROLL);
}

void VtRebuildBlink(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    if (record.BlinkChanged) {
        BlockMemory& memory = EngineMemory();
        Cell* cells = record.CellsHandle ? static_cast<Cell*>(memory.globalLock(record.CellsHandle)) : nullptr;
        // The old list goes even when the cells cannot be locked, so no entry for a former screen
        // stays behind. The flag is cleared after the rebuild, and the window is repainted whether
        // or not the list had changed.
        BlinkClear(session);
        if (cells != nullptr)
            BlinkRebuild(session, cells);
        record.BlinkChanged = 0;
        if (record.CellsHandle)
            memory.globalUnlock(record.CellsHandle);
    }
    EngineTerminal().invalidateRect(window, nullptr, false);
}

// Returns 1 when one of the four colours changed, else 0. A change of attributes alone is taken
// into the state but not reported.
int VtReadSettings(TnWindow /*window*/, int session, VtState* state) {
    SessionRecord& record = LiveSessions[session];
    char file[300];
    ConfigFilePath(file, sizeof file, record.ConfigurationFile);

    // The old values are kept so that a second read of an unchanged file leaves alone what the
    // host has set since.
    const int16_t before[4] = {state->ConfiguredForeground, state->ConfiguredBackground, state->BoldForeground,
                               state->BoldBackground};
    const int16_t wrapBefore = state->ConfiguredAutowrap, enterBefore = state->EnterCrLf;
    char backspaceBefore[sizeof state->BackspaceCode], portBefore[sizeof state->PrinterPort];
    memcpy(backspaceBefore, state->BackspaceCode, sizeof backspaceBefore);
    memcpy(portBefore, state->PrinterPort, sizeof portBefore);

    VtReadColourSection(record.Vt100Mode ? "VT100 COLOR" : "VT220 COLOR", file, state->ConfiguredForeground,
                        state->ConfiguredBackground, state->BoldForeground, state->BoldBackground);

    const char* attributes = record.Vt100Mode ? "VT100 ATTRIB" : "VT220 ATTRIB";
    // The bytes after the first must stay 0, because VtKey sends this field as a C string.
    memset(state->BackspaceCode, 0, sizeof state->BackspaceCode);
    if (SectionHasKeys(attributes, file)) {
        char value[30];
        Profile_GetString(attributes, "BACKSPACE", "DELETE", value, sizeof value, file);
        // The comparison is exact: DELETE in capitals gives 0x7F, any other value 0x08.
        state->BackspaceCode[0] = strcmp(value, "DELETE") == 0 ? 0x7F : 0x08;
        Profile_GetString(attributes, "ENTER", "CR", value, sizeof value, file);
        state->EnterCrLf = NameEquals(value, "CRLF") ? 1 : 0;
        Profile_GetString(attributes, "WRAP", "ON", value, sizeof value, file);
        state->ConfiguredAutowrap = NameEquals(value, "ON") ? 1 : 0;
        // The field holds 14 characters; a longer name is cut there.
        Profile_GetString(attributes, "PRINTERPORT", "PRN", value, sizeof value, file);
        memset(state->PrinterPort, 0, sizeof state->PrinterPort);
        size_t length = strlen(value);
        // The field was zeroed just before and at most its size less one is copied, so the name
        // always ends in a zero byte.
        memcpy(state->PrinterPort, value, length < sizeof state->PrinterPort ? length : sizeof state->PrinterPort - 1);
    } else {
        // Without a section the values differ from those for missing keys: backspace is 0x08
        // instead of 0x7F and Enter sends CR LF instead of CR. PrinterPort keeps what it held.
        state->BackspaceCode[0] = 0x08;
        state->EnterCrLf = 1;
        state->ConfiguredAutowrap = 1;
    }

    int changed = 0;
    const int16_t after[4] = {state->ConfiguredForeground, state->ConfiguredBackground, state->BoldForeground,
                              state->BoldBackground};
    if (memcmp(before, after, sizeof before) != 0) {
        // The colours in use are replaced only when the configured ones changed; otherwise a
        // colour chosen by the host survives the read.
        record.VtForeground = state->ConfiguredForeground;
        record.VtBackground = state->ConfiguredBackground;
        changed = 1;
    }
    // Autowrap follows the same idea: the host's setting stays until one of these four attributes
    // differs, and then the configured value takes over.
    if (wrapBefore != state->ConfiguredAutowrap || enterBefore != state->EnterCrLf ||
        memcmp(backspaceBefore, state->BackspaceCode, sizeof backspaceBefore) != 0 ||
        memcmp(portBefore, state->PrinterPort, sizeof portBefore) != 0)
        state->Autowrap = state->ConfiguredAutowrap;
    ReadPrintScreenSettings(file, session);
    return changed;
}

int VtOpen(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    VtAddOptionsMenu(record.Window);
    const int cellCount = 80 * 24;
    // This must come before CellsHandle is read from the record. With no state block the emulator
    // does not open and 0 is returned.
    BlockHandle stateHandle = EmulatorOpenBlocks(session, sizeof(VtState), 80, 24);
    if (stateHandle == 0)
        return 0;
    const BlockHandle cellsHandle = record.CellsHandle;
    VtState* state = static_cast<VtState*>(memory.globalLock(stateHandle));
    Cell* cells = static_cast<Cell*>(memory.globalLock(cellsHandle));
    state->SevenBitOnly = ChoiceSevenBit(record);
    EmulatorLoadTranslation(session, VtBuiltInTranslation);
    EmulatorLoadKeyMap(session, window, record.Vt100Mode ? "[VT100 KEY MAP]\n" : "[VT220 KEY MAP]\n");

    // These are the values VtReadSettings compares with. A file with white on black gives 7 and 0
    // against 0 and 7 here, so the difference copies the colours to the record; WRAP=ON likewise
    // differs from 0 and switches Autowrap on.
    state->ConfiguredBackground = 7;
    state->ConfiguredForeground = 0;
    state->ConfiguredAutowrap = 0;
    state->Autowrap = 0;
    VtReadSettings(window, session, state);
    state->SavedForeground = state->ConfiguredForeground;
    state->SavedBackground = state->ConfiguredBackground;

    // Foreground in the high four bits, background in the low four: 7 on 0 gives 0x70. It has to
    // follow VtReadSettings, which may set both colours.
    const uint16_t attribute = static_cast<uint16_t>((record.VtForeground & 15) << 4 | (record.VtBackground & 15));
    // Every cell gets a blank first, so the part that the saved screen does not reach is defined
    // too.
    for (int i = 0; i < cellCount; ++i)
        cells[i] = Cell{' ', attribute, 1};
    // The previous emulator's screen: its characters, as far as its block reaches.
    EmulatorTakeSavedScreen(session, cells, cellCount);
    memory.globalUnlock(cellsHandle);
    BlinkClear(session);

    state->G[1] = VT_SET_GRAPHICS;
    state->GR = state->G[2] = state->G[3] = VT_SET_SUPPLEMENTAL;
    state->GL = state->G[0] = VT_SET_ASCII;
    // A cursor taken over from a larger grid comes to the nearest cell.
    VtContext grid = VtGrid(window, session, *state, nullptr);
    // The context was made without cells, which is enough here because only the cursor moves.
    GridSetCursor(grid, record.CursorColumn, record.CursorRow);
    state->TopMargin = 0;
    // Margins are zero-based and inclusive: 24 rows give 23.
    state->BottomMargin = static_cast<int16_t>(record.Rows - 1);
    GridDefaultTabStops(state->TabStops, VT_TAB_STOPS);
    // The Saved group is preset as well, so that a host restoring the cursor before saving one
    // gets the default sets and attribute.
    state->Attribute = state->Saved.Attribute = attribute;
    state->Saved.GR = state->Saved.G[2] = state->Saved.G[3] = VT_SET_SUPPLEMENTAL;
    state->Saved.G[1] = VT_SET_GRAPHICS;
    state->Saved.GL = state->Saved.G[0] = VT_SET_ASCII;
    state->Saved.Autowrap = 1;
    state->KeypadMode = 2;
    state->ParserState = VT_GROUND;
    state->FormatEffectors = 1;
    state->ColoursNotReversed = 1;
    state->CursorVisible = 1;
    state->Level = record.Vt100Mode ? VT_LEVEL_VT100 : VT_LEVEL_VT220_7BIT;
    memory.globalUnlock(stateHandle);
    return 1;
}

int VtClose(TnWindow window, int session) {
    // The open printer file is held in the state block, so it must be closed before
    // EmulatorCloseBlocks. VtClosePrinter accepts the null that a session without state gives.
    VtClosePrinter(VtLockState(session));
    VtUnlockState(session);
    EmulatorCloseBlocks(window, session);
    if (window != nullptr)
        EngineShell().removeMenuItem(window, VT_MENU_OPTIONS, VT_ITEM_COLUMNS);
    return 1;
}

int VtPaste(TnWindow window, int session, const char* text) {
    SetCurrentSession(window, session);
    const SessionRecord& record = LiveSessions[session];
    // For "ls\r\n" the length goes from 4 to 2. With "a\n\n" only the last LF goes, and line ends
    // inside the text are sent as they are.
    size_t length = strlen(text);
    // One line end at the very end is not sent: CR, LF or CR LF.
    if (length > 0 && text[length - 1] == '\n')
        --length;
    if (length > 0 && text[length - 1] == '\r')
        --length;
    if (length == 0)
        return 1;
    char* bytes = static_cast<char*>(EngineMemory().heapAlloc(length));
    if (bytes == nullptr)
        return 1;
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps the index within 0 to 255; a plain char may be negative for bytes from
        // 0x80 up.
        uint8_t c = static_cast<uint8_t>(text[i]);
        bytes[i] = static_cast<char>(record.Translation != nullptr ? record.Translation[c] : c);
    }
    EmulatorSend(session, bytes, static_cast<int>(length), 1);
    EngineMemory().heapFree(bytes);
    return 1;
}
