// The keyboard state machine of the session window.
#include "SessionKeyboard.h"

#include "SessionRecord.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/Keyboard.h"
#include "telnet/engine/TelnetSeams.h"

namespace {
// Turns raw key messages into calls on KeyboardActions, using state kept in the session's record,
// so that one key press reaches the emulator as a key or as a character. SessionKeyboardMessage
// picks the handler by message, and the handler branches on KeyState. A key down usually stores
// what classify returned in SpecialKey, and the character message or key up that follows decides
// how the key is sent. ModifierBits collects 2 for Shift, 4 for Ctrl, 8 for Alt and 16 for Ctrl
// with Alt until a return to idle clears it.
enum { VK_SHIFT_KEY = 16, VK_CTRL_KEY = 17, VK_ALT_KEY = 18, VK_F10_KEY = 121, VK_PRINT_SCREEN = 44 };
enum { IDLE = 1, KEY_DOWN = 2, CTRL = 3, CTRL_ALT = 4, SHIFT = 5, CTRL_KEY = 6, ALT = 7, DEAD = 8, DEAD_SHIFT = 9 };

// Clears the previous key's results first, so a key that classify does not number cannot be sent
// with the last one's KeyNumber.
int Classify(int s, int vk, intptr_t lParam, KeyboardActions& act) {
    SessionRecord& r = LiveSessions[s];
    r.KeypadKey = 0;
    r.KeyNumber = -1;
    return act.classify(s, vk, lParam);
}

void BackToIdle(SessionRecord& r) {
    r.KeyState = IDLE;
    r.ModifierBits = 0;
}

void KeyDown(int s, int vk, unsigned m, uintptr_t w, intptr_t l, KeyboardActions& act) {
    SessionRecord& r = LiveSessions[s];
    switch (r.KeyState) {
    case IDLE:
        if (vk == VK_SHIFT_KEY) {
            r.ModifierBits |= 2;
            r.ShiftCharSent = 0;
            r.KeyState = SHIFT;
        } else if (vk == VK_CTRL_KEY) {
            r.ModifierBits |= 4;
            r.KeyState = CTRL;
        } else if (vk == VK_ALT_KEY) {
            r.ModifierBits |= 8;
            r.KeyState = ALT;
        } else {
            // Nothing is sent yet: a character message may follow and carry the translated
            // character. Without one, the key up sends the virtual key instead.
            r.SpecialKey = static_cast<int16_t>(Classify(s, vk, l, act));
            r.KeyState = KEY_DOWN;
        }
        break;
    case KEY_DOWN:
        // A second key down before any character, such as the repeat of a held function key, is
        // sent at once as a key.
        Classify(s, vk, l, act);
        act.send(s, vk, 0, m, w, l);
        break;
    case CTRL:
        if (vk == VK_ALT_KEY) {
            // Assigned, not or-ed, so the Ctrl bit 4 is dropped. AltGr arrives as Ctrl followed by
            // Alt, and its characters must not look like Ctrl keys.
            r.ModifierBits = 16;
            r.KeyState = CTRL_ALT;
        } else {
            r.ModifierBits |= 4;
            Classify(s, vk, l, act);
            act.send(s, vk, 0, m, w, l);
            // Remembers that Ctrl was used as a modifier, so its release will not send Ctrl as a
            // key of its own.
            r.KeyState = CTRL_KEY;
        }
        break;
    case CTRL_ALT:
        r.KeypadKey = 0;
        r.ModifierBits |= 16;
        r.SpecialKey = static_cast<int16_t>(act.classify(s, vk, l));
        if (r.SpecialKey == 1)
            act.send(s, vk, 0, m, w, l);
        break;
    case SHIFT:
        r.ModifierBits |= 2;
        r.SpecialKey = static_cast<int16_t>(Classify(s, vk, l, act));
        // A key sent here sets ShiftCharSent, which makes Char swallow the character message that
        // follows. Otherwise the flag is cleared and Char sends the character.
        if (r.SpecialKey == 1) {
            act.send(s, vk, 0, m, w, l);
            r.ShiftCharSent = 1;
        } else {
            r.ShiftCharSent = 0;
        }
        break;
    case CTRL_KEY:
        // Repeats of the held Ctrl key are ignored; further keys under it are sent like the first.
        if (vk != VK_CTRL_KEY) {
            r.ModifierBits |= 4;
            Classify(s, vk, l, act);
            act.send(s, vk, 0, m, w, l);
        }
        break;
    case DEAD:
        if (vk == VK_SHIFT_KEY) {
            r.ModifierBits |= 2;
            r.KeyState = DEAD_SHIFT;
        } else {
            act.defaultProc(s, m, w, l);
        }
        break;
    default:   // ALT, DEAD_SHIFT
        act.defaultProc(s, m, w, l);
        break;
    }
}

void KeyUp(int s, int vk, unsigned m, uintptr_t w, intptr_t l, KeyboardActions& act) {
    SessionRecord& r = LiveSessions[s];
    // Handled before the state switch because Windows reports Print Screen with a key up only. The
    // modifiers still held go with it, then the state is cleared.
    if (vk == VK_PRINT_SCREEN) {
        r.KeyNumber = 124;
        act.send(s, VK_PRINT_SCREEN, 0, m, w, l);
        BackToIdle(r);
        return;
    }
    switch (r.KeyState) {
    case KEY_DOWN:
        act.send(s, vk, 0, m, w, l);
        BackToIdle(r);
        break;
    case CTRL:
        if (vk == VK_CTRL_KEY) {
            // Ctrl released with no other key pressed counts as a key itself, so its own modifier
            // bit is taken off before the send.
            r.ModifierBits = 0;
            Classify(s, vk, l, act);
            act.send(s, VK_CTRL_KEY, 0, m, w, l);
            BackToIdle(r);
        } else {
            act.defaultProc(s, m, w, l);
        }
        break;
    case CTRL_ALT:
    case CTRL_KEY:
        if (vk == VK_CTRL_KEY)
            BackToIdle(r);
        else
            act.defaultProc(s, m, w, l);
        break;
    case SHIFT:
        if (vk == VK_SHIFT_KEY) {
            r.ModifierBits = 0;
            r.ShiftCharSent = 0;
            r.KeyState = IDLE;
        } else {
            // Shift is still held: releasing the other key lets the next character through.
            r.ShiftCharSent = 0;
        }
        break;
    case ALT:
        if (vk == VK_ALT_KEY)
            BackToIdle(r);
        else
            act.defaultProc(s, m, w, l);
        break;
    default:   // IDLE, DEAD, DEAD_SHIFT
        act.defaultProc(s, m, w, l);
        break;
    }
}

void Char(int s, int c, unsigned m, uintptr_t w, intptr_t l, KeyboardActions& act) {
    SessionRecord& r = LiveSessions[s];
    switch (r.KeyState) {
    case KEY_DOWN:
    case DEAD:
        // SpecialKey from the earlier key down chooses the form: 0 sends c as a character, nonzero
        // sends it as a key with the stored KeyNumber.
        act.send(s, c, !r.SpecialKey, m, w, l);
        BackToIdle(r);
        break;
    case CTRL_ALT:
        act.send(s, c, !r.SpecialKey, m, w, l);
        break;
    case SHIFT:
        if (!r.ShiftCharSent) {
            act.send(s, c, 1, m, w, l);
            r.ShiftCharSent = 1;
        }
        break;
    case ALT:
        act.send(s, c, 0, m, w, l);
        break;
    case DEAD_SHIFT:
        act.send(s, c, 1, m, w, l);
        BackToIdle(r);
        break;
    default:   // IDLE, CTRL, CTRL_KEY
        act.defaultProc(s, m, w, l);
        break;
    }
}
}  // namespace

