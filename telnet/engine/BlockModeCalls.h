// What the telnet layer calls of the 3270 and 5250 emulators: their table rows, the
// record end on IAC EOR under the emulators' locks, the 3270 model code of the terminal
// type sent, and the 3270 character plane that the record output sends runs of.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

struct Tn3270State;
struct Tn5250Block;

// Per session: 1-4 for models 2-5, 5-8 for the same with the "-E" suffix; set when the
// session sends its terminal type, read by its 3270 Open.
extern uint8_t Tn3270ModelCode[8];
// The locked state of the session being served; valid between lock and unlock only.
extern Tn3270State* Current3270State;
extern Tn5250Block* Current5250Block;

// The "orv-3278" row of the emulator table.
int Tn3270Open(TnWindow window, int session);
int Tn3270Close(TnWindow window, int session);
int Tn3270Receive(TnWindow window, int session);
int Tn3270Key(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits,
              int lockBits);
int Tn3270Paste(TnWindow window, int session, const char* text);

// The "ORV-5250" row.
int Tn5250Open(TnWindow window, int session);
int Tn5250Close(TnWindow window, int session);
int Tn5250Receive(TnWindow window, int session);
int Tn5250Key(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits,
              int lockBits);
int Tn5250Paste(TnWindow window, int session, const char* text);

void Tn3270LockBuffers();
void Tn3270UnlockBuffers();
void Tn3270EndOfRecord();
void Tn5250LockBlock();
void Tn5250EndOfRecord();
void Tn5250UnlockBlock();

// The character plane of the current 3270 state and its buffer size through size; null
// while no state is locked.
const uint8_t* Tn3270CharacterPlane(int* size);
// The first position from start, within count positions of the plane, that holds value; -1
// when none does.
int Tn3270FindBufferByte(uint8_t value, int count, int start);
// Sets the current 3270 state's extended-model flag.
void Tn3270MarkExtendedModel();
