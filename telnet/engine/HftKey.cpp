// The HFT emulator's keyboard: key-map entries first, then typed characters as they are,
// and key-downs through the four built-in tables, most of whose entries are ESC [ nnn q.
#include <stdio.h>
#include <string.h>

#include <string>

#include "EmulatorTable.h"
#include "HftState.h"
#include "KeyMap.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// Turns one key event into the bytes sent to the host. HftKey locks the session's state and looks
// in the key map first; an entry found there decides alone. Otherwise a typed character goes out
// as one translated byte, and a key-down is looked up by modifier and virtual key in the four
// tables that KeyTables builds once at start-up. Enter from the key map or the tables asks
// LineFeedAfterCr whether a line feed follows. A result of 0 tells the caller that the key was not
// handled.
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_CONTROL = 0x11, VK_PAUSE = 0x13,
    VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D,
    VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
};

// The tables as texts; a number n stands for ESC [ n q in three digits.
struct KeyTables {
    // Text owns the strings and Entry points into them, so a KeyTables must not be copied: the
    // copy's pointers would still lead to the first object.
    std::string Text[4][HFT_KEY_TABLE_SIZE];
    // A null entry means the key is not handled; an empty text means it is handled but sends
    // nothing.
    const char* Entry[4][HFT_KEY_TABLE_SIZE] = {};

    void set(int table, int vk, const std::string& text) {
        Text[table][vk] = text;
        // The pointer is taken from the stored string, not from the argument, which may be a
        // temporary.
        Entry[table][vk] = Text[table][vk].c_str();
    }
    void code(int table, int vk, int n) {
        char text[8];
        // 13 becomes ESC [ 013 q, six characters and the terminator, so three digits fit the
        // buffer.
        snprintf(text, sizeof text, "\033[%03dq", n);
        set(table, vk, text);
    }
    // One row: each of the four is a number (>= 0), -1 none, or -2 with the text given.
    void row(int vk, int t0, int t1, int t2, int t3, const char* s0 = "", const char* s1 = "", const char* s2 = "",
             const char* s3 = "") {
        const int codes[4] = {t0, t1, t2, t3};
        const char* texts[4] = {s0, s1, s2, s3};
        // A -1 matches neither branch and leaves the entry null.
        for (int t = 0; t < 4; ++t) {
            if (codes[t] >= 0)
                code(t, vk, codes[t]);
            else if (codes[t] == -2)
                set(t, vk, texts[t]);
        }
    }

