// The 3270 emulator's Open, Close and Receive, the entry guard, the locks of the state's
// planes, the screen reset, the colour classes and their configuration, and the click
// that moves the cursor.
#include <stdio.h>
#include <string.h>

#include "telnet/engine/CellPainter.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/TerminalFonts.h"
#include "telnet/engine/VtState.h"
#include "telnet/shell/include/SessionRecord.h"
#include "BlockModeShared.h"
#include "Tn3270DataStream.h"
#include "Tn3270Presentation.h"
#include "Tn3270State.h"

// Keeps one 3270 screen per session in movable blocks: a state block, three byte planes one
// position per byte, and the painter's cells. Opening allocates them all or none, then fills and
// configures them inside an entry guard. The guard makes the session current, locks the state and
// then the planes, and undoes this in reverse, so that received data, clicks and keys work on
// Current3270State with valid pointers. Colours pass from the configuration through the per-class
// foreground and background arrays into a lookup map, which has to be rebuilt after those arrays
// change.
uint8_t Tn3270ModelCode[8] = {};
// Set by Tn3270Entry to the locked state, or to null when the session has no state or the lock
// failed. The functions here that use it test for null first.
Tn3270State* Current3270State = nullptr;

namespace {
struct ColourClass {
    const char* Key;
    uint8_t Foreground;
};
// The classes' configuration keys (with _FG and _BG) and built-in foregrounds.
const ColourClass kClasses[16] = {
    {"UNFORMAT_FIELD", 7},     {"DEFAULT_INTENSIFIED", 7}, {"FIELD2", 7},          {"FIELD3", 7},
    {"PROTECT_NUMERIC", 6},    {"PROTECT_INTENSIFIED", 7}, {"UNPROTECT_NUMERIC", 2}, {"UNPROTECT_INTENSIFIED", 1},
    {"DEFAULT_EXTENDED", 2},   {"BLUE_EXTENDED", 4},       {"RED_EXTENDED", 1},    {"PINK_EXTENDED", 5},
    {"GREEN_EXTENDED", 2},     {"TURQUOISE_EXTENDED", 6},  {"YELLOW_EXTENDED", 3}, {"WHITE_EXTENDED", 7},
};

// The block-mode table is built in; these names stand for it rather than for a file.
const char* const kBuiltInNames[] = {"NO_TRANS.XLT", "850DEC.XLT", nullptr};

// Changes the class arrays only. ColorMap still holds the old colours until Tn3270BuildColorMap
// runs, which is why Tn3270ResetScreen calls the two in a row.
void BuiltInColours(Tn3270State* s) {
    for (int k = 0; k < 16; ++k) {
        s->Foreground[k] = kClasses[k].Foreground;
        s->Background[k] = 0;
    }
}

// The margins take the unformatted class's background.
int MarginBackground(int session) {
    // Takes its own lock on the state instead of using Current3270State, so it also answers for a
    // session that is not the current one. A session without a state gets 0.
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle == 0)
        return 0;
    BlockMemory& memory = EngineMemory();
    const Tn3270State* s = static_cast<const Tn3270State*>(memory.localLock(handle));
    const int colour = s != nullptr ? s->Background[0] : 0;
    memory.localUnlock(handle);
    return colour;
}

// Locks nest when one entry is made inside another for the same session. With two entries, the
// inner unlock leaves a count of 1 and the pointer stays usable; the outer one brings it to 0 and
// the pointer is nulled, since the block may then move.
void UnlockPlane(BlockHandle handle, uint8_t*& pointer) {
    if (handle == 0)
        return;
    BlockMemory& memory = EngineMemory();
    memory.globalUnlock(handle);
    if (memory.globalLockCount(handle) == 0)
        pointer = nullptr;   // an outer lock keeps it
}

