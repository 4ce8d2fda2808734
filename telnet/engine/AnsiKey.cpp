// The ANSI emulator's keyboard: key-map entries first, then the keypad by key number and
// the plain, Shift and Ctrl tables by virtual key; typed characters through the outbound
// translation.
#include <string.h>

#include "AnsiState.h"
#include "EmulatorTable.h"
#include "KeyMap.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// Windows virtual key codes. The range tests and table offsets below rely on PRIOR to HOME, LEFT
// to DOWN and F1 to F12 being consecutive.
enum : int {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_PRIOR = 0x21,
    VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_EXECUTE = 0x2B, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F5 = 0x74, VK_F10 = 0x79, VK_F11 = 0x7A,
    VK_F12 = 0x7B,
};

// ESC [ n ~ of PF6-PF20 (and F6-F12); Shift+F1-F10 take the ten from the sixth on.
const char* const kTilde[15] = {"\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~",
                                "\033[23~", "\033[24~", "\033[25~", "\033[26~", "\033[28~",
                                "\033[29~", "\033[31~", "\033[32~", "\033[33~", "\033[34~"};

// Valid for one AnsiKey call, since State points into a block that is unlocked at its end.
struct KeyContext {
    int Session;
    SessionRecord* Record;
    AnsiState* State;
};

// Takes the length from strlen, so it can't carry a zero byte; single bytes go through SendByte.
void Send(const KeyContext& k, const char* bytes, int echo) {
    EmulatorSend(k.Session, bytes, static_cast<int>(strlen(bytes)), echo);
}

void SendByte(const KeyContext& k, uint8_t byte, int echo) {
    EmulatorSend(k.Session, &byte, 1, echo);
}

// Uses the first half of the translation table; without a table the byte goes out as it is.
uint8_t Outbound(const KeyContext& k, uint8_t c) {
    return k.Record->Translation != nullptr ? k.Record->Translation[c] : c;
}

// Any one of three causes suffices: newline mode set by the host with CSI 20 h, the ENTER=CRLF
// setting, or local echo. Enter, mapped texts and typed characters all ask here, so they agree.
bool LineFeedAfterCr(const KeyContext& k) {
    return k.State->NewlineMode || k.State->EnterMode == 1 || k.Record->LocalEcho == 1;
}

void Enter(const KeyContext& k) {
    Send(k, LineFeedAfterCr(k) ? "\r\n" : "\r", 1);
}

// ChoiceInUse picks one of three per-emulator flags; any value other than 1 or 2 falls to
// OemConvertEm1.
int16_t OemFlag(const SessionRecord& r) {
    return r.ChoiceInUse == 1 ? r.OemConvertEm2 : r.ChoiceInUse == 2 ? r.OemConvertEm3 : r.OemConvertEm1;
}

// Key functions of the key map by code; the result.
int KeyFunction(const KeyContext& k, int code) {
    static const char* const edit[7] = {"\033[D", "\033[C", "\033[A", "\033[B", "\033Ow", "\033Op", "\033On"};
    static const char* const pf[5] = {"\033OP", "\033OQ", "\033OR", "\033OS", "\033OT"};
    static const char* const keypad[14] = {"\033Op", "\033Oq", "\033Or", "\033Os", "\033Ot", "\033Ou", "\033Ov",
                                           "\033Ow", "\033Ox", "\033Oy", "\033Ol", "\033OM", "\033On", "\033Om"};
    if (code == 0) {
        Enter(k);
    } else if (code == 1) {
        Send(k, "\n", 1);
    } else if (code == 2) {
        Send(k, "\t", 1);
    } else if (code >= 3 && code <= 9) {
        // Codes 3-6, the arrows, pass echo 1 and codes 7-9 pass 0, the same split as in PlainKey.
        Send(k, edit[code - 3], code <= 6 ? 1 : 0);
    } else if (code >= 10 && code <= 14) {
        Send(k, pf[code - 10], 0);
    } else if (code >= 15 && code <= 29) {
        Send(k, kTilde[code - 15], 0);
    } else if (code == 30 || code == 31) {
        return 0;
    } else if (code >= 36 && code <= 49) {
        Send(k, keypad[code - 36], 0);
    } else if (code >= 54 || code < 0) {
        return 0;
    }
    return 1;   // 32-35 and 50-53: nothing
}

