// The VT emulator's Open, Close and Paste, its colour and attribute settings, the
// Options menu item for 132 columns and the blink rebuild the VT and ANSI rows share.
#include <ctype.h>
#include <string.h>

#include "BlinkList.h"
#include "ConfigFiles.h"
#include "EmulatorTable.h"
#include "KeyMap.h"
#include "platform/profile/PrivateProfile.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "telnet/shell/include/ShellCalls.h"
#include "TranslationFile.h"
#include "VtParser.h"
#include "VtState.h"

int16_t KeepScreenFlag = 0;

namespace {
bool SameText(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (toupper(static_cast<unsigned char>(*a)) != toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

const char* ChoiceTranslationFile(const SessionRecord& record, char (&name)[21]) {
    const char* field = record.ChoiceInUse == 1   ? record.TranslationFile2
                        : record.ChoiceInUse == 2 ? record.TranslationFile3
                                                  : record.TranslationFile1;
    memcpy(name, field, 20);
    name[20] = '\0';
    return name;
}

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
    return static_cast<int16_t>(index < 0 ? defaultIndex : index);
}

bool SectionHasKeys(const char* section, const char* file) {
    char lines[64];
    return Profile_GetSection(section, lines, sizeof lines, file) > 0;
}
}  // namespace

VtState* VtLockState(int session) {
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    return handle == 0 ? nullptr : static_cast<VtState*>(EngineMemory().globalLock(handle));
}

void VtUnlockState(int session) {
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle != 0)
        EngineMemory().globalUnlock(handle);
}

int VtColorIndex(const char* name) {
    static const char* const names[8] = {"BLACK", "RED", "GREEN", "YELLOW", "BLUE", "MAGENTA", "CYAN", "WHITE"};
    for (int i = 0; i < 8; ++i)
        if (SameText(name, names[i]))
            return i;
    return -1;
}

void VtAddOptionsMenu(TnWindow window) {
    if (window == nullptr)
        return;
    ProgramShell& shell = EngineShell();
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
        BlinkClear(session);
        if (cells != nullptr)
            BlinkRebuild(session, cells);
        record.BlinkChanged = 0;
        if (record.CellsHandle)
            memory.globalUnlock(record.CellsHandle);
    }
    EngineTerminal().invalidateRect(window, nullptr, false);
}

int VtReadSettings(TnWindow /*window*/, int session, VtState* state) {
    SessionRecord& record = LiveSessions[session];
    char file[300];
    ConfigFilePath(file, sizeof file, record.ConfigurationFile);

    const int16_t before[4] = {state->ConfiguredForeground, state->ConfiguredBackground, state->BoldForeground,
                               state->BoldBackground};
    const int16_t wrapBefore = state->ConfiguredAutowrap, enterBefore = state->EnterCrLf;
    char backspaceBefore[sizeof state->BackspaceCode], portBefore[sizeof state->PrinterPort];
    memcpy(backspaceBefore, state->BackspaceCode, sizeof backspaceBefore);
    memcpy(portBefore, state->PrinterPort, sizeof portBefore);

    const char* colours = record.Vt100Mode ? "VT100 COLOR" : "VT220 COLOR";
    if (SectionHasKeys(colours, file)) {
        char value[30];
        state->ConfiguredForeground = ReadColour(colours, "FG", "White", 7, file);
        state->ConfiguredBackground = ReadColour(colours, "BG", "Black", 0, file);
        state->BoldForeground = Profile_GetString(colours, "BoldFg", "", value, sizeof value, file) > 0
                                    ? ReadColour(colours, "BoldFg", "", -1, file)
                                    : -1;
        state->BoldBackground = Profile_GetString(colours, "BoldBg", "", value, sizeof value, file) > 0
                                    ? ReadColour(colours, "BoldBg", "", -1, file)
                                    : -1;
    } else {
        state->ConfiguredForeground = 7;
        state->ConfiguredBackground = 0;
        state->BoldForeground = state->BoldBackground = -1;
    }

    const char* attributes = record.Vt100Mode ? "VT100 ATTRIB" : "VT220 ATTRIB";
    memset(state->BackspaceCode, 0, sizeof state->BackspaceCode);
    if (SectionHasKeys(attributes, file)) {
        char value[30];
        Profile_GetString(attributes, "BACKSPACE", "DELETE", value, sizeof value, file);
        state->BackspaceCode[0] = strcmp(value, "DELETE") == 0 ? 0x7F : 0x08;
        Profile_GetString(attributes, "ENTER", "CR", value, sizeof value, file);
        state->EnterCrLf = SameText(value, "CRLF") ? 1 : 0;
        Profile_GetString(attributes, "WRAP", "ON", value, sizeof value, file);
        state->ConfiguredAutowrap = SameText(value, "ON") ? 1 : 0;
        // The field holds 14 characters; a longer name is cut there.
        Profile_GetString(attributes, "PRINTERPORT", "PRN", value, sizeof value, file);
        memset(state->PrinterPort, 0, sizeof state->PrinterPort);
        size_t length = strlen(value);
        memcpy(state->PrinterPort, value, length < sizeof state->PrinterPort ? length : sizeof state->PrinterPort - 1);
    } else {
        state->BackspaceCode[0] = 0x08;
        state->EnterCrLf = 1;
        state->ConfiguredAutowrap = 1;
    }

    int changed = 0;
    const int16_t after[4] = {state->ConfiguredForeground, state->ConfiguredBackground, state->BoldForeground,
                              state->BoldBackground};
    if (memcmp(before, after, sizeof before) != 0) {
        record.VtForeground = state->ConfiguredForeground;
        record.VtBackground = state->ConfiguredBackground;
        changed = 1;
    }
    if (wrapBefore != state->ConfiguredAutowrap || enterBefore != state->EnterCrLf ||
        memcmp(backspaceBefore, state->BackspaceCode, sizeof backspaceBefore) != 0 ||
        memcmp(portBefore, state->PrinterPort, sizeof portBefore) != 0)
        state->Autowrap = state->ConfiguredAutowrap;
    ReadPrintScreenSettings(file, session);
    return changed;
}