// Frees a state block with its field nodes and planes.
void ReleaseState(BlockHandle handle) {
    // The node lists and plane handles can be reached only through the state block, so they go
    // first and the block itself last.
    if (handle == 0)
        return;
    Tn3270State* s = static_cast<Tn3270State*>(EngineMemory().localLock(handle));
    if (s != nullptr) {
        Tn3270FreeNodeList(s->CurrentField);
        Tn3270FreeNodeList(s->FreeNodes);
        FreeGlobalBlock(s->CharPlaneHandle);
        FreeGlobalBlock(s->FlagPlaneHandle);
        FreeGlobalBlock(s->AttrPlaneHandle);
    }
    FreeLocalBlock(handle);
}

// The session's blocks of a failed Open or of Close; the slot is cleared.
void ReleaseSession(int session) {
    // The handles are zeroed as their blocks go, so a later Tn3270Entry finds no state and the
    // callers that test it do nothing.
    SessionRecord& record = LiveSessions[session];
    ReleaseState(EmulatorSlots[session].StateHandle);
    EmulatorSlots[session].StateHandle = 0;
    FreeGlobalBlock(record.CellsHandle);
    record.CellsHandle = 0;
    FreeKeyMap(session);
    record.BlockModeOpen = 0;
}
}  // namespace

// Codes 1 to 4 pick a size, and 5 to 8 pick the same sizes with the extended flag. Code 7 gives (7
// - 1) % 4 = 2, so 80 by 44, extended. Any other code, 0 included, falls back to 80 by 25. Rows
// count the status row, which Tn3270Open takes off for the buffer.
Tn3270Model Tn3270ModelGeometry(int code) {
    static const Tn3270Model kModels[4] = {{80, 25, false}, {80, 33, false}, {80, 44, false}, {132, 28, false}};
    if (code < 1 || code > 8)
        return kModels[0];
    Tn3270Model model = kModels[(code - 1) % 4];
    model.Extended = code >= 5;
    return model;
}

// The outer session, window and state are saved in the initialisers, before the body changes them,
// so entries can nest. The handle is kept too, so that the destructor unlocks the block that was
// locked here.
Tn3270Entry::Tn3270Entry(TnWindow window, int session)
    : outerSession_(CurrentSessionIndex),
      outerWindow_(CurrentSessionWindow),
      outerState_(Current3270State),
      handle_(EmulatorSlots[session & 7].StateHandle),
      state_(nullptr) {
    // Must come before Tn3270LockBuffers, which finds the cells through CurrentSessionIndex.
    SetCurrentSession(window, session);
    if (handle_ != 0)
        state_ = static_cast<Tn3270State*>(EngineMemory().localLock(handle_));
    Current3270State = state_;
    if (state_ != nullptr)
        Tn3270LockBuffers();
}

// The planes are unlocked while this entry's state and session are still current, because
// Tn3270UnlockBuffers looks both up. Only then can the state block be unlocked and the outer
// values put back.
Tn3270Entry::~Tn3270Entry() {
    if (state_ != nullptr) {
        Tn3270UnlockBuffers();
        EngineMemory().localUnlock(handle_);
    }
    Current3270State = outerState_;
    SetCurrentSession(outerWindow_, outerSession_);
}

// Stores the addresses in the state itself. They hold until the matching Tn3270UnlockBuffers, so
// no copy of them may be kept beyond the entry.
void Tn3270LockBuffers() {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return;
    BlockMemory& memory = EngineMemory();
    if (s->CharPlaneHandle)
        s->CharPlane = static_cast<uint8_t*>(memory.globalLock(s->CharPlaneHandle));
    if (s->FlagPlaneHandle)
        s->FlagPlane = static_cast<uint8_t*>(memory.globalLock(s->FlagPlaneHandle));
    if (s->AttrPlaneHandle)
        s->AttrPlane = static_cast<uint8_t*>(memory.globalLock(s->AttrPlaneHandle));
    // The cells belong to the session record rather than to the 3270 state, so they are locked
    // through the current session.
    const SessionRecord& record = LiveSessions[CurrentSessionIndex];
    if (record.CellsHandle)
        s->Cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
}

