// The 3270 emulator's per-session state: the state block, the field nodes, the three
// buffer planes and the colour classes, the entry guard every operation runs under, and
// the operations the session shell calls directly.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "telnet/engine/BlockModeCalls.h"
#include "telnet/engine/TelnetSeams.h"

struct Cell;

// One field of a formatted buffer; all nodes form one ring in address order.
struct Tn3270FieldNode {
    BlockHandle Handle;        // the node's own local block
    Tn3270FieldNode* Next;
    Tn3270FieldNode* Previous;
    uint16_t Start;            // the field attribute's position
    uint16_t Length;           // positions up to the next field's attribute, wrapping
    uint8_t Flags;             // FIELD_* display flags
    uint8_t Attribute;         // the field attribute byte
};

enum : uint8_t {
    FIELD_INTENSIFIED = 0x01, FIELD_UNPROTECTED = 0x02, FIELD_ALWAYS = 0x04, FIELD_NONDISPLAY = 0x08,
    FIELD_NUMERIC = 0x10,
};
// Attribute plane: bits 0-2 colour, 4-5 highlighting (1 blink, 2 reverse, 3 underscore),
// bit 6 the character came by Graphic Escape.
enum : uint8_t { ATTR3270_COLOUR = 0x07, ATTR3270_HIGHLIGHT = 0x30, ATTR3270_GE = 0x40 };
enum : uint8_t { AID_NONE = 0x60, AID_READ_PARTITION = 0x61 };
enum { TN3270_PARSER_STATES = 38, TN3270_DEFAULT_SIZE = 1920 };

struct Tn3270State {
    uint16_t ParserState;        // 0-37
    uint16_t BufferSize;         // positions in use: Columns x Rows
    uint16_t AlternateSize;      // of the model's size; 1920 on a model 2
    uint16_t BufferAddress;
    uint8_t Aid;
    uint8_t ReplyMode;           // 0 field, 1 extended field, 2 character
    uint8_t KeyboardLocked;
    uint8_t RestoreKeyboard;     // the record asked for the keyboard back at its end
    uint8_t ErrorFlag;
    uint8_t InsertMode;
    uint8_t ScreenBlank;         // nothing visible written since the last erase
    uint8_t PerCharacter;        // a position carries attributes of its own
    uint8_t ExtendedColour;      // a colour attribute has arrived
    uint16_t Columns, Rows;      // the geometry in use, without the status row
    uint16_t AlternateColumns, AlternateRows;
    int32_t FieldCount;          // bytes left in the current structured field
    uint8_t Command;
    uint8_t Order;
    Tn3270FieldNode* FreeNodes;  // a null-ended chain
    Tn3270FieldNode* CurrentField;   // the field holding the buffer address; null unformatted
    uint16_t OrderAddress;
    uint16_t DataSinceOrder;
    uint16_t LengthHigh;
    uint16_t PairCount;
    uint8_t PairType;
    uint8_t BuildAttribute;
    uint8_t BuildExtended;
    uint16_t CursorAddress;
    const uint8_t* KeyEntry;
    uint8_t CharacterAttribute;
    uint8_t ExtendedModel;
    uint16_t InsertShown;
    uint16_t AlarmPending;
    uint16_t ChangedStart, ChangedEnd;   // painted positions since the last refresh; start = size: none
    uint16_t InhibitShown;
    uint16_t TruncationMark;     // just past the last field a Read Modified sent
    BlockHandle CharPlaneHandle;
    uint8_t* CharPlane;
    BlockHandle FlagPlaneHandle;
    uint8_t* FlagPlane;
    BlockHandle AttrPlaneHandle;
    uint8_t* AttrPlane;
    uint8_t Foreground[16], Background[16];
    uint8_t ConfiguredForeground[16], ConfiguredBackground[16];
    uint16_t ColorMap[64];       // Cell attribute per highlighting x 16 + class
    uint16_t DefaultSize;        // 1 while the 24 x 80 size is in use
    uint16_t PlaneSize;          // bytes of each plane: the model's buffer size + 1
    Cell* Cells;                 // the session's cells while the planes are locked
};

// Session columns x rows (the status row included) and the extended flag of a model code.
struct Tn3270Model {
    int Columns, Rows;
    bool Extended;
};
Tn3270Model Tn3270ModelGeometry(int code);

// The built-in translation table of the block-mode emulators (512 bytes, as a .XLT file).
extern const uint8_t EbcdicDefaultTable[512];

// Runs one entry point for a session: makes it current, locks its state and planes, and
// gives everything back as it was on the way out, so an entry run from a box's message
// loop leaves an outer call's session and state in place. State() is null when the
// session has no 3270 state.
class Tn3270Entry {
public:
    Tn3270Entry(TnWindow window, int session);
    ~Tn3270Entry();
    Tn3270Entry(const Tn3270Entry&) = delete;
    Tn3270Entry& operator=(const Tn3270Entry&) = delete;
    Tn3270State* State() const { return state_; }

private:
    int16_t outerSession_;
    TnWindow outerWindow_;
    Tn3270State* outerState_;
    BlockHandle handle_;
    Tn3270State* state_;
};

// Sets the geometry, planes, fields, parser, keyboard and colours of a fresh screen: gives
// what TypeAheadInit gives.
int Tn3270ResetScreen(int columns, int rows, bool extended);
// Reads the colours of section "ORV-3278 COLOR": 1 when a configured colour changed.
int Tn3270ReadColors(int session);
// A colour key: palette index 0-7, or -1 for a missing value, one starting with X or an
// unknown word.
int Tn3270ReadColorKey(const char* name, int session);
void Tn3270BuildColorMap();
// After a click (ClickX, ClickY): the cursor to the clicked cell; a click on or below the
// status row counts one row higher.
void Tn3270MoveCursorToClick(TnWindow window, int session);
// Frees a ring or a null-ended chain of nodes.
void Tn3270FreeNodeList(Tn3270FieldNode* node);
