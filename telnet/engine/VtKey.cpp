// The VT emulator's keyboard: key-map entries first, then the virtual keys and typed
// characters, as VT52, VT100 or VT220 sequences in the cursor-key and keypad modes the
// host has set.
#include <string.h>

#include "EmulatorTable.h"
#include "KeyMap.h"
#include "telnet/shell/include/SessionRecord.h"
#include "VtState.h"

namespace {
// Turns one key event into bytes for the host and says whether the key was used. VtKey locks the
// session's state and tries, in this order, the keyboard lock, the session's key map, the virtual
// keys and the typed characters. Key-map functions and virtual keys share the helpers for cursor,
// keypad and PF keys, which choose the form from Level, CursorKeysApplication and KeypadMode. All
// output goes through EmulatorSend, with an echo flag that is mostly 0 for escape sequences and 1
// for text.
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_ESCAPE = 0x1B, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F5 = 0x74, VK_F6 = 0x75, VK_F10 = 0x79,
    VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F20 = 0x83,
};

// "\033[17~" .. "\033[34~": F6-F20, the key functions PF6-PF20; Shift+F1-F12 start at F11's.
const char* const kFunctionKeys[15] = {"\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~",
                                       "\033[23~", "\033[24~", "\033[25~", "\033[26~", "\033[28~",
                                       "\033[29~", "\033[31~", "\033[32~", "\033[33~", "\033[34~"};

// Lives for one VtKey call. State points into the locked block, so the context must not be used
// after VtUnlockState.
struct KeyContext {
    int Session;
    SessionRecord* Record;
    VtState* State;
};

// The length comes from strlen, so a zero byte cannot be sent this way.
void Send(const KeyContext& k, const char* bytes, int echo) {
    EmulatorSend(k.Session, bytes, static_cast<int>(strlen(bytes)), echo);
}

void SendByte(const KeyContext& k, uint8_t byte, int echo) {
    EmulatorSend(k.Session, &byte, 1, echo);
}

// One reason is enough: the configured ENTER=CRLF, newline mode, or local echo.
bool LineFeedAfterCr(const KeyContext& k) {
    return k.State->EnterCrLf || k.State->NewlineMode || k.Record->LocalEcho == 1;
}

// Uses the first 256 entries of the table; the receive side reads the 256 after them. Without a
// table the byte goes out unchanged.
uint8_t Outbound(const KeyContext& k, uint8_t c) {
    return k.Record->Translation != nullptr ? k.Record->Translation[c] : c;
}

bool Vt52(const KeyContext& k) { return k.State->Level == VT_LEVEL_VT52; }

void Enter(const KeyContext& k) {
    Send(k, LineFeedAfterCr(k) ? "\r\n" : "\r", 1);
}

// n runs from 0 to 3. For n = 2 the bytes are ESC O R, or ESC R in VT52 mode, where the zero moves
// up one place to shorten the string.
void ProgramFunction(const KeyContext& k, int n) {   // PF1-PF4
    char bytes[4] = {'\033', 'O', static_cast<char>('P' + n), 0};
    if (Vt52(k)) {
        bytes[1] = static_cast<char>('P' + n);
        bytes[2] = 0;
    }
    Send(k, bytes, 0);
}

// For 'A' this gives ESC A in VT52, ESC O A in application mode and ESC [ A otherwise. The last
// form is the one sent with echo.
void Cursor(const KeyContext& k, char letter) {   // 'A' up, 'B' down, 'C' right, 'D' left
    if (Vt52(k)) {
        const char bytes[3] = {'\033', letter, 0};
        Send(k, bytes, 0);
    } else if (k.State->CursorKeysApplication) {
        const char bytes[4] = {'\033', 'O', letter, 0};
        Send(k, bytes, 0);
    } else {
        const char bytes[4] = {'\033', '[', letter, 0};
        Send(k, bytes, 1);
    }
}

// The keypad's characters and, in application mode, their letters.
void Keypad(const KeyContext& k, char character, char letter) {
    // KeypadMode 1 is application mode. Any other value sends the plain character, which is also
    // what the session starts with.
    if (k.State->KeypadMode != 1) {
        const char bytes[2] = {character, 0};
        Send(k, bytes, 1);
        return;
    }
    const char bytes[4] = {'\033', Vt52(k) ? '?' : 'O', letter, 0};
    Send(k, bytes, 0);
}

