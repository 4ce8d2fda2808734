// Emulator selection. The phase byte says where a session is: 0 new, 2 a provisional
// emulator runs, 3 a terminal type was sent and the next data byte decides, 1 the
// negotiated emulator runs.
#include "EmulatorTable.h"

#include <ctype.h>
#include <string.h>

#include "AnsiState.h"
#include "BlockModeCalls.h"
#include "CharMaps.h"
#include "ErrorBoxes.h"
#include "HftState.h"
#include "KeyMap.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TelnetParse.h"
#include "TelnetSocket.h"
#include "TranslationFile.h"
#include "TtyEmulator.h"
#include "VtState.h"

// Chooses the emulator of a session and passes received data, keys and outgoing bytes through its
// table row. SelectEmulator opens a provisional row in phase 0 and, called again in phase 3,
// settles on the choice in use; the other entry points then work through the row pointer in the
// session record. A failed Open clears that pointer, so they test it before calling through it.
// The cells outlive an emulator: EmulatorCloseBlocks keeps them as the saved screen, from which
// the next Open can copy the characters.
EmulatorEntry EmulatorTable[EMULATOR_COUNT] = {
    {"vt100", VtOpen, VtClose, VtReceive, VtKey, VtPaste},
    {"vt220", VtOpen, VtClose, VtReceive, VtKey, VtPaste},
    {"orv-3278", Tn3270Open, Tn3270Close, Tn3270Receive, Tn3270Key, Tn3270Paste},
    {"ansi", AnsiOpen, AnsiClose, AnsiReceive, AnsiKey, AnsiPaste},
    {"ORV-5250", Tn5250Open, Tn5250Close, Tn5250Receive, Tn5250Key, Tn5250Paste},
    {"hft", HftOpen, HftClose, HftReceive, HftKey, HftPaste},
    {"tty", TtyOpen, TtyClose, TtyReceive, TtyKey, TtyPaste},
};

EmulatorSlot EmulatorSlots[8] = {};
int16_t CurrentSessionIndex = 0;
TnWindow CurrentSessionWindow = nullptr;

void SetCurrentSession(TnWindow window, int session) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
}

bool NameEquals(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b)))
            return false;
        if (*a == '\0')
            return true;
    }
}

// Two names that both end before n characters are equal. A name shorter than the prefix differs at
// its own zero, so nothing past either end is read.
bool NamePrefixEquals(const char* name, const char* prefix, int n) {
    for (int i = 0; i < n; ++i) {
        if (tolower(static_cast<unsigned char>(name[i])) != tolower(static_cast<unsigned char>(prefix[i])))
            return false;
        if (name[i] == '\0')
            return true;
    }
    return true;
}

const char* ChoiceName(int session, int choice) {
    const SessionRecord& record = LiveSessions[session];
    switch (choice) {
    case 1: return record.Choice2Emulator;
    case 2: return record.Choice3Emulator;
    default: return record.Choice1Emulator;
    }
}

// The loop stops short of tty, which is the answer when nothing matches. "ORV-3278-2" gives 2 by
// its first 8 characters, while "vt2200" gives 6 because the other rows need the whole name.
int FindEmulatorIndex(const char* name) {
    for (int i = 0; i < EM_TTY; ++i) {
        if (i == EM_3278 ? NamePrefixEquals(name, EmulatorTable[i].Name, 8) : NameEquals(name, EmulatorTable[i].Name))
            return i;
    }
    return EM_TTY;
}