    KeyTables() {
        // The four columns are plain, Shift, Ctrl and Alt, in the order KeyDown numbers its
        // tables.
        const int T = -2, N = -1;
        // The Ctrl text, DEL, also serves the plain key while DeleteActive is set; see KeyDown.
        row(VK_BACK, T, T, T, 71, "\b", "\b", "\177");
        row(VK_TAB, T, T, 72, N, "\t", "\033[Z");
        row(VK_CLEAR, T, T, 184, N, "\xC5", "5");
        row(VK_RETURN, T, T, T, 100, "\r", "\r", "\r");
        row(VK_CONTROL, 114, N, N, N);
        row(VK_PAUSE, 217, 218, T, T, "", "", "\177", "\177");
        row(VK_ESCAPE, T, 120, 121, N, "\033");
        row(VK_SPACE, T, T, T, T, " ", " ", " ", " ");
        row(VK_PRIOR, 150, 151, 152, 153);
        row(VK_NEXT, 154, 155, 156, 157);
        row(VK_END, 146, 147, 148, 149);
        row(VK_HOME, T, 143, 144, 145, "\033[H");
        row(VK_LEFT, T, 158, 159, 160, "\033[D");
        row(VK_UP, T, 161, 162, 163, "\033[A");
        row(VK_RIGHT, T, 167, 168, 169, "\033[C");
        row(VK_DOWN, T, 164, 165, 166, "\033[B");
        row(VK_SNAPSHOT, 209, 210, 211, 212);
        row(VK_INSERT, 139, 139, 140, 141);
        // Texts are matched by position, so the empty third one only keeps the place of number
        // 142.
        row(VK_DELETE, T, T, 142, T, "\033[P", "\033[P", "", "\033[M");
        const char* shifted = ")!@#$%^&*(";
        // The negative marks here are not those of row(): -2 stands for an empty text (Ctrl+2) and
        // -3 for the byte 0x1E (Ctrl+6).
        const int ctrlDigits[10] = {56, 49, -2, 50, 51, 52, -3, 53, 54, 55};
        const int altDigits[10] = {67, 58, 59, 60, 61, 62, 63, 64, 65, 66};
        for (int d = 0; d < 10; ++d) {
            set(0, '0' + d, std::string(1, static_cast<char>('0' + d)));
            set(1, '0' + d, std::string(1, shifted[d]));
            if (ctrlDigits[d] >= 0)
                code(2, '0' + d, ctrlDigits[d]);
            else
                set(2, '0' + d, ctrlDigits[d] == -2 ? "" : "\x1E");
            code(3, '0' + d, altDigits[d]);
        }
        const int altLetters[26] = {87, 105, 103, 89, 76, 90, 91, 92, 81, 93, 94, 95, 107,
                                    106, 82, 83, 74, 77, 88, 78, 80, 104, 75, 102, 79, 101};
        // Ctrl with a letter gives the bytes 1 to 26, so Ctrl+C sends 3.
        for (int l = 0; l < 26; ++l) {
            set(0, 'A' + l, std::string(1, static_cast<char>('a' + l)));
            set(1, 'A' + l, std::string(1, static_cast<char>('A' + l)));
            set(2, 'A' + l, std::string(1, static_cast<char>(1 + l)));
            code(3, 'A' + l, altLetters[l]);
        }
        const uint8_t keypad[10] = {';', 0xC0, 0xC1, 0xD9, 0xC3, 0xC5, 0xB4, 0xDA, 0xC2, 0xBF};
        const int ctrlKeypad[10] = {178, 176, 186, 194, 174, 184, 192, 172, 182, 190};
        for (int d = 0; d < 10; ++d) {
            set(0, VK_NUMPAD0 + d, std::string(1, static_cast<char>(keypad[d])));
            set(1, VK_NUMPAD0 + d, std::string(1, static_cast<char>('0' + d)));
            code(2, VK_NUMPAD0 + d, ctrlKeypad[d]);
        }
        row(VK_MULTIPLY, T, T, 187, 188, "*", "*");
        row(VK_ADD, T, T, 200, 201, "+", "+");
        row(VK_SUBTRACT, T, T, 198, 199, "-", "-");
        row(VK_DECIMAL, T, T, 196, 197, "\xC4", ".");
        row(VK_DIVIDE, T, T, 179, 180, "/", "/");
        // F1 gives 1, 13, 25 and 37 across the tables, and F12 gives 12, 24, 36 and 48.
        for (int f = 0; f < 12; ++f)
            row(VK_F1 + f, 1 + f, 13 + f, 25 + f, 37 + f);
        row(VK_NUMLOCK, N, N, T, 170, "", "", "\x13");
        row(VK_SCROLL, 213, 214, 215, 216);
    }
};
// Filled by a constructor at start-up, so a static initialiser in another source file must not
// rely on the entries.
const KeyTables kTables;

struct KeyContext {
    int Session;
    SessionRecord* Record;
    HftState* State;
};

// Used for typed characters and key-map values. The texts of the built-in tables go out
// untranslated.
uint8_t Outbound(const KeyContext& k, uint8_t c) {
    return k.Record->Translation != nullptr ? k.Record->Translation[c] : c;
}

bool LineFeedAfterCr(const KeyContext& k) {
    return k.State->EnterCrLf || k.State->NewlineMode || k.Record->LocalEcho == 1;
}

// The length comes from strlen, so a zero byte cannot be sent this way.
void Send(const KeyContext& k, const char* bytes, int echo) {
    EmulatorSend(k.Session, bytes, static_cast<int>(strlen(bytes)), echo);
}

// Returns 1 for each code it knows, even one that sends nothing, and 0 for the rest.
int KeyFunction(const KeyContext& k, int code) {
    switch (code) {
    case 0: Send(k, LineFeedAfterCr(k) ? "\r\n" : "\r", 0); return 1;
    case 2: Send(k, "\t", 0); return 1;
    case 3: case 40: Send(k, "\033[D", 0); return 1;
    case 4: case 42: Send(k, "\033[C", 0); return 1;
    case 5: case 44: Send(k, "\033[A", 0); return 1;
    case 6: case 38: Send(k, "\033[B", 0); return 1;
    case 7: case 43: Send(k, "\033[H", 0); return 1;
    case 8: case 36: Send(k, "\033[139q", 0); return 1;
    case 9: Send(k, "\033[P", 0); return 1;
    case 37: Send(k, "\033[146q", 0); return 1;
    case 39: Send(k, "\033[154q", 0); return 1;
    case 45: Send(k, "\033[150q", 0); return 1;
    case 1: case 41: case 46: case 47: case 48: case 49: case 50: case 51: return 1;
    default:
        if (code >= 10 && code <= 29) {
            char text[8];
            // Codes 10 to 29 become the numbers 001 to 020.
            snprintf(text, sizeof text, "\033[%03dq", code - 9);
            Send(k, text, 0);
            return 1;
        }
        return 0;
    }
}

