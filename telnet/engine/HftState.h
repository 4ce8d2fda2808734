// The HFT emulator's private state, shared by its settings, its key tables and its
// table-driven receive parser, and the operations of the "hft" row.
#pragma once
#include <stdint.h>

#include <array>

#include "GridControls.h"
#include "ParameterCollector.h"
#include "TelnetSeams.h"

struct SessionRecord;

enum {
    HFT_COLUMNS = 80, HFT_ROWS = 25, HFT_TAB_COLUMNS = 132, HFT_PARAMETERS = 16, HFT_PARAMETER_LIMIT = 32767,
    HFT_KEY_TABLE_SIZE = 146,
};

// Parser states.
enum : int16_t {
    HFT_NORMAL = 1, HFT_ESCAPE = 2, HFT_FINAL = 3, HFT_DESIGNATOR = 4, HFT_PARAMETERS_STATE = 5, HFT_DISCARD = 6,
};

struct HftState {
    int16_t Concealed;
    int16_t Reversed;
    int16_t SavedReverseForeground;   // foreground x 16
    int16_t SavedReverseBackground;
    int16_t Position;                 // row x columns + column
    int16_t Column, Row;
    uint16_t Attribute;
    int16_t TopMargin, BottomMargin;
    int16_t ParserState;
    int16_t CharacterSet;             // 1 ASCII, 2 line drawing
    int16_t HorizontalTabs[HFT_TAB_COLUMNS][HFT_ROWS];
    int16_t VerticalTabs[HFT_ROWS];
    int16_t SavedPosition;
    int16_t Parameters[HFT_PARAMETERS];
    int16_t DigitSeen;
    int16_t ParameterCount;           // the place being filled; at the final, how many were
    int16_t Intermediate;
    int16_t ChangedLeft, ChangedTop, ChangedRight, ChangedBottom;
    int16_t Background, Foreground;
    int16_t ConfiguredForeground, ConfiguredBackground;
    int16_t SavedConcealForeground;
    int16_t DeleteActive;
    int16_t DeleteSetting;
    int16_t CaretShown;
    int16_t EnterCrLf;
    int16_t NewlineMode;
    int16_t Autowrap;
    int16_t ConfiguredAutowrap;
    int16_t TabsAllRows;
    int16_t CrAsNel;
    int16_t BoldForeground, BoldBackground;   // -1 when not configured
};

// The parameters of a control sequence: 16 places, each at most 32767; further ones
// are ignored.
using HftParameters = ParameterCollector<HFT_PARAMETERS, HFT_PARAMETER_LIMIT>;

// What a handler of the receive tables works on while one buffer is parsed: the shared
// grid steps with this emulator's cursor and its current colours.
struct HftContext : GridContext {
    HftState* State;
    bool AfterEscape;          // the control table's byte came after ESC
    ParameterList Parameters;  // those of the last control sequence, for its final and DEL
};
typedef void (*HftHandler)(HftContext& c, uint8_t byte);

// By byte in the normal state and after ESC; by the final byte of a control sequence.
extern const std::array<HftHandler, 256> HftControlTable;
extern const std::array<HftHandler, 256> HftFinalTable;

// The key tables by virtual key: 0 no modifier, 1 Shift, 2 Ctrl, 3 Alt; null = no entry.
extern const char* const (&HftKeyTables)[4][HFT_KEY_TABLE_SIZE];

int HftOpen(TnWindow window, int session);
int HftClose(TnWindow window, int session);
int HftReceive(TnWindow window, int session);
int HftKey(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits, int lockBits);
int HftPaste(TnWindow window, int session, const char* text);
void HftResetState(TnWindow window, int session, HftState* state);
// "HFT COLOR" and "HFT ATTRIB"; 1 when a colour changed. Also called by the shell after
// the terminal-settings helper ends.
int HftReadSettings(TnWindow window, int session, HftState* state);
int HftColorIndex(const char* name);