namespace {
int OpenCurrentRow(TnWindow window, int session) {
    const EmulatorEntry* row = LiveSessions[session].Emulator;
    return row != nullptr && row->Open != nullptr ? row->Open(window, session) : 0;
}

void CloseCurrentRow(TnWindow window, int session) {
    const EmulatorEntry* row = LiveSessions[session].Emulator;
    if (row != nullptr && row->Close != nullptr)
        row->Close(window, session);
}

// An Open failed: the row has no state to run on, so it goes; during a parse the window
// is closed once the parse is over.
void OpenFailed(TnWindow window, int session, bool closeLater) {
    // Cleared before the box goes up, because a message box handles messages while it is shown,
    // and EmulatorReceive and EmulatorKey must then find no row to run.
    LiveSessions[session].Emulator = nullptr;
    SessionErrorBox(window, 302, session);
    if (closeLater)
        EngineSockets().post(window, TNM_DESTROYSESSION, 0, 0);
}

// Block mode counts as agreed only with binary transfer and end-of-record on in both directions. A
// session that has no options block yet counts as not negotiated.
bool BlockModeNegotiated(int session) {
    BlockHandle handle = LiveSessions[session].TelnetOptionsHandle;
    if (handle == 0)
        return false;
    BlockMemory& memory = EngineMemory();
    const TelnetOptionState* options = static_cast<const TelnetOptionState*>(memory.globalLock(handle));
    bool all = options->BinaryToHost && options->BinaryFromHost && options->EorToHost && options->EorFromHost;
    memory.globalUnlock(handle);
    return all;
}

// Allocates a zero-filled block into handle and pointer; false when out of memory.
bool AllocateMap(BlockHandle& handle, uint8_t*& pointer) {
    // A block from an earlier selection stays with its contents and pointer, so selecting again
    // does not lose a table that is already filled.
    if (handle != 0)
        return true;
    BlockMemory& memory = EngineMemory();
    handle = memory.globalAlloc(512);
    if (handle == 0)
        return false;
    pointer = static_cast<uint8_t*>(memory.globalLock(handle));
    return true;
}
}  // namespace

// Gives 0 when memory runs out or an Open fails, otherwise 1. When entered in phase 1 or 2 it
// opens no emulator; only phases 0 and 3 do.
int SelectEmulator(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    if (!AllocateMap(record.TranslationTableHandle, record.Translation))
        return 0;
    // Noted before AllocateMap sets the handle, so that the character map is built once, when its
    // block is new, and not at each selection.
    bool newMap = record.DisplayCharMapHandle == 0;
    if (!AllocateMap(record.DisplayCharMapHandle, record.DisplayMap))
        return 0;
    if (newMap) {
        if (EngineSystem().keyboardCodePage() == 437)
            BuildCharMap437(session);
        else
            BuildCharMap850(session);
    }
    record.Vt100Mode = 0;

    if (record.NegotiationPhase == 0) {
        record.TermTypeCycle = 0;
        record.TermTypeIndex = 0;
        if (NameEquals(record.Choice1Emulator, "vt100"))
            record.Vt100Mode = 1;
        int index = FindEmulatorIndex(record.Choice1Emulator);
        record.EmulatorIndex = static_cast<int16_t>(index);
        // A block-mode choice starts on the VT220 until the host has negotiated for it.
        record.Emulator = &EmulatorTable[index == EM_3278 || index == EM_5250 ? EM_VT220 : index];
        if (OpenCurrentRow(window, session) != 1) {
            OpenFailed(window, session, false);
            return 0;
        }
        record.NegotiationPhase = 2;
    }
    // A session opened just above is in phase 2 and is done for now. The part below belongs to a
    // later call, made in phase 3.
    if (record.NegotiationPhase != 3)
        return 1;

    const char* choice = ChoiceName(session, record.ChoiceInUse);
    if (NameEquals(choice, "vt100")) {
        // This branch goes on to the ordinary close and open below, so the flag is already set
        // when the row's Open runs.
        record.Vt100Mode = 1;
    } else if ((NamePrefixEquals(choice, "orv-3278", 8) || NameEquals(choice, "ORV-5250")) &&
               !BlockModeNegotiated(session)) {
        // Block mode refused: the VT220 goes on, over a plain 80 x 25 grid.
        if (record.Emulator != &EmulatorTable[EM_VT220]) {
            // Refused after the host had it: the block-mode row's state goes, and the
            // VT220 gets one of its own before the grid is made plain.
            CloseCurrentRow(window, session);
            // The pointer moves only after the close, since CloseCurrentRow finds the row to close
            // through it.
            record.Emulator = &EmulatorTable[EM_VT220];
            if (OpenCurrentRow(window, session) != 1) {
                OpenFailed(window, session, true);
                return 0;
            }
        }
        record.Emulator = &EmulatorTable[EM_VT220];
        record.EmulatorIndex = EM_VT220;
        record.TermTypeIndex = 0;
        // Back to the first choice, so ChoiceName gives Choice1Emulator from here on.
        record.ChoiceInUse = 0;
        record.TermTypeCycle = 0;
        FreeGlobalBlock(record.CellsHandle);
        // A handle left here would let EmulatorCloseBlocks keep the freed block as the saved
        // screen.
        record.CellsHandle = 0;
        // Open is called on the tty row directly and not through the record, so the grid comes
        // from tty while the session keeps running on the VT220 row.
        const EmulatorEntry& tty = EmulatorTable[EM_TTY];
        if (tty.Open == nullptr || tty.Open(window, session) != 1) {
            // The VT220 was open before this step and must be closed first: OpenFailed clears the
            // pointer that CloseCurrentRow needs.
            CloseCurrentRow(window, session);
            OpenFailed(window, session, true);
            return 0;
        }
        record.NegotiationPhase = 2;
        return 1;
    }

    // The old row closes while the record still points to it. Its cells can then become the saved
    // screen before the new row's Open looks for one.
    CloseCurrentRow(window, session);
    int index = FindEmulatorIndex(choice);
    record.EmulatorIndex = static_cast<int16_t>(index);
    record.Emulator = &EmulatorTable[index];
    if (OpenCurrentRow(window, session) != 1) {
        OpenFailed(window, session, true);
        return 0;
    }
    // Reached only after a successful Open. A failure leaves the phase at 3 and the session
    // without a row.
    record.NegotiationPhase = 1;
    return 1;
}

