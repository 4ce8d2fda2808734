// The 5250 emulator's Open and Close, the entry guard and the locks of the block and its
// buffers, the block reset, the colour settings and the click that moves the cursor.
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
#include "Tn3270State.h"
#include "Tn5250Emulator.h"

// Set by Tn5250LockBlock and cleared by Tn5250UnlockBlock. Nested entries put the outer value
// back, so it goes with CurrentSessionIndex and the two must change together.
Tn5250Block* Current5250Block = nullptr;

namespace {
// The block-mode table is built in; these names stand for it rather than for a file.
const char* const kBuiltInNames[] = {"NO_TRANS.XLT", "850DEC.XLT", nullptr};
// Palette index by 5250 colour 0-8, then the background.
const uint8_t kBuiltInColours[10] = {7, 2, 7, 1, 6, 3, 5, 4, 7, 0};
// The cells are allocated once at this size: 28 rows of 132 are 3696 and fit, while Tn5250Open
// itself fills only 80 x 25.
enum { SESSION_CELLS = 3700 };

struct BufferRef {
    BlockHandle Tn5250Block::*Handle;
    uint8_t* Tn5250Block::*Pointer;
};
// Locking, unlocking and releasing all walk this list, and Tn5250Open pairs it by index with
// kBufferSizes, so both arrays must keep the same order.
const BufferRef kBuffers[3] = {
    {&Tn5250Block::TextPlaneHandle, &Tn5250Block::TextPlane},
    {&Tn5250Block::SendBufferHandle, &Tn5250Block::SendBuffer},
    {&Tn5250Block::RecordBufferHandle, &Tn5250Block::RecordBuffer},
};
const size_t kBufferSizes[3] = {TN5250_TEXT_PLANE_SIZE, TN5250_RECORD_SIZE, TN5250_RECORD_SIZE};

// Frees a block with its three buffers; the slot is cleared.
void ReleaseBlock(int session) {
    const BlockHandle handle = EmulatorSlots[session].StateHandle;
    // Cleared before anything is freed, so a lookup through the slot no longer finds a block that
    // is being taken apart.
    EmulatorSlots[session].StateHandle = 0;
    if (handle == 0)
        return;
    BlockMemory& memory = EngineMemory();
    if (Tn5250Block* b = static_cast<Tn5250Block*>(memory.globalLock(handle))) {
        // The constructs are freed through the current block, so this one stands in for a moment.
        // It may belong to another session than the caller's, whose block is put back afterwards.
        Tn5250Block* const outer = Current5250Block;
        Current5250Block = b;
        Tn5250FreeGuiConstructs();
        Current5250Block = outer;
        // The handles are stored in the block itself, so the buffers have to go before it.
        for (const BufferRef& buffer : kBuffers) {
            FreeGlobalBlock(b->*buffer.Handle);
            b->*buffer.Handle = 0;
        }
        memory.globalUnlock(handle);
    }
    FreeGlobalBlock(handle);
}

// Used by Tn5250Close and by a Tn5250Open that failed after its first allocations. The handles are
// zeroed, so a second call finds no block to release.
void ReleaseSession(int session) {
    SessionRecord& record = LiveSessions[session];
    ReleaseBlock(session);
    FreeGlobalBlock(record.CellsHandle);
    record.CellsHandle = 0;
    FreeKeyMap(session);
    record.BlockModeOpen = 0;
}

int16_t ColumnSeparatorOfChoice(const SessionRecord& r) {
    // The choice counts from 0 and the settings from 1: choice 1 takes TN5250ColSep2, 2 takes
    // TN5250ColSep3, and any other value TN5250ColSep1.
    return r.ChoiceInUse == 1 ? r.TN5250ColSep2 : r.ChoiceInUse == 2 ? r.TN5250ColSep3 : r.TN5250ColSep1;
}
}  // namespace

Tn5250Entry::Tn5250Entry(TnWindow window, int session)
    : outerSession_(CurrentSessionIndex), outerWindow_(CurrentSessionWindow), outerBlock_(Current5250Block) {
    // The outer values are already saved by the initializers. The session must be switched before
    // the lock, which finds its block by CurrentSessionIndex.
    SetCurrentSession(window, session);
    Tn5250LockBlock();
    block_ = Current5250Block;
}

