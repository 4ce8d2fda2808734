// What the VT receive parser and its control sequences share while one receive buffer
// is parsed: the locked session data and the cursor, margin, reset and printer steps.
#pragma once
#include <stdint.h>

#include "ScreenGrid.h"
#include "TelnetSeams.h"
#include "VtState.h"

struct SessionRecord;

struct VtContext {
    TnWindow Window;
    int Session;
    SessionRecord* Record;
    VtState* State;
    Cell* Cells;        // the locked cell buffer; a column switch moves it to the new one
};

// Cursor to (column, row), held to the grid; the session's cursor follows.
void VtSetCursor(VtContext& c, int column, int row);
// The cursor from a position (row x columns + column), held to the grid.
void VtSetPosition(VtContext& c, int position);
// LF, VT, FF, IND and NEL: index, with a carriage return for NEL (and newline mode).
enum VtIndexKind { VT_INDEX_LINE_FEED, VT_INDEX_IND, VT_INDEX_NEL };
void VtIndex(VtContext& c, VtIndexKind kind);
void VtLineFeed(VtContext& c);
void VtReverseIndex(VtContext& c);
// ESC c (and VT52's ESC c).
void VtReset(VtContext& c, bool vt52);
// The rule for a byte without a meaning of its own in states 1, 3-13 and 15.
void VtUnexpected(VtContext& c, uint8_t byte);
void VtClearParameters(VtState& s);
// Digits and ';' into the parameters (saturating, the 21st and later ignored); false
// for any other byte.
bool VtCollectParameter(VtState& s, uint8_t byte);
int VtParameterCount(const VtState& s);
// A row's characters to the printer port when it is ready (no line end).
void VtPrintLine(VtContext& c, int row);
// The printer controller's port, open from CSI 5 i to CSI 4 i or the emulator's close.
void VtOpenPrinter(VtState* s);
void VtClosePrinter(VtState* s);
void VtSend(VtContext& c, const char* bytes, int length);
// The blank of the VT colour pair, as erases write it.
void VtEraseRange(VtContext& c, int first, int count);
int VtGridCells(const VtContext& c);

// The handlers of the CSI states (3, 4, 11, 13, 15), one byte each.
void VtCsiByte(VtContext& c, uint8_t byte);
void VtCsiPrivateByte(VtContext& c, uint8_t byte);
void VtCsiQuoteByte(VtContext& c, uint8_t byte);
void VtCsiBangByte(VtContext& c, uint8_t byte);
void VtCsiGreaterByte(VtContext& c, uint8_t byte);
