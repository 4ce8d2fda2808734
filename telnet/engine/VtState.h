// The VT100/VT220 emulator's private state, shared by its receive parser, its control
// sequences and its keyboard, and the operations of the "vt100" and "vt220" rows.
#pragma once
#include <stdint.h>

#include "ParameterCollector.h"
#include "TelnetSeams.h"

struct SessionRecord;

enum { VT_PARAMETERS = 20, VT_PARAMETER_LIMIT = 32767, VT_TAB_STOPS = 132, VT_PORT_NAME = 15 };

// Character-set codes of GL, GR and G0-G3 (0: no set).
enum : int16_t {
    VT_SET_NONE = 0, VT_SET_ASCII = 1, VT_SET_GRAPHICS = 2, VT_SET_UK = 3, VT_SET_DUTCH = 4, VT_SET_FINNISH = 5,
    VT_SET_FRENCH = 6, VT_SET_FRENCH_CANADIAN = 7, VT_SET_GERMAN = 8, VT_SET_ITALIAN = 9, VT_SET_NORWEGIAN = 10,
    VT_SET_SPANISH = 11, VT_SET_SWEDISH = 12, VT_SET_SWISS = 13, VT_SET_SUPPLEMENTAL = 14,
};

// Operating levels.
enum : int16_t { VT_LEVEL_VT52 = 1, VT_LEVEL_VT100 = 2, VT_LEVEL_VT220_7BIT = 3, VT_LEVEL_VT220_8BIT = 4 };

// Parser states; 16 and 17 take the row and the column of VT52's ESC Y, so that the
// two bytes may come in later buffers.
enum : int16_t {
    VT_START = 0, VT_ESCAPE = 1, VT_GROUND = 2, VT_CSI = 3, VT_CSI_PRIVATE = 4, VT_G1 = 5, VT_G0 = 6,
    VT_LINE_ATTRIBUTE = 7, VT_G2 = 8, VT_G3 = 9, VT_SS3 = 10, VT_CSI_QUOTE = 11, VT_ESCAPE_SPACE = 12,
    VT_CSI_BANG = 13, VT_DCS = 14, VT_CSI_GREATER = 15, VT_VT52_ROW = 16, VT_VT52_COLUMN = 17,
    VT_STATE_COUNT = 18,
};

struct VtSavedCursor {
    int16_t Position;
    uint16_t Attribute;
    int16_t GL, GR, Autowrap;
    int16_t G[4];
};

struct VtState {
    int16_t KeyboardLocked;
    int16_t PrinterController;
    int16_t AutoPrint;
    int16_t NewlineMode;
    int16_t CursorKeysApplication;
    int16_t Columns132;
    int16_t ReverseScreen;
    int16_t OriginMode;
    int16_t Autowrap;
    int16_t KeypadMode;          // 1 application, 2 numeric
    int16_t Position;            // row x columns + column
    int16_t Column, Row;
    uint16_t Attribute;
    int16_t TopMargin, BottomMargin;
    int16_t ParserState;
    int16_t GL, GR;
    int16_t G[4];
    int16_t PendingWrap;
    int16_t TabStops[VT_TAB_STOPS];
    VtSavedCursor Saved;
    int16_t Parameters[VT_PARAMETERS];
    int16_t ParameterIndex;      // VT_PARAMETERS once the store is full: later ones are ignored
    int16_t ChangedLeft, ChangedTop, ChangedRight, ChangedBottom;
    int16_t PrintFormFeed, PrintExtent;
    int16_t CursorVisible;
    int16_t InsertMode;
    int16_t FormatEffectors;
    char BackspaceCode[5];
    char PrinterPort[VT_PORT_NAME];
    int16_t Level;
    int16_t EnterCrLf;
    int16_t ColoursNotReversed;
    int16_t SavedForeground, SavedBackground;
    int16_t SevenBitOnly;
    int16_t PrinterSubState;
    int16_t ConfiguredForeground, ConfiguredBackground;
    int16_t ConfiguredAutowrap;
    int16_t BoldForeground, BoldBackground;
    int16_t Vt52Row;             // the row of ESC Y while its column is awaited
    void* PrinterFile;           // the port, open while printer controller mode lasts
};

// The parameters of a control sequence: 20 places, each at most 32767; further ones
// are ignored.
using VtParameters = ParameterCollector<VT_PARAMETERS, VT_PARAMETER_LIMIT>;

// Menu items of the session window's Options pop-up.
enum { VT_MENU_OPTIONS = 2, VT_ITEM_COLUMNS = 123, VT_ITEM_FAST_SCROLL = 126 };

// Set by the session shell around its 132-column item: the column switch then keeps
// the screen.
extern int16_t KeepScreenFlag;

// The built-in translation table of the VT emulator (512 bytes).
extern const uint8_t VtBuiltInTranslation[512];

int VtOpen(TnWindow window, int session);
int VtClose(TnWindow window, int session);
int VtReceive(TnWindow window, int session);
int VtKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits);
int VtPaste(TnWindow window, int session, const char* text);

int VtReadSettings(TnWindow window, int session, VtState* state);
// 0-7 for the eight colour names (any case), -1 for any other name.
int VtColorIndex(const char* name);
// A colour section of the configuration file (the VT's, the HFT's): FG and BG, White and
// Black when missing or no colour; BoldFg and BoldBg, -1 when missing. Without the
// section 7, 0, -1 and -1.
void VtReadColourSection(const char* section, const char* file, int16_t& foreground, int16_t& background,
                         int16_t& boldForeground, int16_t& boldBackground);
void VtAddOptionsMenu(TnWindow window);
void RemoveFastScrollMenuItem(TnWindow window);
void VtRebuildBlink(TnWindow window, int session);

// Puts the five operations into rows 0 and 1 of the emulator table.
void VtInstallRows();

// The locked state of a session running the VT emulator; null when it has none.
VtState* VtLockState(int session);
void VtUnlockState(int session);