Tn5250Entry::~Tn5250Entry() {
    // Unlocking comes first, while CurrentSessionIndex and Current5250Block still name this
    // entry's session; after the restore it would release the outer call's lock.
    Tn5250UnlockBlock();
    Current5250Block = outerBlock_;
    SetCurrentSession(outerWindow_, outerSession_);
}

void Tn5250LockBlock() {
    const BlockHandle handle = EmulatorSlots[CurrentSessionIndex & 7].StateHandle;
    BlockMemory& memory = EngineMemory();
    Tn5250Block* b = handle ? static_cast<Tn5250Block*>(memory.globalLock(handle)) : nullptr;
    Current5250Block = b;
    if (b == nullptr)
        return;
    // Every lock adds one to the count of the block and of each buffer, and sets the pointers
    // anew, so each call needs its own Tn5250UnlockBlock.
    for (const BufferRef& buffer : kBuffers)
        if (b->*buffer.Handle)
            b->*buffer.Pointer = static_cast<uint8_t*>(memory.globalLock(b->*buffer.Handle));
}

void Tn5250UnlockBlock() {
    const BlockHandle handle = EmulatorSlots[CurrentSessionIndex & 7].StateHandle;
    Tn5250Block* b = Current5250Block;
    Current5250Block = nullptr;
    // If ReleaseBlock has emptied the slot in the meantime the handle is 0, and the freed block is
    // not touched.
    if (handle == 0 || b == nullptr)
        return;
    BlockMemory& memory = EngineMemory();
    for (const BufferRef& buffer : kBuffers) {
        if (b->*buffer.Handle == 0)
            continue;
        memory.globalUnlock(b->*buffer.Handle);
        if (memory.globalLockCount(b->*buffer.Handle) == 0)
            b->*buffer.Pointer = nullptr;   // an outer lock keeps it
    }
    // Last, because the loop still reads the buffer handles through b.
    memory.globalUnlock(handle);
}

void Tn5250EndOfRecord() {
    if (Current5250Block == nullptr)
        return;
    // Takes no lock of its own, so the caller must hold one. Keys are replayed after the record's
    // end, when the host's commands may have unlocked the keyboard.
    Tn5250RecordEnd();
    Tn5250ReplayKeys();
}