void Tn3270UnlockBuffers() {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return;
    UnlockPlane(s->CharPlaneHandle, s->CharPlane);
    UnlockPlane(s->FlagPlaneHandle, s->FlagPlane);
    UnlockPlane(s->AttrPlaneHandle, s->AttrPlane);
    const SessionRecord& record = LiveSessions[CurrentSessionIndex];
    if (record.CellsHandle) {
        BlockMemory& memory = EngineMemory();
        memory.globalUnlock(record.CellsHandle);
        if (memory.globalLockCount(record.CellsHandle) == 0)
            s->Cells = nullptr;
    }
}

// The pointer is good only while the planes are locked. Without a state or a plane the size is 0,
// so a caller looping up to it does nothing.
const uint8_t* Tn3270CharacterPlane(int* size) {
    const Tn3270State* s = Current3270State;
    if (s == nullptr || s->CharPlane == nullptr) {
        *size = 0;
        return nullptr;
    }
    *size = s->BufferSize;
    return s->CharPlane;
}

void Tn3270MarkExtendedModel() {
    if (Current3270State != nullptr)
        Current3270State->ExtendedModel = 1;
}

// Puts the current state back to an empty, unformatted screen of the given size. The result is 0
// when the size is refused, otherwise what TypeAheadInit returns; Tn3270Open takes only 1 as
// success.
int Tn3270ResetScreen(int columns, int rows, bool extended) {
    Tn3270State* s = Current3270State;
    // The size must stay below PlaneSize, which leaves at least one spare byte in each plane. An
    // 80 by 24 buffer is 1920 positions and passes with planes of 1921 bytes.
    if (s == nullptr || columns <= 0 || rows <= 0 || columns * rows >= s->PlaneSize)
        return 0;
    s->Columns = s->AlternateColumns = static_cast<uint16_t>(columns);
    s->Rows = s->AlternateRows = static_cast<uint16_t>(rows);
    s->BufferSize = static_cast<uint16_t>(columns * rows);
    s->DefaultSize = s->BufferSize == TN3270_DEFAULT_SIZE;
    s->AlternateSize = s->BufferSize;
    s->ExtendedModel = extended;
    uint8_t* const planes[3] = {s->CharPlane, s->FlagPlane, s->AttrPlane};
    for (uint8_t* plane : planes)
        if (plane != nullptr)
            memset(plane, 0, s->PlaneSize);
    // Field nodes describe attributes in the planes just cleared, so both the ring and the spare
    // nodes are dropped with them.
    Tn3270FreeNodeList(s->CurrentField);
    Tn3270FreeNodeList(s->FreeNodes);
    s->CurrentField = s->FreeNodes = nullptr;
    s->ParserState = 0;
    s->FieldCount = 0;
    s->CursorAddress = s->BufferAddress = 0;
    s->Aid = AID_NONE;
    s->ReplyMode = s->RestoreKeyboard = s->ErrorFlag = s->InsertMode = 0;
    s->PerCharacter = s->ExtendedColour = s->CharacterAttribute = 0;
    s->AlarmPending = s->InsertShown = s->InhibitShown = 0;
    s->ScreenBlank = 1;
    // A start at the buffer size and an end of 0 make the changed range empty.
    s->ChangedStart = s->BufferSize;
    s->ChangedEnd = 0;
    // The screen starts locked: keys wait in the type-ahead ring until something clears this flag.
    s->KeyboardLocked = 1;
    Tn3270ShowInhibitIndicator(true);
    BuiltInColours(s);
    Tn3270BuildColorMap();
    return TypeAheadInit();
}