// Characters, codes and texts pass through the outbound translation; functions send their fixed
// sequences untranslated. An unknown kind sends nothing and still returns 1.
int MapEntry(const KeyContext& k, const KeyMapEntry& entry) {
    switch (entry.Kind) {
    case KEY_KIND_CHARACTER:
        SendByte(k, Outbound(k, static_cast<uint8_t>(entry.Value.Character)), 1);
        return 1;
    case KEY_KIND_CODE:
        SendByte(k, Outbound(k, static_cast<uint8_t>(entry.Value.Code & 0xFF)), 1);
        return 1;
    case KEY_KIND_TEXT: {
        char bytes[KEYMAP_TEXT_SIZE];
        // Bounded by the field size, so a text without a terminator is not read past its end.
        size_t length = strnlen(entry.Value.Text, KEYMAP_TEXT_SIZE - 1);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>(Outbound(k, static_cast<uint8_t>(entry.Value.Text[i])));
        // A text ending in CR LF loses the LF when Enter would send a bare CR: "ls\r\n" has length
        // 4, bytes[2] is CR, so 3 bytes go out. The test sees the translated bytes.
        if (length >= 2 && bytes[length - 2] == '\r' && !LineFeedAfterCr(k))
            --length;
        EmulatorSend(k.Session, bytes, static_cast<int>(length), 1);
        return 1;
    }
    case KEY_KIND_FUNCTION:
        return KeyFunction(k, entry.Value.Code);
    default:
        return 1;
    }
}

// Keys pressed without modifiers. Returns 0 for a key it has no sequence for.
int PlainKey(const KeyContext& k, int vk, int lockBits) {
    static const char* const pages[4] = {"\033Oy", "\033Os", "\033Oq", "\033Ow"};   // PgUp, PgDn, End, Home
    static const char* const keypadArrows[4] = {"\033Ot", "\033Ox", "\033Ov", "\033Or"};
    static const char* const arrows[4] = {"\033[D", "\033[A", "\033[C", "\033[B"};
    static const char* const pf[5] = {"\033OP", "\033OQ", "\033OR", "\033OS", "\033OT"};
    switch (vk) {
    case VK_ESCAPE: Send(k, "\033", 0); return 1;
    case VK_BACK: SendByte(k, k.State->BackspaceMode == 1 ? 0x7F : 0x08, 1); return 1;
    case VK_TAB: Send(k, "\t", 1); return 1;
    case VK_RETURN: case VK_EXECUTE: Enter(k); return 1;
    case VK_CLEAR: Send(k, "\033Ou", 0); return 1;
    case VK_INSERT: Send(k, "\033Op", 0); return 1;
    case VK_DELETE: Send(k, "\033On", 0); return 1;
    default: break;
    }
    // The tables follow virtual key order, not screen order: PgUp, PgDn, End, Home here, then
    // left, up, right, down for the arrows.
    if (vk >= VK_PRIOR && vk <= VK_HOME) {
        Send(k, pages[vk - VK_PRIOR], 0);
    } else if (vk >= VK_LEFT && vk <= VK_DOWN) {
        // The keypad's arrows with Num Lock off.
        if (lockBits == 2)
            Send(k, keypadArrows[vk - VK_LEFT], 0);
        else
            Send(k, arrows[vk - VK_LEFT], 1);
    } else if (vk >= VK_F1 && vk <= VK_F5) {
        Send(k, pf[vk - VK_F1], 0);
    } else if (vk > VK_F5 && vk <= VK_F12) {
        // F6 gives index 0 and F12 index 6, ESC [ 24 ~.
        Send(k, kTilde[vk - VK_F5 - 1], 0);
    } else {
        return 0;
    }
    return 1;
}

