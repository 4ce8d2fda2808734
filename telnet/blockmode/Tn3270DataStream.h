// The 3270 data stream: the interpreter of received records, the buffer primitives that
// the interpreter, the key functions and the replies write the planes and the field ring
// with, and the pending changed range. All work on Current3270State, planes locked.
#pragma once
#include <stdint.h>

#include "Tn3270State.h"

// Takes a received chunk: 1 when every byte was taken, 0 when a Start Field found no
// node (box 304; the rest of the record is ignored). Flushes the pending range and
// refreshes the window before it returns.
int Tn3270Interpret(const uint8_t* data, int count);

// Writing at the buffer address, which moves on (wrapping, with the window painted).
void Tn3270PutText(const uint8_t* data, int count);
void Tn3270PutChar(uint8_t character, uint8_t geFlag);
// 1, or 0 when no field node could be had.
int Tn3270StartField(uint8_t fieldAttribute, uint8_t extended);
// The character at least once, until the buffer address is stop.
void Tn3270RepeatToAddress(uint8_t character, int stop, uint8_t geFlag);
void Tn3270ProgramTab(bool dataSinceOrder);
// An attribute pair into a field attribute (null: none taken) and an extended attribute.
void Tn3270SetAttributePair(uint8_t type, uint8_t value, uint8_t* fieldAttribute, uint8_t* extended);
void Tn3270SetBufferAddress(int address);
// An address taken modulo the buffer in use.
int Tn3270Wrap(int address);
// The cursor to address taken modulo the buffer size; the caret follows.
void Tn3270SetCursor(int address);
Tn3270FieldNode* Tn3270FieldAtCursor();
// The field holding a position; null on an unformatted buffer.
Tn3270FieldNode* Tn3270FieldContaining(int address);
void Tn3270EraseAll();
void Tn3270ResetMdt();
// Erase All Unprotected's work and the key functions' next input position.
void Tn3270EraseInput();
void Tn3270NextInputPosition();

// Bounded plane writes: positions outside the buffer in use are left alone.
void Tn3270FillCharPlane(uint8_t value, int count, int start);
void Tn3270FillAttrPlane(uint8_t value, int count, int start);
void Tn3270CopyToCharPlane(const uint8_t* bytes, int count, int start);

// The one pending range (program-wide): a field's positions whose repaint waits so that
// text written into the field right after its Start Field is painted once.
void Tn3270AddChangedRange(int start, int length, uint8_t flags, uint8_t extended);
void Tn3270TrimChangedRange(int start, int length);
void Tn3270FlushChangedRange();
void Tn3270EndChangedRange();

// What the interpreter starts in the replies and the keys.
void Tn3270ReadBuffer();
void Tn3270ReadModified(int all);
void Tn3270QueryReply();
void Tn3270ReplayKeys();