// Returns 1 with the session ready, or 0 with its new blocks released. Tn3270ModelCode must hold
// the session's model before the call.
int Tn3270Open(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    FreeGlobalBlock(record.SavedScreenHandle);
    record.SavedScreenHandle = 0;
    RemoveFastScrollMenuItem(window);

    const Tn3270Model model = Tn3270ModelGeometry(Tn3270ModelCode[session & 7]);
    // The cells cover the status row and the planes do not. For 132 by 28 that is 3696 cells and
    // 3564 buffer positions, with planes of 3565 bytes.
    const int cellCount = model.Columns * model.Rows;
    const int bufferSize = model.Columns * (model.Rows - 1);
    // Everything or nothing: a block that could not be had frees those made before it.
    const BlockHandle state = memory.localAlloc(sizeof(Tn3270State));
    const BlockHandle cells = state ? memory.globalAlloc(sizeof(Cell) * static_cast<size_t>(cellCount)) : 0;
    BlockHandle planes[3] = {};
    // Stops at the first plane that fails, so planes[2] is nonzero only when all the blocks were
    // had. The test below relies on this.
    for (int i = 0; i < 3 && cells != 0 && (i == 0 || planes[i - 1] != 0); ++i)
        planes[i] = memory.globalAlloc(static_cast<size_t>(bufferSize) + 1);
    if (planes[2] == 0) {
        for (BlockHandle plane : planes)
            FreeGlobalBlock(plane);
        FreeGlobalBlock(cells);
        FreeLocalBlock(state);
        EmulatorSlots[session].StateHandle = 0;
        return 0;
    }
    Tn3270State* fresh = static_cast<Tn3270State*>(memory.localLock(state));
    // Zeroing makes the node lists and plane pointers null before the handle is published in the
    // slot and an entry can use them.
    memset(fresh, 0, sizeof *fresh);
    fresh->CharPlaneHandle = planes[0];
    fresh->FlagPlaneHandle = planes[1];
    fresh->AttrPlaneHandle = planes[2];
    fresh->PlaneSize = static_cast<uint16_t>(bufferSize + 1);
    memory.localUnlock(state);
    EmulatorSlots[session].StateHandle = state;
    FreeGlobalBlock(record.CellsHandle);
    record.CellsHandle = cells;
    record.Columns = static_cast<int16_t>(model.Columns);
    record.Rows = static_cast<int16_t>(model.Rows);
    record.BlinkChanged = 0;

    int opened = 0;
    {
        // The inner scope ends the entry, and with it the locks, before ReleaseSession may free
        // these same blocks.
        Tn3270Entry entry(window, session);
        Tn3270State* s = entry.State();
        RecordOutInit();
        for (int i = 0; s != nullptr && s->Cells != nullptr && i < cellCount; ++i)
            s->Cells[i] = Cell{' ', 0x70, 1};
        if (s != nullptr && s->Cells != nullptr &&
            Tn3270ResetScreen(model.Columns, model.Rows - 1, model.Extended) == 1) {
            EmulatorLoadTranslation(session, EbcdicDefaultTable, kBuiltInNames);
            EmulatorLoadKeyMap(session, window, "[ORV-3278 KEY MAP]\n");
            if (record.ConfigurationFile[0] != '\0') {
                // The first reading takes every configured colour, "Black" ones too.
                Tn3270ReadColors(session);
                // Tn3270ReadColors replaces only colours that differ from the last configured
                // ones, which are still zero here. A PROTECT_NUMERIC_FG configured as 0 would look
                // unchanged and keep the built-in 6, hence the plain copy.
                memcpy(s->Foreground, s->ConfiguredForeground, sizeof s->Foreground);
                memcpy(s->Background, s->ConfiguredBackground, sizeof s->Background);
                Tn3270BuildColorMap();
            }
            int width = record.FontWidth, height = record.FontHeight;
            TerminalWindow& terminal = EngineTerminal();
            if (record.AutoFontResizing == 1)
                terminal.gridSizeFromClient(session, &width, &height);
            SelectSessionFonts(window, width, height);
            if (record.HasFocus) {
                terminal.createCaret(window, record.CellWidth, record.CellHeight);
                terminal.showCaret(window);
                ScreenPlaceCaret(&record);
            }
            terminal.updateScrollBars(window, session);
            ScreenMarginBackground[EM_3278] = MarginBackground;
            // Set only once all is in place: keys, pastes and clicks are turned away while it is
            // 0.
            record.BlockModeOpen = 1;
            opened = 1;
        }
    }
    if (!opened)
        ReleaseSession(session);
    return opened;
}