int KeyboardActions::classify(int session, int virtualKey, intptr_t lParam) {
    return VirtualKeyToKeyNumber(virtualKey, lParam, session);
}

void KeyboardActions::send(int session, int code, int isCharacter, unsigned message, uintptr_t, intptr_t lParam) {
    SessionRecord& r = LiveSessions[session];
    // Must come before the call below, which reads LockBits from the record.
    UpdateLockKeyState(session);
    EmulatorKey(r.Window, session, code, isCharacter, r.KeyNumber, r.ModifierBits, r.LockBits, message, lParam);
}

void KeyboardActions::sendWithoutLockUpdate(int session, int code, unsigned message, uintptr_t, intptr_t lParam) {
    SessionRecord& r = LiveSessions[session];
    EmulatorKey(r.Window, session, code, 0, r.KeyNumber, r.ModifierBits, r.LockBits, message, lParam);
}

// ShiftCharSent is left alone because entering the SHIFT state clears it.
void SessionKeyboardReset(int session) {
    SessionRecord& r = LiveSessions[session];
    r.SpecialKey = 0;
    r.KeyState = IDLE;
    r.LockBits = 0;
    r.ModifierBits = 0;
    r.KeypadKey = 0;
    r.KeyNumber = -1;
}

// True means the message is dealt with, including any default processing, which the handlers
// request through act.defaultProc. The session must be a valid index into LiveSessions.
bool SessionKeyboardMessage(int s, unsigned m, uintptr_t w, intptr_t l, KeyboardActions& act) {
    SessionRecord& r = LiveSessions[s];
    const int key = static_cast<int>(w);
    switch (m) {
    case KB_KEYDOWN:
        KeyDown(s, key, m, w, l, act);
        return true;
    case KB_KEYUP:
        KeyUp(s, key, m, w, l, act);
        return true;
    case KB_CHAR:
        Char(s, key, m, w, l, act);
        return true;
    case KB_DEADCHAR:
        // Replaces whatever state the dead key's own key down set; the composed character that
        // follows is sent from DEAD or DEAD_SHIFT.
        r.KeyState = DEAD;
        return true;
    case KB_SYSKEYDOWN:
        if (key == VK_ALT_KEY) {
            r.ModifierBits |= 8;
            r.KeyState = ALT;
            // The default procedure still sees Alt itself, so the window's menu handling keeps
            // working.
            act.defaultProc(s, m, w, l);
        } else if (key == VK_F10_KEY || r.KeyState == ALT) {
            // F10 comes as a system key even without Alt. If classify does not return 1 nothing is
            // sent here, and under Alt a following KB_SYSCHAR sends the key.
            r.KeypadKey = 0;
            r.KeyNumber = -1;
            if (act.classify(s, key, l) == 1)
                act.sendWithoutLockUpdate(s, key, m, w, l);
        } else {
            act.defaultProc(s, m, w, l);
        }
        return true;
    case KB_SYSKEYUP:
        if (key == VK_ALT_KEY && r.KeyState == ALT) {
            BackToIdle(r);
            act.defaultProc(s, m, w, l);
        } else if (key == VK_F10_KEY && r.ModifierBits == 0) {
            // With a modifier held the state is kept, so releasing F10 does not end an Alt or
            // Shift sequence.
            r.KeyState = IDLE;
        }
        return true;
    case KB_SYSCHAR:
        if (r.KeyState == ALT)
            act.send(s, key, 0, m, w, l);
        else
            act.defaultProc(s, m, w, l);
        return true;
    default:
        return false;
    }
}