// Acts only on an orv-3278 choice in phase 1 that lacks binary transfer in at least one direction;
// end-of-record is not looked at. The session then goes back to phase 2, from where a new
// negotiation can still change the emulator.
void FallBackToVt220(TnWindow window, int session, TelnetOptionState* options) {
    SessionRecord& record = LiveSessions[session];
    if (!NamePrefixEquals(ChoiceName(session, record.ChoiceInUse), "orv-3278", 8) || record.NegotiationPhase != 1)
        return;
    if (options->BinaryToHost && options->BinaryFromHost)
        return;
    CloseCurrentRow(window, session);
    record.EmulatorIndex = EM_VT220;
    record.Emulator = &EmulatorTable[EM_VT220];
    int opened = OpenCurrentRow(window, session);
    record.NegotiationPhase = 2;
    if (opened != 1)
        OpenFailed(window, session, true);
}

int EmulatorReceive(TnWindow window, int session) {
    const SessionRecord& record = LiveSessions[session];
    // A closed session or an empty receive gives 0, the value that tells the caller not to go on.
    if (!record.Open || record.ReceiveCount == 0)
        return 0;
    if (record.Emulator == nullptr || record.Emulator->Receive == nullptr)
        return 1;   // no emulator to show it: the data go
    return record.Emulator->Receive(window, session);
}