// Uses no Tn3270Entry, since its destructor would unlock a state block that had just been freed.
// The session is made current by hand and the outer one restored.
int Tn3270Close(TnWindow window, int session) {
    const int16_t outerSession = CurrentSessionIndex;
    const TnWindow outerWindow = CurrentSessionWindow;
    SetCurrentSession(window, session);
    ReleaseSession(session);
    SetCurrentSession(outerWindow, outerSession);
    return 1;
}

int Tn3270Receive(TnWindow window, int session) {
    Tn3270Entry entry(window, session);
    if (entry.State() != nullptr)
        Tn3270Interpret(LiveSessions[session].ReceiveBuffer, EmulatorReceiveCount(session));
    // A chunk the interpreter gave up on ends in state 37: the parser must still see
    // the record's IAC EOR.
    return 1;
}

int Tn3270ReadColorKey(const char* name, int session) {
    return BlockModeColorKey("ORV-3278 COLOR", name, session);
}

// Compares the configuration with the previous reading, not with the colours in use, so a colour
// changed in the state by other means survives a reading that finds the same configuration.
// Returns 1 when a colour changed; the caller then has to rebuild the map.
int Tn3270ReadColors(int session) {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return 0;
    uint8_t foreground[16], background[16];
    for (int k = 0; k < 16; ++k) {
        char key[40];
        snprintf(key, sizeof key, "%s_FG", kClasses[k].Key);
        const int f = Tn3270ReadColorKey(key, session);
        snprintf(key, sizeof key, "%s_BG", kClasses[k].Key);
        const int b = Tn3270ReadColorKey(key, session);
        // A negative result means no usable setting: the foreground falls back to the built-in one
        // and the background to 0.
        foreground[k] = static_cast<uint8_t>(f < 0 ? kClasses[k].Foreground : f);
        background[k] = static_cast<uint8_t>(b < 0 ? 0 : b);
    }
    int changed = 0;
    for (int k = 0; k < 16; ++k) {
        if (foreground[k] != s->ConfiguredForeground[k]) {
            s->Foreground[k] = foreground[k];
            changed = 1;
        }
        if (background[k] != s->ConfiguredBackground[k]) {
            s->Background[k] = background[k];
            changed = 1;
        }
    }
    memcpy(s->ConfiguredForeground, foreground, sizeof foreground);
    memcpy(s->ConfiguredBackground, background, sizeof background);
    return changed;
}

// Four banks of 16 classes, so an index is the class plus 0, 16, 32 or 48. Class 4 with foreground
// 6 on 0 gives 0x60 plain, 0x460 blinking, 0x06 reversed and 0x260 underscored; the flags lie
// above the low byte, so entries need 16 bits.
void Tn3270BuildColorMap() {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return;
    for (int k = 0; k < 16; ++k) {
        const int f = s->Foreground[k] & 7, b = s->Background[k] & 7;
        s->ColorMap[k] = static_cast<uint16_t>(f * 16 + b);
        s->ColorMap[16 + k] = static_cast<uint16_t>((f + 64) * 16 + b);   // blink
        s->ColorMap[32 + k] = static_cast<uint16_t>(b * 16 + f);          // reverse
        s->ColorMap[48 + k] = static_cast<uint16_t>((f + 32) * 16 + b);   // underscore
    }
}

void Tn3270MoveCursorToClick(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    // Checked before the entry is made, because the entry treats the slot's block as a
    // Tn3270State, which holds only while this emulator owns the session.
    if (!record.BlockModeOpen || record.Emulator != &EmulatorTable[EM_3278])
        return;
    Tn3270Entry entry(window, session);
    const Tn3270State* s = entry.State();
    if (s == nullptr || s->CharPlane == nullptr)
        return;
    // The status row is not part of the buffer: a click there means the row above.
    int column = 0, row = 0;
    BlockModeClickCell(record, &column, &row);
    // A click in the margin right of the grid stays on the row it was made on.
    column = column < 0 ? 0 : column >= s->Columns ? s->Columns - 1 : column;
    Tn3270SetCursor(column + row * record.Columns);
}