int ShiftKey(const KeyContext& k, int vk) {
    if (vk < VK_F1 || vk > VK_F10)
        return 0;
    // Shift+F1 gives index 5 and Shift+F10 index 14, the last entry. Shift+F1 thus sends the same
    // ESC [ 23 ~ as F11.
    Send(k, kTilde[5 + vk - VK_F1], 0);
    return 1;
}

int CtrlKey(const KeyContext& k, int vk) {
    if (vk >= VK_F1 && vk <= VK_F10) {
        // F1 to F10 become the letters a to j; the closing zero is there for strlen in Send.
        const char bytes[4] = {'\033', 'O', static_cast<char>('a' + vk - VK_F1), 0};
        Send(k, bytes, 0);
        return 1;
    }
    if (vk >= 'A' && vk <= 'Z') {
        // Control codes by subtraction: Ctrl+A is 65 - 64 = 1 and Ctrl+Z is 26. They skip the
        // outbound translation.
        SendByte(k, static_cast<uint8_t>(vk - 64), 0);
        return 1;
    }
    switch (vk) {
    // Ctrl+Backspace sends whichever of 0x08 and 0x7F the plain key does not.
    case VK_BACK: SendByte(k, k.State->BackspaceMode == 1 ? 0x08 : 0x7F, 1); return 1;
    case VK_PRIOR: Send(k, "\033PE", 0); return 1;
    case VK_NEXT: Send(k, "\033PC", 0); return 1;
    case VK_END: Send(k, "\033PB", 0); return 1;
    case VK_HOME: Send(k, "\033PD", 0); return 1;
    case VK_LEFT: Send(k, "\033O?", 0); return 1;
    case VK_RIGHT: Send(k, "\033PA", 0); return 1;
    default: return 0;
    }
}

int KeyDown(const KeyContext& k, int vk, int keyNumber, int modifierBits, int lockBits) {
    // The key number is tested before the modifiers, so these five keys send the same with Shift
    // or Ctrl held.
    switch (keyNumber) {
    case 95: Send(k, "/", 1); return 1;
    case 100: Send(k, "*", 1); return 1;
    case 105: Send(k, "\033Om", 0); return 1;
    case 106: Send(k, "\033Ol", 0); return 1;
    case 108: Send(k, "\033OM", 0); return 1;
    default: break;
    }
    // Only single modifiers have a table. Bits 8 or 16 alone return 0, while a combination such as
    // 2 + 4 returns 1 with nothing sent.
    switch (modifierBits) {
    case 0: return PlainKey(k, vk, lockBits);
    case 2: return ShiftKey(k, vk);
    case 4: return CtrlKey(k, vk);
    case 8: case 16: return 0;
    default: return 1;
    }
}
}  // namespace

// Returns 0 if the session has no state block. Otherwise a key-map entry wins over the built-in
// tables, and the state stays locked until the result is known, so later branches must not return
// early.
int AnsiKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits) {
    CurrentSessionIndex = static_cast<int16_t>(session);
    CurrentSessionWindow = window;
    BlockHandle handle = EmulatorSlots[session].StateHandle;
    if (handle == 0)
        return 0;
    KeyContext k;
    k.Session = session;
    k.Record = &LiveSessions[session];
    k.State = static_cast<AnsiState*>(EngineMemory().globalLock(handle));
    int result = 1;
    if (const KeyMapEntry* entry = FindKeyMapEntry(session, keyNumber, modifierBits, lockBits)) {
        result = MapEntry(k, *entry);
    } else if (isCharacter == 1) {
        uint8_t c = static_cast<uint8_t>(code);
        // The OEM conversion comes before the translation, so the translation table is indexed by
        // OEM codes when the flag is set.
        if (OemFlag(*k.Record))
            c = EngineSystem().ansiToOem(c);
        c = Outbound(k, c);
        SendByte(k, c, 1);
        // Tests the translated byte, so a character that the table turns into CR gets its LF too.
        if (c == '\r' && LineFeedAfterCr(k))
            SendByte(k, '\n', 1);
    } else if (isCharacter == 0) {
        result = KeyDown(k, code, keyNumber, modifierBits, lockBits);
    }
    EngineMemory().globalUnlock(handle);
    return result;
}