int EmulatorKey(TnWindow window, int session, int code, int isCharacter, int keyNumber,
                int modifierBits, int lockBits, unsigned message, intptr_t lParam) {
    SessionRecord& record = LiveSessions[session];
    if (!record.Open || record.Emulator == nullptr || record.Emulator->Key == nullptr)
        return 1;
    TerminalWindow& terminal = EngineTerminal();
    ProgramShell& shell = EngineShell();
    // A key the emulator did not use gets the default window handling with its original message,
    // and neither the view nor the mark changes.
    if (record.Emulator->Key(window, session, code, isCharacter, keyNumber, modifierBits, lockBits) == 0) {
        shell.defWindowProc(window, message, static_cast<uintptr_t>(code), lParam);
        return 1;
    }
    if (record.ScreenToCursor) {
        if (record.CursorColumn < record.ViewColumn) {
            // Scrolls one column further than needed, so the cursor does not sit right at the
            // edge. With the scroll position and ViewColumn at 10 and the cursor in column 4, the
            // new position is 10 - 6 - 1 = 3. A cursor in column 0 would give -1, which is held to
            // 0.
            int position = record.HScrollPos + (record.CursorColumn - record.ViewColumn) - 1;
            terminal.scrollView(window, false, position < 0 ? 0 : position);
        } else if (record.CursorColumn > record.ViewEndColumn) {
            terminal.scrollView(window, false, record.HScrollPos + (record.CursorColumn - record.ViewEndColumn));
        }
        // Rows move by just the distance the cursor lies outside the view. With ViewEndRow 24,
        // scroll position 0 and the cursor in row 30, the new position is 6.
        if (record.CursorRow < record.ViewRow)
            terminal.scrollView(window, true, record.VScrollPos + (record.CursorRow - record.ViewRow));
        else if (record.CursorRow > record.ViewEndRow)
            terminal.scrollView(window, true, record.VScrollPos + (record.CursorRow - record.ViewEndRow));
    }
    shell.clearMark(window, session);
    return 1;
}

// The echo needs both the caller's wish and the session's LocalEcho. A failed send shows an error
// box but does not stop the echo.
void EmulatorSend(int session, const void* data, int count, int echo) {
    SessionRecord& record = LiveSessions[session];
    if (TelnetSend(record.Socket, data, count, 0, session) == -1)
        SocketErrorBox(EngineShell().mainWindow(), 9009);
    if (echo != 1 || record.LocalEcho != 1)
        return;
    // Shown as if received, in pieces that leave room for the terminating zero.
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Each piece passes through the session's own receive buffer, because that is where a row's
    // Receive looks for its data. A count of zero runs no piece.
    for (int offset = 0; offset < count; offset += RECEIVE_BUFFER_SIZE - 1) {
        int n = count - offset < RECEIVE_BUFFER_SIZE - 1 ? count - offset : RECEIVE_BUFFER_SIZE - 1;
        memcpy(record.ReceiveBuffer, bytes + offset, static_cast<size_t>(n));
        record.ReceiveBuffer[n] = 0;
        record.ReceiveCount = static_cast<int16_t>(n);
        // Read again for each piece, so that a row changed or cleared while the last piece was
        // shown is not called by an old pointer.
        const EmulatorEntry* row = record.Emulator;
        if (n > 0 && row != nullptr && row->Receive != nullptr)
            row->Receive(record.Window, session);
        // Count and bytes are emptied after each piece, so echoed text is not taken later for data
        // from the host.
        record.ReceiveCount = 0;
        memset(record.ReceiveBuffer, 0, static_cast<size_t>(n));
    }
}

BlockHandle EmulatorOpenBlocks(int session, size_t stateSize, int columns, int rows) {
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    // The grid size is stored before memory is asked for, so it stays changed even when this
    // function gives 0.
    record.Columns = static_cast<int16_t>(columns);
    record.Rows = static_cast<int16_t>(rows);
    record.BlinkChanged = 0;
    BlockHandle stateHandle = memory.globalAlloc(stateSize);
    if (stateHandle == 0)
        return 0;
    // One Cell for each position of the grid: 80 x 25 takes 2000 cells.
    BlockHandle cellsHandle = memory.globalAlloc(sizeof(Cell) * static_cast<size_t>(columns * rows));
    if (cellsHandle == 0) {
        memory.globalFree(stateHandle);
        return 0;
    }
    // The session's old blocks are untouched up to here. That is why both allocations come first,
    // and why a lack of cells frees the new state block again.
    EmulatorSlots[session].StateHandle = stateHandle;
    if (record.CellsHandle != 0)
        FreeGlobalBlock(record.CellsHandle);
    record.CellsHandle = cellsHandle;
    return stateHandle;
}