void KeypadEnter(const KeyContext& k) {
    // Outside application mode this key is the same as Enter, including the line feed rule.
    if (k.State->KeypadMode != 1)
        Enter(k);
    else
        Send(k, Vt52(k) ? "\033?M" : "\033OM", 0);
}

// Digit 5 gives '5' as its character and 'u' as its letter, so application mode sends ESC O u, or
// ESC ? u in VT52.
void KeypadDigit(const KeyContext& k, int digit) {
    Keypad(k, static_cast<char>('0' + digit), static_cast<char>('p' + digit));
}

// A key function of the key map: 1 used, 0 not.
int KeyFunction(const KeyContext& k, int code) {
    static const char kCursorLetters[4] = {'D', 'C', 'A', 'B'};   // [Left] [Right] [Up] [Down]
    // A code outside the known range is reported as unused. Within it the result is 1 even for the
    // codes that send nothing.
    if (code < 0 || code > 53)
        return 0;
    if (code >= 3 && code <= 6) {
        Cursor(k, kCursorLetters[code - 3]);
    } else if (code >= 10 && code <= 13) {
        ProgramFunction(k, code - 10);
    } else if (code >= 15 && code <= 29) {
        // Code 15 is the first entry, ESC [17~, and code 29 the last, ESC [34~.
        Send(k, kFunctionKeys[code - 15], 0);
    } else if (code >= 36 && code <= 45) {
        KeypadDigit(k, code - 36);
    } else {
        switch (code) {
        case 0: Enter(k); break;
        case 1: Send(k, "\n", 1); break;
        case 2: Send(k, "\t", 1); break;
        case 8: Send(k, "\033[2~", 0); break;
        case 9: Send(k, "\033[3~", 0); break;
        case 14: Send(k, "\033OT", 0); break;
        // Codes 30 and 31 send the same sequences as 20 and 21 do through the table.
        case 30: Send(k, "\033[23~", 0); break;
        case 31: Send(k, "\033[24~", 0); break;
        case 34: case 51: Send(k, "\033[5~", 0); break;
        case 35: case 50: Send(k, "\033[6~", 0); break;
        case 46: Keypad(k, ',', 'l'); break;
        case 47: KeypadEnter(k); break;
        case 48: Keypad(k, '.', 'n'); break;
        case 49: Keypad(k, '-', 'm'); break;
        case 52: Send(k, "\033[1~", 0); break;
        case 53: Send(k, "\033[4~", 0); break;
        default: break;   // [Home], [PF23], [PF24]: used, nothing sent
        }
    }
    return 1;
}

