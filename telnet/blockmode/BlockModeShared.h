// What the 3270 and 5250 emulators do alike: a session key-map entry turned into key
// entries, the OEM-conversion flag of the choice in use, and a colour key of their
// configuration sections.
#pragma once
#include <stdint.h>

struct SessionRecord;

// Where a mapped key's entries go: a code alone, a data key's character, and the code of
// a key-map function index (-1 for the functions the emulator does not have).
struct BlockKeyTarget {
    bool (*Code)(uint8_t code);
    bool (*Character)(uint8_t character);
    int (*FunctionCode)(int function);
};

// The session key map's entry for the key dispatched: 1 used, 0 not used; -1 when the
// map has no entry for the key.
int BlockModeMappedKey(int session, int keyNumber, int modifiers, int lockBits, const BlockKeyTarget& target);
int16_t BlockModeOemFlag(const SessionRecord& record);
// A colour key of section in the session's configuration file (its print-screen settings
// read first): palette index 0-7, or -1 for a missing value, one starting with X or an
// unknown word.
int BlockModeColorKey(const char* section, const char* name, int session);
