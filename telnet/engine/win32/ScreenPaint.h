// The session window's painter in Win32: cells to pixels through the session's fonts,
// margins, caret, 5250 column separators, blinking, WM_PAINT, and the terminal fonts'
// enumeration.
#pragma once
#include <windows.h>

#include "CellPainter.h"
#include "ScreenGrid.h"
#include "TerminalFonts.h"

struct SessionRecord;
struct BlinkRange;

// TextOut calls made by the painter since the program started (for the benchmark).
extern long ScreenPaintTextOuts;

void ScreenPaintCells(HWND window, int firstColumn, int firstRow, int lastColumn, int lastRow, Cell* cells);
// The run builder's steps on a device context, with the session's fonts.
void ScreenPaintView(HDC dc, const SessionRecord& record, const PaintView& view, int separatorStyle);
void SessionPaint(HWND window, int session);
void ScreenFillMargins(int session, HWND window, HDC dc);
void ScreenDrawColumnSeparators(int firstColumn, int lastColumn, int firstRow, int lastRow, HDC dc, int session,
                                Cell* cells);
void BlinkToggle(HWND window, Cell* cells, BlinkRange* listHead, int session);
// The session's font n (0-3 first set normal, bold, underline, bold-underline; 4-7 the
// second set; 8 the third).
HFONT SessionFont(const SessionRecord& record, int number);

// Fills a list with the fonts of a face on the screen.
void EnumTerminalFonts(FontList* list, const char* face, int trueTypeOnly);
int CALLBACK ENUMONEFONT(const LOGFONTA* logfont, const TEXTMETRICA* textmetric, DWORD fontType, LPARAM list);

void ToLogFontA(const TermLogFont& from, LOGFONTA* to);
void FromLogFontA(const LOGFONTA& from, TermLogFont* to);
void FromTextMetricA(const TEXTMETRICA& from, TermTextMetric* to);