int EmulatorCloseBlocks(TnWindow window, int session) {
    SetCurrentSession(window, session);
    SessionRecord& record = LiveSessions[session];
    FreeGlobalBlock(EmulatorSlots[session].StateHandle);
    EmulatorSlots[session].StateHandle = 0;
    // The cell block changes owner without a copy, so CellsHandle must become 0 or two handles
    // would name one block. When there are no cells, as on a second close, the earlier saved
    // screen stays.
    if (record.CellsHandle != 0) {
        FreeGlobalBlock(record.SavedScreenHandle);
        record.SavedScreenHandle = record.CellsHandle;
        record.CellsHandle = 0;
    }
    FreeKeyMap(session);
    return 1;
}

void EmulatorTakeSavedScreen(int session, Cell* cells, int count) {
    SessionRecord& record = LiveSessions[session];
    if (record.SavedScreenHandle == 0)
        return;
    BlockMemory& memory = EngineMemory();
    // The block's own size limits the copy, as the saved grid may be smaller than the new one.
    // With 2000 cells saved and 3300 asked for, 2000 are taken.
    const size_t held = memory.globalSize(record.SavedScreenHandle) / sizeof(Cell);
    const Cell* saved = static_cast<const Cell*>(memory.globalLock(record.SavedScreenHandle));
    const int take = static_cast<int>(held < static_cast<size_t>(count) ? held : static_cast<size_t>(count));
    // Only characters are taken; the attributes in cells stay as the caller set them. If the lock
    // gives null nothing is copied, but the saved screen is still freed.
    for (int i = 0; saved != nullptr && i < take; ++i)
        cells[i].Character = saved[i].Character;
    FreeGlobalBlock(record.SavedScreenHandle);
    record.SavedScreenHandle = 0;
}

void EmulatorLoadTranslation(int session, const uint8_t* builtIn, const char* const* builtInNames) {
    static const char* const kCharacterModeNames[] = {"DEF3270.XLT", nullptr};
    SessionRecord& record = LiveSessions[session];
    const char* field = record.ChoiceInUse == 1   ? record.TranslationFile2
                        : record.ChoiceInUse == 2 ? record.TranslationFile3
                                                  : record.TranslationFile1;
    char name[sizeof record.TranslationFile1 + 1] = {};
    memcpy(name, field, sizeof record.TranslationFile1);   // the field need not end in a zero
    bool useBuiltIn = name[0] == '\0';
    // Without a list from the caller, DEF3270.XLT alone stands for the built-in table. An empty
    // name has already settled the matter, and the loop does not run.
    for (const char* const* n = builtInNames ? builtInNames : kCharacterModeNames; *n != nullptr && !useBuiltIn; ++n)
        useBuiltIn = NameEquals(name, *n);
    // The file is tried only when the name asks for one. Any result but 0 from LoadTranslationFile
    // means the built-in table is used.
    if (useBuiltIn || LoadTranslationFile(session) != 0)
        SetDefaultTranslation(&record, builtIn);
}

void EmulatorLoadKeyMap(int session, TnWindow window, const char* header) {
    SessionRecord& record = LiveSessions[session];
    if (record.ConfigurationFile[0] != '\0') {
        LoadKeyMap(session, window, header);
        return;
    }
    // The fields are cleared and not freed here, since releasing a key map belongs to
    // EmulatorCloseBlocks.
    record.KeyMapHandle = 0;
    record.KeyMap = nullptr;
    record.KeyMapCount = 0;
}

int EmulatorReceiveCount(int session) {
    const int count = LiveSessions[session].ReceiveCount;
    return count < 0 ? 0 : count > RECEIVE_BUFFER_SIZE ? RECEIVE_BUFFER_SIZE : count;
}
