// The inbound records of the 3270 emulator: the attention-key record, the read replies and
// the query reply, each one record in the record output closed with IAC EOR. All work on
// Current3270State, planes locked.
#pragma once
#include <stdint.h>

#include "Tn3270State.h"

// The 64 code characters of 12-bit buffer addresses.
extern const uint8_t Tn3270AddressCodes[64];

// Stores the AID, locks the keyboard (with "X"), ends insert mode and sends Read Modified.
void Tn3270SendAid(uint8_t aid);
// The order (or AID) byte and an address: 14-bit binary above 4095 positions, else coded.
void Tn3270SendOrderAddress(uint8_t order, int address);
// The character plane from start, positions with the GE bit as 0x08 and their character.
void Tn3270SendDataRun(int start, int count);
// Only the non-null runs of the range, each as a data run.
void Tn3270SendNonNull(int start, int count);
// The range's nulls become blanks in the plane, then the range goes as a data run.
void Tn3270SendBlankedNulls(int start, int count);
void Tn3270SendModifiedField(const Tn3270FieldNode* field);

// The session's columns and rows (the status row included) and its cell size.
struct Tn3270Metrics {
    int Columns, Rows, CellWidth, CellHeight;
};
Tn3270Metrics Tn3270QueryMetrics();
