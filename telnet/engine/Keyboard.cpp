// Key-position numbers and national layouts.
#include "Keyboard.h"

#include <stdlib.h>
#include <string.h>

#include "ConfigFiles.h"
#include "platform/profile/PrivateProfile.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TelnetSeams.h"

// Turns a key-down into a position number, a keypad flag and a 1 or 0 result for the session.
// VirtualKeyToKeyNumber first tries fixed tables of editing, function and keypad keys. A plain key
// they do not list goes to SetKeyNumber, which reads the session's row of KeyboardLayoutTable or,
// without one, DefaultKeyNumbers. GetKeyboardLayout picks the row by matching the configured name
// against this list, and LoadKeyboardLayouts fills the rows from sections of the same names, so a
// name's index here is its layout number. UpdateLockKeyState uses the keypad flag that the key
// lookup left in the record.
const char* const KeyboardLayoutNames[KEYBOARD_LAYOUT_COUNT] = {
    "US101", "British(166)", "French(189)", "German", "Italian(141)", "LatinAmerican",
    "Spanish", "Dutch", "Finnish", "French(Canadian)", "Norway", "Denmark",
    "Sweden", "Belgium", "Iceland", "Portugal", "Swiss(German)", "Swiss(French)",
};

// Indexed by virtual key, so 'A' (65) gives 31; 0 means the key has no position here.
const int16_t DefaultKeyNumbers[256] = {
    // 0-15: Backspace, Tab, Enter
    0, 0, 0, 0, 0, 0, 0, 0, 15, 16, 0, 0, 0, 43, 0, 0,
    // 16-31: Shift, Caps Lock
    44, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 32-47: Page Down, End, Delete
    0, 0, 86, 81, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 76, 0,
    // 48-63: digits 0-9
    11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0,
    // 64-79: A-O
    0, 31, 50, 48, 33, 19, 34, 35, 36, 24, 37, 38, 39, 52, 51, 25,
    // 80-95: P-Z
    26, 17, 20, 32, 21, 23, 49, 18, 47, 22, 46, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 176-191: ; = , - . /
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 13, 53, 12, 54, 55,
    // 192-207: `
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 208-223: [ \ ] '
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 29, 28, 41, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Points into the locked layoutBlock, so it is valid only until FreeKeyboardLayouts. The entry for
// a key is at layout * 256 + virtual key.
uint8_t* KeyboardLayoutTable = nullptr;

namespace {
BlockHandle layoutBlock = 0;
const char kAbsent[] = "\1QUOLVEN\1";   // the default that means "not in the file"
enum { VK_NUMLOCK_KEY = 0x90, VK_CAPITAL_KEY = 0x14 };

struct KeyRow {
    int16_t keyNumber;
    int8_t keypad;   // 1 yes, 0 no
    int8_t result;   // 0, 1; -1 for keypad Enter, -2 for the keypad digits
};

// Extended keys (lParam bit 24), by virtual key; keyNumber 0 = not in the table.
KeyRow ExtendedKey(int vk) {
    // The same virtual key can stand for two positions, told apart by the extended bit: 33 is 85
    // here but 101 on the keypad in PlainKey.
    switch (vk) {
    case 3: return {126, 0, 1};
    case 13: return {108, 1, -1};
    case 17: return {64, 0, 1};
    case 33: return {85, 0, 1};
    case 34: return {86, 0, 1};
    case 35: return {81, 0, 1};
    case 36: return {80, 0, 1};
    case 37: return {79, 0, 1};
    case 38: return {83, 0, 1};
    case 39: return {89, 0, 1};
    case 40: return {84, 0, 1};
    case 45: return {75, 0, 1};
    case 46: return {76, 0, 1};
    case 111: return {95, 1, 0};
    case 144: return {90, 1, 1};
    default: return {0, 0, 0};
    }
}

KeyRow PlainKey(int vk) {
    // Indexed by digit, and in step with the navigation cases below: digit 9 (105) and its Num
    // Lock off form (33) both give 101, so a keypad key keeps its position in either Num Lock
    // state.
    static const int16_t keypadDigits[10] = {99, 93, 98, 103, 92, 97, 102, 91, 96, 101};
    if (vk >= 96 && vk <= 105)
        return {keypadDigits[vk - 96], 1, -2};
    // F1 to F12 have position numbers equal to their virtual keys, 112 to 123.
    if (vk >= 112 && vk <= 123)
        return {static_cast<int16_t>(vk), 0, 1};
    switch (vk) {
    case 8: return {15, 0, 1};
    case 9: return {16, 0, 1};
    case 12: return {97, 1, 1};
    case 17: return {58, 0, 1};
    case 19: return {126, 0, 1};
    case 20: return {30, 0, 1};
    case 27: return {110, 0, 1};
    case 33: return {101, 1, 1};
    case 34: return {103, 1, 1};
    case 35: return {93, 1, 1};
    case 36: return {91, 1, 1};
    case 37: return {92, 1, 1};
    case 38: return {96, 1, 1};
    case 39: return {102, 1, 1};
    case 40: return {98, 1, 1};
    case 43: return {43, 0, 1};
    case 45: return {99, 1, 1};
    case 46: return {104, 1, 1};
    case 106: return {100, 1, 0};
    case 107: return {106, 1, 0};
    case 109: return {105, 1, 0};
    case 110: return {104, 1, 0};
    case 145: return {125, 0, 1};
    default: return {0, 0, 0};
    }
}

bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Folds only A to Z, so the comparison does not depend on the locale.
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

bool FileExists(const char* path) {
    FILE* f = OpenTextFile(path);
    if (f == nullptr)
        return false;
    fclose(f);
    return true;
}

// Up to 16 numbers read as "%i" reads them; the count read.
int ReadNumbers(const char* p, long (&numbers)[16]) {
    int n = 0;
    while (n < 16) {
        char* end;
        // Base 0 takes "0x1F" as 31 and "010" as 8. strtol skips leading blanks but not commas, so
        // "1 2,3" yields two numbers and the loop ends at the comma.
        long v = strtol(p, &end, 0);
        if (end == p)
            break;
        numbers[n++] = v;
        p = end;
    }
    return n;
}
}  // namespace

int VirtualKeyToKeyNumber(int virtualKey, intptr_t lParam, int session) {
    SessionRecord& record = LiveSessions[session];
    // Going through an unsigned type keeps the sign of lParam, set on key releases, out of the
    // shift.
    bool extended = (static_cast<uintptr_t>(lParam) >> 24) & 1;
    KeyRow row = extended ? ExtendedKey(virtualKey) : PlainKey(virtualKey);
    // Letters, digits and punctuation are in neither switch. They return 0, and for a plain key
    // SetKeyNumber still records the position from the session's layout.
    if (row.keyNumber == 0) {
        if (!extended)
            SetKeyNumber(virtualKey, session);
        return 0;
    }
    record.KeyNumber = row.keyNumber;
    record.KeypadKey = row.keypad;
    // Keypad Enter depends on the Num Lock toggle, the low bit of the key state: 0 when it is on,
    // 1 when it is off.
    if (row.result == -1)
        return (EngineSystem().keyState(VK_NUMLOCK_KEY) & 1) ? 0 : 1;
    // A keypad digit gives 1 only when ModifierBits is exactly 8 or 16; any further bit set beside
    // these gives 0.
    if (row.result == -2)
        return record.ModifierBits == 8 || record.ModifierBits == 16 ? 1 : 0;
    return row.result;
}

void SetKeyNumber(int virtualKey, int session) {
    SessionRecord& record = LiveSessions[session];
    int vk = virtualKey & 0xFF;
    // -1 means not looked up yet and -2 looked up without a match. Without the second value, each
    // ordinary key of a session with no layout would open and search the configuration file again.
    if (record.KeyboardLayout == -1 && GetKeyboardLayout(session) == -1)
        record.KeyboardLayout = -2;   // asked once
    int layout = record.KeyboardLayout;
    // The range test also sends -2 to the default table, and the null test covers a layout number
    // kept in the record after the table was freed. Layout 3 with key 65 reads entry 3 * 256 + 65
    // = 833.
    if (layout >= 0 && layout < KEYBOARD_LAYOUT_COUNT && KeyboardLayoutTable != nullptr)
        record.KeyNumber = KeyboardLayoutTable[layout * 256 + vk];
    else
        record.KeyNumber = DefaultKeyNumbers[vk];
}

int GetKeyboardLayout(int session) {
    SessionRecord& record = LiveSessions[session];
    int index = -1;
    // One byte longer than the field, so the copy is terminated even when the name fills the field
    // completely.
    char name[sizeof record.ConfigurationFile + 1];
    memcpy(name, record.ConfigurationFile, sizeof record.ConfigurationFile);
    name[sizeof record.ConfigurationFile] = '\0';
    char path[300];
    const char* etc = EngineShell().configDirectory();
    // Without a loaded table a layout number would have no row to select, so the file is not even
    // opened and the result is -1.
    if (KeyboardLayoutTable != nullptr && name[0] != '\0' && etc != nullptr && etc[0] != '\0' &&
        ConfigFilePath(path, sizeof path, name) && FileExists(path)) {
        char value[80];
        Profile_GetString("KEYBOARD TYPE", "KEYBOARD", kAbsent, value, 79, path);
        for (int i = 0; i < KEYBOARD_LAYOUT_COUNT && strcmp(value, kAbsent) != 0; ++i) {
            if (SameName(value, KeyboardLayoutNames[i])) {
                index = i;
                break;
            }
        }
    }
    record.KeyboardLayout = static_cast<int16_t>(index);
    return index;
}

void UpdateLockKeyState(int session) {
    SessionRecord& record = LiveSessions[session];
    SystemServices& system = EngineSystem();
    // Only the three low bits are rebuilt; the others survive. With LockBits 13, a keypad key and
    // Num Lock on, 13 becomes 8 and then 8 + 2 + 1 = 11.
    int bits = record.LockBits & ~7;
    // KeypadKey is whatever the latest table lookup stored, so this has to run after
    // VirtualKeyToKeyNumber to describe the current key.
    if (record.KeypadKey)
        bits |= 2;
    bits |= system.keyState(VK_NUMLOCK_KEY) & 1;
    // Windows keeps bit value 4 of a key state clear, so Caps Lock never enters the bits.
    bits |= system.keyState(VK_CAPITAL_KEY) & 4;
    record.LockBits = static_cast<int16_t>(bits);
}

int LoadKeyboardLayouts(const char* fileName) {
    // Tested before the old table is released, so a missing file leaves the loaded layouts in use.
    // A failed allocation further down does not: by then the old table is gone and lookups use
    // DefaultKeyNumbers.
    if (fileName == nullptr || fileName[0] == '\0' || !FileExists(fileName))
        return -1;
    BlockMemory& memory = EngineMemory();
    FreeKeyboardLayouts();
    BlockHandle block = memory.globalAlloc(KEYBOARD_LAYOUT_COUNT * 256);
    if (block == 0)
        return -1;
    const int kWorkSize = 8192;
    char* work = static_cast<char*>(memory.heapAlloc(kWorkSize));
    if (work == nullptr) {
        memory.globalFree(block);
        return -1;
    }
    uint8_t* table = static_cast<uint8_t*>(memory.globalLock(block));
    for (int layout = 0; layout < KEYBOARD_LAYOUT_COUNT; ++layout) {
        // The section's lines, whole: a line of numbers has no "=", so it is no key.
        Profile_GetSection(KeyboardLayoutNames[layout], work, kWorkSize, fileName);
        int good = 0;
        // The section arrives as zero-terminated lines one after another, ended by an empty one.
        // Reading stops after 16 good lines, which make up the 256 entries of a row.
        for (char* entry = work; *entry != '\0' && good < 16; entry += strlen(entry) + 1) {
            char line[300];
            strncpy(line, entry, sizeof line - 1);
            line[sizeof line - 1] = '\0';
            // Cuts the line at a comment or at an equals sign, so that numbers behind either are
            // not read.
            line[strcspn(line, ";=")] = '\0';
            long numbers[16];
            // A line with fewer than 16 numbers is skipped without using up a place, so the next
            // good line takes it. Numbers beyond the sixteenth are ignored.
            if (ReadNumbers(line, numbers) != 16)
                continue;
            for (int i = 0; i < 16; ++i)
                table[layout * 256 + good * 16 + i] = static_cast<uint8_t>(numbers[i] & 0xFF);
            ++good;
        }
    }
    memory.heapFree(work);
    // Published only once all rows have been read. The block stays locked, because
    // KeyboardLayoutTable points straight into it.
    layoutBlock = block;
    KeyboardLayoutTable = table;
    return 0;
}

void FreeKeyboardLayouts() {
    FreeGlobalBlock(layoutBlock);
    layoutBlock = 0;
    // The null pointer is what sends SetKeyNumber back to the default table; sessions may still
    // hold layout numbers from before.
    KeyboardLayoutTable = nullptr;
}