int Tn5250ResetBlock(int columns, int rows) {
    Tn5250Block* b = Current5250Block;
    if (b == nullptr)
        return 0;
    b->LastFieldEnd = -1;
    b->HomeIsFirstField = 1;
    b->Invited = 1;
    b->QueryFlag = 1;
    b->IcSeen = 0;
    b->AlternateSize = 0;
    b->TextMode = 0;
    TextAssistReset();
    TextAssistSetSize(rows, columns);
    b->Format.ScreenSize = 1920;
    b->AssemblerState = 0;
    b->HeaderHeld = b->DataHeld = 0;
    // The arguments reach only the format and text assist. The screen itself is set to 80 x 24 =
    // 1920 cells further down, whatever was passed.
    Tn5250SetFormatSize(rows, columns);
    Tn5250ResetFormatState();
    memset(b->EbcdicPlane, 0, sizeof b->EbcdicPlane);
    memset(b->AttributePlane, 0x20, sizeof b->AttributePlane);
    memset(b->PaintFlags, 0, sizeof b->PaintFlags);
    // No field is -1, because 0 is the number of the first field.
    for (int16_t& owner : b->FieldNumberPlane)
        owner = -1;
    memset(b->DisplayPlane, ' ', sizeof b->DisplayPlane);
    TextAssistSetPlanes(b->EbcdicPlane, b->DisplayPlane);
    if (b->SendBuffer != nullptr)
        memset(b->SendBuffer, 0, TN5250_RECORD_SIZE);
    // Before the first host record the replies still need a well-formed header.
    static const uint8_t kStartHeader[TN5250_HEADER_SIZE] = {0x00, 0x0A, 0x12, 0xA0, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
    memcpy(b->GdsHeader, kStartHeader, sizeof kStartHeader);
    b->Cursor = b->WriteAddress = 0;
    b->SendCount = 0;
    b->Aid = 0x60;
    // Stays locked until something such as a control character with 0x08 unlocks it, see
    // Tn5250ControlCharacter2.
    b->KeyboardLocked = 1;
    b->MessageLight = 0;
    Tn5250ShowLockIndicator(true);
    Tn5250ShowMessageWaiting(false);
    b->AlternateRows = 27;
    b->AlternateColumns = 132;
    b->AlternateCells = TN5250_MAX_CELLS;
    b->Columns = 80;
    b->Rows = 24;
    b->Cells = 1920;
    Tn5250ClearScreen();
    b->UpDownColumn = b->InsertMode = b->FieldEntered = b->KeyError = 0;
    b->ErrorLineState = b->ExitRequired = 0;
    return TypeAheadInit();
}

int Tn5250Open(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    FreeGlobalBlock(record.SavedScreenHandle);
    record.SavedScreenHandle = 0;
    const int16_t outerSession = CurrentSessionIndex;
    const TnWindow outerWindow = CurrentSessionWindow;
    SetCurrentSession(window, session);
    RemoveFastScrollMenuItem(window);
    record.ColumnSeparatorStyle = ColumnSeparatorOfChoice(record);

    // Everything or nothing: what was had before a failed allocation is given back.
    int opened = 0;
    const BlockHandle handle = memory.globalAlloc(sizeof(Tn5250Block));
    // Tried only when the block was had, so a zero here covers both failures and the one test
    // below is enough.
    const BlockHandle cells = handle ? memory.globalAlloc(sizeof(Cell) * SESSION_CELLS) : 0;
    if (cells == 0) {
        FreeGlobalBlock(handle);
        EmulatorSlots[session].StateHandle = 0;
        record.BlockModeOpen = 0;
        SetCurrentSession(outerWindow, outerSession);
        return 0;
    }
    EmulatorSlots[session].StateHandle = handle;
    {
        FreeGlobalBlock(record.CellsHandle);
        record.CellsHandle = cells;
        record.Columns = 80;
        record.Rows = 25;
        record.BlinkChanged = 0;
        bool buffers = true;
        if (Tn5250Block* b = static_cast<Tn5250Block*>(memory.globalLock(handle))) {
            // Stops at the first failure; buffers is then false, and ReleaseSession at the end
            // gives back what was allocated.
            for (int i = 0; i < 3 && buffers; ++i) {
                b->*kBuffers[i].Handle = memory.globalAlloc(kBufferSizes[i]);
                buffers = b->*kBuffers[i].Handle != 0;
            }
            memory.globalUnlock(handle);
        } else {
            buffers = false;
        }
        if (buffers) {
            // Made only now because its lock fills the buffer pointers from the handles just
            // stored. Its scope ends before ReleaseSession can run, so the block is unlocked
            // before it is freed.
            Tn5250Entry entry(window, session);
            Tn5250Block* b = entry.Block();
            Cell* grid = static_cast<Cell*>(memory.globalLock(cells));
            if (b != nullptr && grid != nullptr) {
                RecordOutInit();
                // 25 rows, one more than the 24 of the 5250 screen, for the status row.
                for (int i = 0; i < 80 * 25; ++i)
                    grid[i] = Cell{' ', 0x70, 1};
                memory.globalUnlock(cells);
                Tn5250ResetBlock(80, 24);
                EmulatorLoadTranslation(session, EbcdicDefaultTable, kBuiltInNames);
                // Goes in before the configuration is read, so a colour without a key keeps its
                // built-in value.
                memcpy(b->ColorMap, kBuiltInColours, sizeof b->ColorMap);
                EmulatorLoadKeyMap(session, window, "[ORV-5250 KEY MAP]\n");
                if (record.ConfigurationFile[0] != '\0')
                    Tn5250ReadColors(session, true);
                opened = 1;
            } else if (grid != nullptr) {
                memory.globalUnlock(cells);
            }
        }
    }
    if (opened) {
        record.BlockModeOpen = 1;
        int width = record.FontWidth, height = record.FontHeight;
        TerminalWindow& terminal = EngineTerminal();
        if (record.AutoFontResizing == 1)
            terminal.gridSizeFromClient(session, &width, &height);
        // Comes before the caret, which is created from the record's cell size. A session without
        // the focus gets no caret here.
        SelectSessionFonts(window, width, height);
        if (record.HasFocus) {
            terminal.createCaret(window, record.CellWidth, record.CellHeight);
            terminal.showCaret(window);
            ScreenPlaceCaret(&record);
        }
        terminal.updateScrollBars(window, session);
        ScreenMarginBackground[EM_5250] = Tn5250BackgroundColor;
    } else {
        ReleaseSession(session);
    }
    SetCurrentSession(outerWindow, outerSession);
    return opened;
}

int Tn5250Close(TnWindow window, int session) {
    const int16_t outerSession = CurrentSessionIndex;
    const TnWindow outerWindow = CurrentSessionWindow;
    SetCurrentSession(window, session);
    ReleaseSession(session);
    SetCurrentSession(outerWindow, outerSession);
    return 1;
}

int Tn5250Receive(TnWindow window, int session) {
    Tn5250Entry entry(window, session);
    return entry.Block() != nullptr ? Tn5250ReceiveLocked(window, session) : 1;
}

int Tn5250ReceiveLocked(TnWindow, int session) {
    // Works on the block the caller has locked. The screen is refreshed once after all received
    // bytes, not once per record.
    Tn5250AssembleRecords(LiveSessions[session].ReceiveBuffer, EmulatorReceiveCount(session));
    Tn5250Refresh();
    return 1;
}

int Tn5250ReadColorKey(const char* name, int session) {
    return BlockModeColorKey("ORV-5250 COLOR", name, session);
}

int Tn5250ReadColors(int session, bool first) {
    Tn5250Block* b = Current5250Block;
    if (b == nullptr)
        return 0;
    static const struct {
        const char* Key;
        int Entry;
    } kKeys[] = {{"GREEN", 1}, {"WHITE", 2}, {"RED", 3}, {"CYAN", 4}, {"YELLOW", 5}, {"MAGENTA", 6}, {"BLUE", 7}};
    // Later readings compare setting with setting and not with ColorMap. A missing key leaves 0
    // here while the map holds a built-in colour, and comparing those two would turn it black.
    uint8_t previous[10];
    memcpy(previous, b->ConfiguredColors, sizeof previous);
    bool given[10] = {};
    const int background = Tn5250ReadColorKey("BACKGROUND", session);
    // The background has no keep-as-is case: a missing key counts as 0 and is marked as given, so
    // a first reading always returns 1.
    b->ConfiguredColors[9] = static_cast<uint8_t>(background < 0 ? 0 : background);
    given[9] = true;
    for (const auto& k : kKeys) {
        const int colour = Tn5250ReadColorKey(k.Key, session);
        if (colour >= 0) {
            b->ConfiguredColors[k.Entry] = static_cast<uint8_t>(colour);
            given[k.Entry] = true;
        }
    }
    // The first reading takes every configured colour, "Black" ones too (they equal the
    // zeroed start); later readings take what changed.
    int changed = 0;
    for (int i = 0; i < 10; ++i) {
        const bool take = first ? given[i] : b->ConfiguredColors[i] != previous[i];
        if (take) {
            b->ColorMap[i] = b->ConfiguredColors[i];
            changed = 1;
        }
    }
    return changed;
}

int Tn5250BackgroundColor(int session) {
    // Locks the block of the session asked for and leaves Current5250Block alone, so it can be
    // called for a session that is not current.
    const BlockHandle handle = EmulatorSlots[session & 7].StateHandle;
    if (handle == 0)
        return 0;
    BlockMemory& memory = EngineMemory();
    const Tn5250Block* b = static_cast<const Tn5250Block*>(memory.globalLock(handle));
    const int colour = b != nullptr ? b->ColorMap[9] : 0;
    memory.globalUnlock(handle);
    return colour;
}

void Tn5250MoveCursorToClick(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    if (!record.BlockModeOpen || record.Emulator != &EmulatorTable[EM_5250])
        return;
    // The status row is not part of the screen: a click there means the row above.
    int column = 0, row = 0;
    BlockModeClickCell(record, &column, &row);
    // Row and column count from 0 here: column 5 of row 2 at 80 columns is 165.
    const int address = column + row * record.Columns;
    Tn5250Entry entry(window, session);
    if (entry.Block() == nullptr)
        return;
    // Only receives the fault of an address outside the screen; a click has no host command to
    // answer, so it is dropped.
    uint32_t sense = 0;
    if (entry.Block()->TextMode)
        TextAssistSetCursor(address);
    else
        Tn5250SetCursor(address, &sense);
}
