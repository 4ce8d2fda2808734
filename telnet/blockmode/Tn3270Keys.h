// The 3270 keyboard: the queue of key entries, the key functions and the editing
// primitives. All work on Current3270State, planes locked.
#pragma once
#include <stdint.h>

#include "Tn3270State.h"

extern const uint8_t Tn3270WordClass[256];

// 1, or 0 when the entry found no room (alarm) or a key function refused.
int Tn3270QueueKey(const uint8_t* entry, int length);

// Editing primitives: 1 done, 0 refused.
int Tn3270TypeChar(uint8_t character, uint8_t attribute);
void Tn3270TypeKeyChar();
int Tn3270InsertShift(const Tn3270FieldNode* field);
int Tn3270DeleteChar();
int Tn3270KillWord();
int Tn3270BackwardKillWord();
int Tn3270EraseEof();
void Tn3270AdvanceAfterField();
void Tn3270Tab();
void Tn3270Backtab();
void Tn3270FieldEnd();
void Tn3270ForwardWord();
void Tn3270BackwardWord();
