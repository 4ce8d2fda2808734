// What the telnet layer calls of the 3270 and 5250 emulators: the record end on IAC EOR
// under the emulators' locks, and the 3270 model code of the terminal type sent.
#pragma once
#include <stdint.h>

struct Tn3270State;
struct Tn5250Block;

// 1-4 for models 2-5, 5-8 for the same with the "-E" suffix.
extern uint8_t Tn3270ModelCode;
// The locked state of the session being served; valid between lock and unlock only.
extern Tn3270State* Current3270State;
extern Tn5250Block* Current5250Block;

void Tn3270LockBuffers();
void Tn3270UnlockBuffers();
void Tn3270EndOfRecord();
void Tn5250LockBlock();
void Tn5250EndOfRecord();
void Tn5250UnlockBlock();
