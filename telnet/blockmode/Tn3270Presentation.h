// How the 3270 planes reach the session's cells and window. The interpreter and the
// key functions draw only through this seam; every call works on the current 3270
// state (Current3270State) and session, planes and cells locked.
#pragma once
#include <stdint.h>

struct Tn3270Presenter {
    // Paints count positions from start with a field's display flags and extended
    // attribute, wrapping at the buffer end; count 0 paints start alone as a blank.
    virtual void updateCells(int start, int count, uint8_t flags, uint8_t extended) = 0;
    // Blanks the cells of the 3270 rows and fills the window's grid area; nothing is
    // left for the next refresh.
    virtual void clearScreen() = 0;
    // The grid changed size: every cell blank, the status row's indicators shown again,
    // the scroll bars set and the whole client area invalidated.
    virtual void gridResized() = 0;
    // Invalidates the rows painted since the last refresh.
    virtual void refreshChanged() = 0;
    // The same, then the window is painted before this returns.
    virtual void refreshAndPaint() = 0;
    // The session's cursor, and the caret, to a buffer address.
    virtual void placeCaret(int address) = 0;
    // The status row's "I" (insert mode) and "X" (input inhibited).
    virtual void showInsertIndicator(bool on) = 0;
    virtual void showInhibitIndicator(bool on) = 0;
    // The alarm, now or at the next refresh.
    virtual void alarm(bool deferred) = 0;
    virtual ~Tn3270Presenter() = default;
};

// Writes count cells from start (wrapping, the part from 0 first): source -1 gives blanks
// in the class-0 colours; otherwise the plane's characters in the display translation
// with the paint flags (flags, or each position's flag-plane byte in per-position mode,
// where the GE bit takes the GE display table); blank mode shows every character as a
// blank. Only cells that change grow the changed range.
void Tn3270PaintCells(int start, int source, int flags, int count, bool perPosition, bool blankMode);
// Writes one status-row cell and invalidates only it.
void Tn3270InvalidateStatusCell(uint8_t character, int column, int row, uint16_t attribute);
// The same in another emulator's locked cells.
struct Cell;
void Tn3270InvalidateStatusCell(Cell* cells, uint8_t character, int column, int row, uint16_t attribute);
// Repaints every field of the current state through the range update (after a colour
// change) and refreshes.
void Tn3270RepaintAll();
// The terminal font's code for an EBCDIC character written after GE; 0xFE: no picture.
extern const uint8_t Tn3270GeDisplay[256];

// Installs a presenter (null: the built-in one); gives the previous one.
Tn3270Presenter* Tn3270SetPresenter(Tn3270Presenter* presenter);
Tn3270Presenter& Tn3270Presentation();

inline void Tn3270UpdateCells(int start, int count, uint8_t flags, uint8_t extended) {
    Tn3270Presentation().updateCells(start, count, flags, extended);
}
inline void Tn3270ClearScreen() { Tn3270Presentation().clearScreen(); }
inline void Tn3270RefreshChanged() { Tn3270Presentation().refreshChanged(); }
inline void Tn3270RefreshAndPaint() { Tn3270Presentation().refreshAndPaint(); }
inline void Tn3270PlaceCaret(int address) { Tn3270Presentation().placeCaret(address); }
inline void Tn3270ShowInsertIndicator(bool on) { Tn3270Presentation().showInsertIndicator(on); }
inline void Tn3270ShowInhibitIndicator(bool on) { Tn3270Presentation().showInhibitIndicator(on); }
inline void Tn3270Alarm(bool deferred) { Tn3270Presentation().alarm(deferred); }
