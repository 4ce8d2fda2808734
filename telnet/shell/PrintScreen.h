// Print Screen of the session menu: the grid as text to the printer port of the choice
// in use.
#pragma once
#include <stdio.h>

struct Cell;

// BlankLines empty lines, every row of `columns` characters (0 as a blank) and its line
// end, then a form feed.
void FormatPrintScreen(FILE* out, const Cell* cells, int columns, int rows, int blankLines);
// The session's screen to PrintScreenPort1..3 by ChoiceInUse; nothing when the port is
// not ready or cannot be opened.
void SessionPrintScreen(int session);
