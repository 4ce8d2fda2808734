// The session window's keyboard: a state machine over the raw key messages that decides
// when a key goes to the emulator, as a character or as a key, with which modifiers.
#pragma once
#include <stdint.h>

enum : unsigned {
    KB_KEYDOWN = 0x100, KB_KEYUP = 0x101, KB_CHAR = 0x102, KB_DEADCHAR = 0x103, KB_SYSKEYDOWN = 0x104,
    KB_SYSKEYUP = 0x105, KB_SYSCHAR = 0x106, KB_KILLFOCUS = 0x8, KB_WINDOWPOSCHANGING = 0x46,
    KB_MENUSELECT = 0x11F,
};

// What the machine does with a key: Classify (the engine's VirtualKeyToKeyNumber), Send
// (lock bits updated, then EmulatorKey), the same without the lock update, and the
// default window procedure. The defaults call the engine.
struct KeyboardActions {
    virtual int classify(int session, int virtualKey, intptr_t lParam);
    virtual void send(int session, int code, int isCharacter, unsigned message, uintptr_t wParam, intptr_t lParam);
    virtual void sendWithoutLockUpdate(int session, int code, unsigned message, uintptr_t wParam, intptr_t lParam);
    virtual void defaultProc(int session, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual ~KeyboardActions() = default;
};

// One keyboard message of the session; false when the message is not a keyboard one.
bool SessionKeyboardMessage(int session, unsigned message, uintptr_t wParam, intptr_t lParam, KeyboardActions& act);
// Back to idle with nothing held (focus lost, window moved, menu selected).
void SessionKeyboardReset(int session);