void MappedText(const KeyContext& k, const char* text) {
    // The length is bounded because a text that fills its field need not have a zero after it.
    size_t length = strnlen(text, KEYMAP_TEXT_SIZE);
    // A closing CR LF is cut to CR when Enter would send CR alone: "ls\r\n" goes from 4 bytes to
    // 3. The LF stays when LineFeedAfterCr holds.
    if (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n' && !LineFeedAfterCr(k))
        --length;
    uint8_t bytes[KEYMAP_TEXT_SIZE];
    for (size_t i = 0; i < length; ++i)
        bytes[i] = Outbound(k, static_cast<uint8_t>(text[i]));
    if (length > 0)
        EmulatorSend(k.Session, bytes, static_cast<int>(length), 1);
}

int MappedKey(const KeyContext& k, const KeyMapEntry& entry) {
    switch (entry.Kind) {
    case KEY_KIND_FUNCTION:
        return KeyFunction(k, entry.Value.Code);
    case KEY_KIND_TEXT:
        MappedText(k, entry.Value.Text);
        return 1;
    case KEY_KIND_CHARACTER:
        SendByte(k, Outbound(k, static_cast<uint8_t>(entry.Value.Character)), 1);
        return 1;
    case KEY_KIND_CODE:
        SendByte(k, Outbound(k, static_cast<uint8_t>(entry.Value.Code)), 1);
        return 1;
    default:
        // An entry of another kind still uses up the key, with nothing sent.
        return 1;
    }
}

int VirtualKey(const KeyContext& k, int code, int keyNumber, int modifierBits) {
    const bool vt100 = k.Record->Vt100Mode != 0;
    // These five go by key number and come before the modifier tests, so they act the same
    // whatever modifiers are held.
    switch (keyNumber) {
    case 108: KeypadEnter(k); return 1;
    case 95: Send(k, "/", 1); return 1;
    case 100: Send(k, "*", 1); return 1;
    case 105: Keypad(k, '-', 'm'); return 1;
    case 106: Keypad(k, ',', 'l'); return 1;
    default: break;
    }
    if (modifierBits == 0) {
        if (code >= VK_F1 && code < VK_F5) {
            ProgramFunction(k, code - VK_F1);
            return 1;
        }
        if (code == VK_F5) {
            // In VT100 mode F5 to F20 send nothing but still count as used.
            if (!vt100)
                Send(k, "\033OT", 0);
            return 1;
        }
        if (code >= VK_F6 && code <= VK_F20) {
            if (!vt100)
                Send(k, kFunctionKeys[code - VK_F6], 0);
            return 1;
        }
        switch (code) {
        // Sent as a string, which works because VtReadSettings leaves a zero after the one code
        // byte.
        case VK_BACK: Send(k, k.State->BackspaceCode, 1); return 1;
        case VK_TAB: Send(k, "\t", 1); return 1;
        case VK_CLEAR: return 1;
        case VK_ESCAPE: Send(k, "\033", 0); return 1;
        case VK_PRIOR: Send(k, "\033[5~", 0); return 1;
        case VK_NEXT: Send(k, "\033[6~", 0); return 1;
        case VK_END: Send(k, "\033[4~", 0); return 1;
        case VK_HOME: Send(k, "\033[1~", 0); return 1;
        case VK_LEFT: Cursor(k, 'D'); return 1;
        case VK_UP: Cursor(k, 'A'); return 1;
        case VK_RIGHT: Cursor(k, 'C'); return 1;
        case VK_DOWN: Cursor(k, 'B'); return 1;
        case VK_INSERT: Send(k, "\033[2~", 0); return 1;
        case VK_DELETE: Send(k, "\033[3~", 0); return 1;
        default: return 0;
        }
    }
    // The modifier bits are compared as a whole, so a combination such as 2 and 4 together matches
    // no branch and gives 0.
    if (modifierBits == 2) {
        if (code >= VK_F1 && code <= VK_F12) {
            if (!vt100)
                Send(k, kFunctionKeys[5 + (code - VK_F1) % 10], 0);
            return 1;
        }
        // With this modifier End and Home send each other's plain sequence.
        if (code == VK_END) {
            Send(k, "\033[1~", 0);
            return 1;
        }
        if (code == VK_HOME) {
            Send(k, "\033[4~", 0);
            return 1;
        }
        return 0;
    }
    if (modifierBits == 4) {
        if (code >= 'A' && code <= 'Z') {
            // 'A' is 65 and gives 1, 'Z' gives 26. These control bytes skip the translation table
            // and are not echoed.
            SendByte(k, static_cast<uint8_t>(code - 64), 0);
            return 1;
        }
        if (code == VK_BACK) {
            // Sends whichever of 0x08 and 0x7F the plain Backspace key does not.
            SendByte(k, k.State->BackspaceCode[0] == 0x08 ? 0x7F : 0x08, 1);
            return 1;
        }
    }
    return 0;
}
}  // namespace

int VtKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    SessionRecord& record = LiveSessions[session];
    VtState* state = VtLockState(session);
    // Without state the key is left unused. From here on every path must reach the unlock at the
    // end, so the branches set result and do not return.
    if (state == nullptr)
        return 0;
    KeyContext k = {session, &record, state};
    int result = 1;
    const KeyMapEntry* entry = nullptr;
    // A locked keyboard swallows every key: result stays 1 and the status text is the sole effect.
    if (state->KeyboardLocked) {
        // The lock is lifted by VtReset, among others, so a host reset brings the keyboard back.
        EngineShell().setStatusText("Locked KeyBoard for Current Session.       ");
    } else if ((entry = FindKeyMapEntry(session, keyNumber, modifierBits, lockBits)) != nullptr) {
        result = MappedKey(k, *entry);
    } else if (!isCharacter) {
        result = VirtualKey(k, code, keyNumber, modifierBits);
    } else {
        // Two steps in a fixed order: the typed character goes to the OEM set first, and the
        // session's table is applied to that.
        const uint8_t typed = EngineSystem().ansiToOem(static_cast<uint8_t>(code));
        SendByte(k, Outbound(k, typed), 1);
        // The test uses the original code, before either conversion. The line feed itself is sent
        // untranslated.
        if (code == '\r' && LineFeedAfterCr(k))
            SendByte(k, '\n', 1);
    }
    VtUnlockState(session);
    return result;
}
