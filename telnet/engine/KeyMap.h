// Key maps: a section of the session's emulator configuration file that binds key
// positions under a shift state to texts, characters, codes or named key functions.
// The map is one movable block of entries sorted by key number.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

enum { KEYMAP_TEXT_SIZE = 80, KEYMAP_GROWTH = 5 };

enum : int16_t {
    KEY_KIND_UNKNOWN = 0, KEY_KIND_FUNCTION = 1, KEY_KIND_TEXT = 2, KEY_KIND_CHARACTER = 3, KEY_KIND_CODE = 4,
};

struct KeyMapEntry {
    int16_t KeyNumber;
    int16_t ShiftState;
    int16_t Kind;
    union {
        char Text[KEYMAP_TEXT_SIZE];   // kind 2: at most 79 characters and a zero
        int16_t Code;                  // kind 1 (-1: unknown name) and kind 4
        char Character;                // kind 3
    } Value;
};

struct KeyFunctionName {
    const char* Name;
    int16_t Code;
};
// The 108 bracketed names and their codes, ended by a row with code -1.
extern const KeyFunctionName KeyFunctionNames[];

// Reads the section that starts with header (its line end included, e.g.
// "[ANSI KEY MAP]\n") of the session's ConfigurationFile: 0 loaded, -1 failed after
// message 319 (shown once for a connection). The block stays locked while the session
// keeps the map.
int LoadKeyMap(int session, TnWindow window, const char* header);
// Adds the entry of one section line: 0, or -1 when the block could not grow (after the
// warning; the loader then stops with the entries it has).
int ParseKeyMapLine(int session, const char* line);
void FreeKeyMap(int session);
// The code of a bracketed name (case does not matter; trailing blanks and line ends go),
// -1 when unknown.
int LookupKeyFunction(const char* name);
// The first entry of that key number whose shift state equals the modifier bits; null
// when there is none.
const KeyMapEntry* FindKeyMapEntry(int session, int keyNumber, int modifierBits, int lockBits);
