// What the 3270 and 5250 emulators do alike: a session key-map entry turned into key
// entries, the OEM-conversion flag of the choice in use, and a colour key of their
// configuration sections.
#pragma once
#include <stdint.h>

struct SessionRecord;

// Where a key's entries go: a code alone, a data key's character; the code of a key-map
// function index and of a virtual key (-1 for what the emulator does not have); the codes
// of the Return character alone and with Shift.
struct BlockKeyTarget {
    bool (*Code)(uint8_t code);
    bool (*Character)(uint8_t character);
    int (*FunctionCode)(int function);
    int (*DefaultCode)(int virtualKey, int modifiers, int keyNumber);
    uint8_t Return, ShiftReturn;
};

// One key of a block-mode session, through its key map first: 1 used, 0 not used.
int BlockModeKey(int session, int code, int isCharacter, int keyNumber, int modifiers, int lockBits,
                 const BlockKeyTarget& target);
// A colour key of section in the session's configuration file (its print-screen settings
// read first): palette index 0-7, or -1 for a missing value, one starting with X or an
// unknown word.
int BlockModeColorKey(const char* section, const char* name, int session);
// The grid column and row of the session's last click; a click on or below the status row
// counts one row higher (the stored click moves up a cell).
void BlockModeClickCell(SessionRecord& record, int* column, int* row);
