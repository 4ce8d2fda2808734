// The seven emulators by name, the per-session emulator state handle, the choice of the
// emulator when a session starts and after terminal-type negotiation, the three entry
// points through which the program reaches the running emulator, and the steps that the
// emulators' Open and Close operations share.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "TelnetSeams.h"

struct Cell;
struct TelnetOptionState;

struct EmulatorEntry {
    char Name[18];
    int (*Open)(TnWindow window, int session);       // 1 on success
    int (*Close)(TnWindow window, int session);
    int (*Receive)(TnWindow window, int session);    // non-zero to go on
    int (*Key)(TnWindow window, int session, int code, int isCharacter, int keyNumber,
               int modifierBits, int lockBits);     // non-zero when the key was used
    int (*Paste)(TnWindow window, int session, const char* text);
};

enum {
    EM_VT100 = 0, EM_VT220 = 1, EM_3278 = 2, EM_ANSI = 3, EM_5250 = 4, EM_HFT = 5, EM_TTY = 6,
    EMULATOR_COUNT = 7,
};

// The rows in this order; the row number is the session's EmulatorIndex. The emulators
// fill in their operations; a row without Open cannot be selected.
extern EmulatorEntry EmulatorTable[EMULATOR_COUNT];

// Per live session: the handle of the running emulator's private state block.
struct EmulatorSlot {
    BlockHandle StateHandle;
};
extern EmulatorSlot EmulatorSlots[8];

// An emulator's Open sets the session's grid to columns x rows with no blink change
// pending and takes a state block of stateSize bytes and a cell buffer of that grid,
// both or neither; the buffer replaces the record's cells (a saved screen stays). Gives
// the state's handle, or 0 when memory ran out and no block changed.
BlockHandle EmulatorOpenBlocks(int session, size_t stateSize, int columns, int rows);
// An emulator's Close: its state block and key map go; the grid stays as the saved
// screen that the next emulator's Open takes over. Gives 1.
int EmulatorCloseBlocks(TnWindow window, int session);
// An Open that takes over the saved screen: the characters of its first count cells (as
// far as its block reaches) into cells; then the saved screen goes.
void EmulatorTakeSavedScreen(int session, Cell* cells, int count);
// The translation table from the file of the choice in use; the built-in table when the
// name is empty or "DEF3270.XLT" or the file cannot be read.
void EmulatorLoadTranslation(int session, const uint8_t* builtIn);
// The key map of the section that header starts; none without a configuration file.
void EmulatorLoadKeyMap(int session, TnWindow window, const char* header);
// The receive count of the session, held to its buffer.
int EmulatorReceiveCount(int session);

// The session every emulator entry point works on; each sets both before it starts.
extern int16_t CurrentSessionIndex;
extern TnWindow CurrentSessionWindow;
void SetCurrentSession(TnWindow window, int session);

// Row index for a choice name: rows 0-5 without regard to case, row 2 on its first 8
// characters; no match gives 6 (tty).
int FindEmulatorIndex(const char* name);

int SelectEmulator(TnWindow window, int session);
void FallBackToVt220(TnWindow window, int session, TelnetOptionState* options);
int EmulatorReceive(TnWindow window, int session);
int EmulatorKey(TnWindow window, int session, int code, int isCharacter, int keyNumber,
                int modifierBits, int lockBits, unsigned message, intptr_t lParam);
void EmulatorSend(int session, const void* data, int count, int echo);

// Name comparisons of the telnet layer: whole names, and the first n characters.
bool NameEquals(const char* a, const char* b);
bool NamePrefixEquals(const char* name, const char* prefix, int n);
// The name of choice 0-2 of a session.
const char* ChoiceName(int session, int choice);