int VtOpen(TnWindow window, int session) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    VtAddOptionsMenu(record.Window);
    record.Columns = 80;
    record.Rows = 24;
    record.BlinkChanged = 0;

    BlockHandle stateHandle = memory.globalAlloc(sizeof(VtState));
    if (stateHandle == 0)
        return 0;
    EmulatorSlots[session].StateHandle = stateHandle;
    VtState* state = static_cast<VtState*>(memory.globalLock(stateHandle));
    state->SevenBitOnly = ChoiceSevenBit(record);

    char name[21];
    ChoiceTranslationFile(record, name);
    if (name[0] == '\0' || SameText(name, "DEF3270.XLT") || LoadTranslationFile(session) != 0)
        SetDefaultTranslation(&record, VtBuiltInTranslation);

    if (record.ConfigurationFile[0] == '\0') {
        record.KeyMapHandle = 0;
        record.KeyMap = nullptr;
        record.KeyMapCount = 0;
    } else {
        LoadKeyMap(session, window, record.Vt100Mode ? "[VT100 KEY MAP]\n" : "[VT220 KEY MAP]\n");
    }

    state->ConfiguredBackground = 7;
    state->ConfiguredForeground = 0;
    state->ConfiguredAutowrap = 0;
    state->Autowrap = 0;
    VtReadSettings(window, session, state);
    state->SavedForeground = state->ConfiguredForeground;
    state->SavedBackground = state->ConfiguredBackground;

    const int cellCount = 80 * 24;
    BlockHandle cellsHandle = memory.globalAlloc(sizeof(Cell) * cellCount);
    if (cellsHandle == 0) {
        FreeKeyMap(session);
        FreeGlobalBlock(stateHandle);
        EmulatorSlots[session].StateHandle = 0;
        return 0;
    }
    Cell* cells = static_cast<Cell*>(memory.globalLock(cellsHandle));
    const uint16_t attribute = static_cast<uint16_t>((record.VtForeground & 15) << 4 | (record.VtBackground & 15));
    for (int i = 0; i < cellCount; ++i)
        cells[i] = Cell{' ', attribute, 1};
    if (record.SavedScreenHandle != 0) {
        // The previous emulator's screen: its characters, as far as its block reaches.
        size_t savedCells = memory.globalSize(record.SavedScreenHandle) / sizeof(Cell);
        const Cell* saved = static_cast<const Cell*>(memory.globalLock(record.SavedScreenHandle));
        int take = static_cast<int>(savedCells < static_cast<size_t>(cellCount) ? savedCells : cellCount);
        for (int i = 0; saved != nullptr && i < take; ++i)
            cells[i].Character = saved[i].Character;
        FreeGlobalBlock(record.SavedScreenHandle);
        record.SavedScreenHandle = 0;
    }
    memory.globalUnlock(cellsHandle);
    if (record.CellsHandle != 0)
        FreeGlobalBlock(record.CellsHandle);
    record.CellsHandle = cellsHandle;
    BlinkClear(session);

    state->G[1] = VT_SET_GRAPHICS;
    state->GR = state->G[2] = state->G[3] = VT_SET_SUPPLEMENTAL;
    state->GL = state->G[0] = VT_SET_ASCII;
    // A cursor taken over from a larger grid comes to the nearest cell.
    int column = record.CursorColumn < 0 ? 0 : record.CursorColumn > 79 ? 79 : record.CursorColumn;
    int row = record.CursorRow < 0 ? 0 : record.CursorRow > 23 ? 23 : record.CursorRow;
    state->Column = static_cast<int16_t>(column);
    state->Row = static_cast<int16_t>(row);
    state->Position = static_cast<int16_t>(row * 80 + column);
    record.CursorColumn = state->Column;
    record.CursorRow = state->Row;
    state->TopMargin = 0;
    state->BottomMargin = static_cast<int16_t>(record.Rows - 1);
    for (int c = 0; c < VT_TAB_STOPS; ++c)
        state->TabStops[c] = c != 0 && c % 8 == 0;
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
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    SessionRecord& record = LiveSessions[session];
    BlockHandle stateHandle = EmulatorSlots[session].StateHandle;
    if (stateHandle != 0) {
        VtState* state = static_cast<VtState*>(EngineMemory().globalLock(stateHandle));
        VtClosePrinter(state);
        FreeGlobalBlock(stateHandle);
        EmulatorSlots[session].StateHandle = 0;
    }
    if (record.CellsHandle != 0) {
        FreeGlobalBlock(record.SavedScreenHandle);
        record.SavedScreenHandle = record.CellsHandle;
        record.CellsHandle = 0;
    }
    FreeKeyMap(session);
    if (window != nullptr)
        EngineShell().removeMenuItem(window, VT_MENU_OPTIONS, VT_ITEM_COLUMNS);
    return 1;
}

int VtPaste(TnWindow window, int session, const char* text) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    const SessionRecord& record = LiveSessions[session];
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
        uint8_t c = static_cast<uint8_t>(text[i]);
        bytes[i] = static_cast<char>(record.Translation != nullptr ? record.Translation[c] : c);
    }
    EmulatorSend(session, bytes, static_cast<int>(length), 1);
    EngineMemory().heapFree(bytes);
    return 1;
}
