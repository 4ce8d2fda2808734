// The ANSI emulator's private state, shared by its settings, its receive parser and its
// keyboard, and the operations of the "ansi" row.
#pragma once
#include <stdint.h>

#include "ParameterCollector.h"
#include "TelnetSeams.h"

struct Cell;
struct GridContext;
struct SessionRecord;

enum { ANSI_COLUMNS = 80, ANSI_ROWS = 25, ANSI_PARAMETERS = 20, ANSI_PARAMETER_LIMIT = 32767, ANSI_TAB_STOPS = 132 };

// Character sets.
enum : int16_t { ANSI_SET_US = 1, ANSI_SET_LINE_DRAWING = 2, ANSI_SET_UK = 3 };

// Parser states.
enum : int16_t {
    ANSI_ESCAPE_RECEIVED = 0, ANSI_ESCAPE = 1, ANSI_GROUND = 2, ANSI_CSI = 3, ANSI_CSI_PRIVATE = 4, ANSI_G1 = 5,
    ANSI_G0 = 6, ANSI_HASH = 7,
};

struct AnsiSavedCursor {
    int16_t Position;
    uint16_t Attribute;
    int16_t CharacterSet;
    int16_t Autowrap;
    int16_t G0, G1;
};

struct AnsiState {
    int16_t NewlineMode;
    int16_t ReverseScreen;
    int16_t OriginMode;
    int16_t Autowrap, AutowrapSetting;
    int16_t Position;            // row x columns + column
    int16_t Column, Row;
    uint16_t Attribute;
    int16_t Top, Bottom;         // the scrolling region, inclusive
    int16_t ParserState;
    int16_t CharacterSet, G0, G1;
    int16_t PendingWrap;
    int16_t TabStops[ANSI_TAB_STOPS];
    AnsiSavedCursor Saved;
    int16_t Parameters[ANSI_PARAMETERS];
    int16_t ParameterIndex;      // ANSI_PARAMETERS once the list is full: later ones are ignored
    int16_t ChangedLeft, ChangedTop, ChangedRight, ChangedBottom;
    int16_t ColorMap[8], ColorMapSetting[8];
    int16_t EnterMode, EnterSetting;          // 1: CR LF
    int16_t BackspaceMode, BackspaceSetting;  // 1: DEL
    int16_t NotReversed;
    int16_t CaretVisible;
};

// The parameters of a control sequence: 20 places, each at most 32767; further ones
// are ignored.
using AnsiParameters = ParameterCollector<ANSI_PARAMETERS, ANSI_PARAMETER_LIMIT>;

// Glyphs of code page 437 for 95-126 in the line-drawing set.
extern const uint8_t AnsiLineDrawingMap[32];
// Identity both ways but for 180, which becomes the apostrophe.
extern const uint8_t (&AnsiDefaultTranslation)[512];

int AnsiOpen(TnWindow window, int session);
int AnsiClose(TnWindow window, int session);
int AnsiReceive(TnWindow window, int session);
int AnsiKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits);
int AnsiPaste(TnWindow window, int session, const char* text);

// The "ANSI COLOR" and "ANSI ATTRIB" sections; also called by the shell after the
// terminal-settings helper ends. 1 when the colour map changed.
int AnsiReadColors(int session, AnsiState* state);
void AnsiReadAttributes(int session, AnsiState* state);
// -1 for a value "X..." or no colour name, else 0-7.
int AnsiReadColor(const char* key, int session);

// Column and row into the state and the session record, held to the grid.
void AnsiSetCursor(TnWindow window, int session, int column, int row, AnsiState* state);
// The shared control steps over the session's grid with this emulator's cursor and its
// blanks in colour map 7 on colour map 0.
GridContext AnsiGrid(TnWindow window, int session, AnsiState& state, Cell* cells);
