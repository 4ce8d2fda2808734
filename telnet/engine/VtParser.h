// What the VT receive parser and its control sequences share while one receive buffer
// is parsed: the locked session data over the emulators' grid steps, the parameter
// collector, and the index, reset and printer steps.
#pragma once
#include <stdint.h>

#include "GridControls.h"
#include "ParameterCollector.h"
#include "TelnetSeams.h"
#include "VtState.h"

// The shared grid steps with this emulator's cursor and its blanks in the VT colour
// pair; a column switch moves Cells to the new buffer.
struct VtContext : GridContext {
    VtState* State;
};

// The context of a receive: the session's locked cells (null while only the cursor
// moves) and the locked state.
VtContext VtGrid(TnWindow window, int session, VtState& state, Cell* cells);

// The parameter collector over the state's parameter fields.
inline VtParameters VtCollector(VtState& s) {
    return {s.Parameters, s.ParameterIndex};
}

// LF, VT, FF, IND and NEL: index, with a carriage return for NEL (and newline mode).
enum VtIndexKind { VT_INDEX_LINE_FEED, VT_INDEX_IND, VT_INDEX_NEL };
void VtIndex(VtContext& c, VtIndexKind kind);
void VtReverseIndex(VtContext& c);
// ESC c (and VT52's ESC c).
void VtReset(VtContext& c, bool vt52);
// The rule for a byte without a meaning of its own in states 1, 3-13 and 15.
void VtUnexpected(VtContext& c, uint8_t byte);
// A row's characters to the printer port when it is ready (no line end).
void VtPrintLine(VtContext& c, int row);
// The printer controller's port, open from CSI 5 i to CSI 4 i or the emulator's close.
void VtOpenPrinter(VtState* s);
void VtClosePrinter(VtState* s);
void VtSend(VtContext& c, const char* bytes, int length);

// The handlers of the CSI states (3, 4, 11, 13, 15), one byte each.
void VtCsiByte(VtContext& c, uint8_t byte);
void VtCsiPrivateByte(VtContext& c, uint8_t byte);
void VtCsiQuoteByte(VtContext& c, uint8_t byte);
void VtCsiBangByte(VtContext& c, uint8_t byte);
void VtCsiGreaterByte(VtContext& c, uint8_t byte);
