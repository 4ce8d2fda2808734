// The plain teletype: the "tty" row of the emulator table and the emulator of every
// choice that names no other row. No state of its own, no key map, no translation.
#pragma once

#include "TelnetSeams.h"

enum { TTY_COLUMNS = 80, TTY_ROWS = 25, TTY_BLANK_ATTRIBUTE = 0x70 };

int TtyOpen(TnWindow window, int session);
int TtyClose(TnWindow window, int session);
int TtyReceive(TnWindow window, int session);
int TtyKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits);
int TtyPaste(TnWindow window, int session, const char* text);

// Shows the session's receive buffer line by line.
void TtyWriteReceived(TnWindow window, int session);
