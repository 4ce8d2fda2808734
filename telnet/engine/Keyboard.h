// Key positions: a Windows virtual key becomes the number of its position on the 101-key
// PC keyboard (through the session's national layout from termela.vkp, or the US table),
// and the lock-key bits of the session.
#pragma once
#include <stdint.h>

enum { KEYBOARD_LAYOUT_COUNT = 18 };

extern const char* const KeyboardLayoutNames[KEYBOARD_LAYOUT_COUNT];
extern const int16_t DefaultKeyNumbers[256];
// 18 rows of 256 key numbers, one per layout; null until LoadKeyboardLayouts.
extern uint8_t* KeyboardLayoutTable;

// Sets the session's key number and keypad flag for a key-down; 1 or 0 as the key tables
// say (1: the key is the emulator's, whatever character it makes).
int VirtualKeyToKeyNumber(int virtualKey, intptr_t lParam, int session);
void SetKeyNumber(int virtualKey, int session);
// The session's layout from [KEYBOARD TYPE] KEYBOARD of its configuration file, -1 when
// there is none; stored in the record.
int GetKeyboardLayout(int session);
void UpdateLockKeyState(int session);
// Reads the layouts of a termela.vkp file: 0 loaded, -1 failed.
int LoadKeyboardLayouts(const char* fileName);
void FreeKeyboardLayouts();