int MapEntry(const KeyContext& k, const KeyMapEntry& entry) {
    switch (entry.Kind) {
    case KEY_KIND_FUNCTION:
        return KeyFunction(k, entry.Value.Code);
    case KEY_KIND_TEXT: {
        char bytes[KEYMAP_TEXT_SIZE];
        // Bounded, so a text that fills its field without a terminator is not read past the end.
        size_t length = strnlen(entry.Value.Text, KEYMAP_TEXT_SIZE - 1);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>(Outbound(k, static_cast<uint8_t>(entry.Value.Text[i])));
        // A final CR LF loses its line feed when Enter sends none: "ls\r\n" goes out as three
        // bytes. The test reads the text before translation, so a translation table cannot hide
        // the pair.
        if (length >= 2 && entry.Value.Text[length - 2] == '\r' && entry.Value.Text[length - 1] == '\n' &&
            !LineFeedAfterCr(k))
            --length;
        EmulatorSend(k.Session, bytes, static_cast<int>(length), 1);
        return 1;
    }
    case KEY_KIND_CHARACTER: case KEY_KIND_CODE: {
        // Only the low byte of a code counts: 0x141 sends 0x41.
        const uint8_t value = static_cast<uint8_t>(entry.Kind == KEY_KIND_CODE ? entry.Value.Code & 0xFF
                                                                               : entry.Value.Character);
        const uint8_t byte = Outbound(k, value);
        EmulatorSend(k.Session, &byte, 1, 1);
        return 1;
    }
    default:
        return 1;
    }
}

// Returns 0 for a key without an entry, and 1 for a modifier combination that has no table, so
// that such a key goes no further.
int KeyDown(const KeyContext& k, int vk, int modifierBits) {
    int table;
    switch (modifierBits) {
    case 0: table = vk == VK_BACK && k.State->DeleteActive ? 2 : 0; break;
    case 2: table = 1; break;
    case 4: table = 2; break;
    case 8: case 16: table = 3; break;
    default: return 1;   // Ctrl+Shift and the like: swallowed
    }
    // The range test comes first because vk indexes the table directly.
    const char* text = vk >= 0 && vk < HFT_KEY_TABLE_SIZE ? HftKeyTables[table][vk] : nullptr;
    if (text == nullptr)
        return 0;
    EmulatorSend(k.Session, text, static_cast<int>(strlen(text)), 1);
    // Compared by content, so the plain, Shift and Ctrl Enter all get the line feed, sent on its
    // own.
    if (strcmp(text, "\r") == 0 && LineFeedAfterCr(k))
        EmulatorSend(k.Session, "\n", 1, 0);
    return 1;
}
}  // namespace

const char* const (&HftKeyTables)[4][HFT_KEY_TABLE_SIZE] = kTables.Entry;

// isCharacter is 1 for a typed character and 0 for a key-down; other values are refused with 0
// unless the key map has an entry.
int HftKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle == 0)
        return 0;
    KeyContext k;
    k.Session = session;
    k.Record = &LiveSessions[session];
    k.State = static_cast<HftState*>(EngineMemory().globalLock(handle));
    int result = 1;
    // Key number 0 stands for no mapped key and skips the search.
    const KeyMapEntry* entry = keyNumber != 0 ? FindKeyMapEntry(session, keyNumber, modifierBits, lockBits) : nullptr;
    if (entry != nullptr) {
        result = MapEntry(k, *entry);
    } else if (isCharacter == 1) {
        // Typed characters go as they are, never echoed here.
        const uint8_t byte = Outbound(k, EngineSystem().ansiToOem(static_cast<uint8_t>(code)));
        EmulatorSend(session, &byte, 1, 0);
    } else if (isCharacter == 0) {
        result = KeyDown(k, code, modifierBits);
    } else {
        result = 0;
    }
    // Every path after the lock comes through here; an early return above would leave the state
    // locked.
    EngineMemory().globalUnlock(handle);
    return result;
}
