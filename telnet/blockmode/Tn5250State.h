// The 5250 emulator's per-session block: its screen planes, record assembly, send and
// record buffers and the format table of the fields on the screen.
#pragma once
#include <stdint.h>

#include "telnet/engine/BlockModeCalls.h"
#include "telnet/engine/TelnetSeams.h"
#include "TextAssist.h"

struct Tn5250WindowRecord;

// A scroll bar placed by the host: its record, in the list of the format table.
struct Tn5250ConstructRecord {
    uint8_t Row, Column;            // first character position, 1-based
    uint8_t EndRow, EndColumn;
    uint8_t Valid, Modified, Kind, Selected;
    uint16_t EntryIndex;
    uint8_t Horizontal, Flag40;
    uint8_t CoveredRows, CoveredColumns;
    uint16_t Total, Slider;
    uint32_t Result;
    Tn5250WindowRecord* Window;
    Tn5250ConstructRecord *Next, *Previous;
    BlockHandle Handle;
};

enum {
    TN5250_MAX_CELLS = 3564,          // 27 x 132
    TN5250_MAX_FIELDS = 500,
    TN5250_MAX_KEPT_FCWS = 8,
    TN5250_HEADER_SIZE = 10,
    // The send and record buffers and the assembly limit share one size, large enough for
    // the biggest record this side builds (a 27 x 132 Save Screen reply with 500 fields),
    // so a Save reply sent back to us is taken whole.
    TN5250_RECORD_SIZE = 32768,
    TN5250_TEXT_PLANE_SIZE = 18500,
};

// Sense codes sent back in a negative response.
enum : uint32_t {
    SENSE_CC_PARAMETER = 0x10030101,   // bad parameter, refused FCW
    SENSE_ADDRESS_ORDER = 0x10030105,  // repeat or erase backwards, bad roll
    SENSE_SF_LENGTH = 0x10050110,
    SENSE_SF_CLASS = 0x10050111,
    SENSE_COMMAND = 0x10050121,        // not an escape, or cut short by the record end
    SENSE_CURSOR = 0x10050122,
    SENSE_ADDRESS = 0x10050123,
    SENSE_FIELD_LENGTH = 0x10050125,   // length too small, or an overlap
    SENSE_FIELD_ORDER = 0x10050126,    // not in ascending order
    SENSE_FIELD_END = 0x10050128,      // runs past the screen
    SENSE_FIELD_COUNT = 0x10050129,    // 501st field, tenth FCW
    SENSE_TRANSPARENT = 0x1005012A,
    SENSE_SELF_CHECK = 0x10050130,
    SENSE_CONTINUED = 0x10050135,
};

// Field format word bits (first host byte low, second high).
enum : uint16_t {
    FFW_BYPASS = 0x0020, FFW_DUP = 0x0010, FFW_MDT = 0x0008, FFW_SHIFT = 0x0007, FFW_AUTO_ENTER = 0x8000,
    FFW_EXIT_REQUIRED = 0x4000, FFW_MONOCASE = 0x2000, FFW_MANDATORY = 0x0800, FFW_ADJUST = 0x0700,
};
enum { SHIFT_SIGNED_NUMERIC = 7, SHIFT_HIGHLIGHT_ATTRIBUTES = 6 };
// Continuation of a field: a continued entry field is a first, middle and last segment.
enum : uint16_t { SEGMENT_MIDDLE = 0, SEGMENT_LAST = 1, SEGMENT_FIRST = 2, SEGMENT_NONE = 3 };
enum : uint8_t { FIELD_KIND_PLAIN = 0, FIELD_KIND_SCROLL_BAR = 1, FIELD_KIND_SELECTION = 2, NO_LINK = 0xFF };

struct Tn5250FormatEntry {
    uint16_t Start;                 // the first data position, after the attribute
    uint16_t End;                   // after the last data position
    uint8_t Attribute;
    uint8_t HighlightAttribute;     // 0 none
    uint8_t HighlightOwnsAttributes;
    uint8_t PointerAid;
    uint8_t ProgressionTarget;      // 1-based field number, 0 none
    uint8_t NextLink, PrevLink;     // entry indices, NO_LINK none
    uint16_t Ffw;
    uint16_t FcwCount;
    uint8_t FcwSlots[TN5250_MAX_KEPT_FCWS][3];
    uint8_t Kind;
    uint16_t Continuation;
    Tn5250ConstructRecord* Construct;
    Tn5250WindowRecord* Window;
};

struct Tn5250FormatTable {
    uint8_t SohHeader[7];           // flags, reserved, first read field, error row, key switches
    uint16_t ConstructCount;
    Tn5250ConstructRecord *ConstructHead, *ConstructTail;
    uint16_t WindowCount;
    Tn5250WindowRecord *WindowHead, *WindowTail;
    uint16_t FirstReadField;
    uint8_t MdtPresent;
    uint8_t ProgressionPresent;
    uint16_t Count;
    uint16_t ScreenSize;
    Tn5250FormatEntry Entries[TN5250_MAX_FIELDS];
};

struct Tn5250Block {
    uint8_t ConfiguredColors[10];
    uint8_t ColorMap[10];           // palette index per 5250 colour 0-8; 9 the background
    uint16_t Cursor;
    int16_t CurrentField;
    uint16_t WriteAddress;
    uint16_t HomeAddress;
    int16_t IcAddress, McAddress;
    uint8_t Aid;
    uint8_t KeyboardLocked;
    uint8_t MessageLight;
    uint8_t FieldEntered, InsertMode, KeyError;
    uint8_t HomeIsFirstField;
    uint8_t IcSeen;
    uint16_t UpDownColumn;
    int16_t LastFieldEnd;
    uint8_t ErrorLineState;
    uint8_t ExitRequired;
    uint8_t ErrorCode[4];
    uint16_t PendingRead;
    uint8_t PendingCc1, PendingCc2;
    uint16_t TypeAheadLength;
    const uint8_t* TypeAheadEntry;
    uint16_t SendCount;
    uint8_t Invited;
    uint8_t QueryFlag;
    uint8_t AlternateSize;
    uint16_t AlternateRows, AlternateColumns, AlternateCells;
    uint16_t Columns, Rows, Cells;
    uint8_t SavedErrorLine[132];
    uint16_t TextMode;
    uint8_t EbcdicPlane[TN5250_MAX_CELLS + 1];
    uint8_t AttributePlane[TN5250_MAX_CELLS + 1];
    int16_t FieldNumberPlane[TN5250_MAX_CELLS];
    BlockHandle SendBufferHandle;
    uint8_t* SendBuffer;
    BlockHandle RecordBufferHandle;
    uint8_t* RecordBuffer;
    uint8_t DisplayPlane[TN5250_MAX_CELLS + 1];
    uint16_t PaintFlags[TN5250_MAX_CELLS];
    // The header of the last host record, and the part of one still arriving: each session
    // keeps its own so that two sessions never finish or echo each other's.
    uint8_t GdsHeader[TN5250_HEADER_SIZE];
    uint8_t PartialHeader[TN5250_HEADER_SIZE];
    uint16_t RecordLength, HeaderHeld, DataHeld;
    const uint8_t* RecordData;
    uint16_t AssemblerState;        // 0 header due, 1 header part, 2 header, 3 data part, 4 record
    BlockHandle TextPlaneHandle;
    uint8_t* TextPlane;
    uint16_t FormatRows, FormatColumns;
    Tn5250FormatTable Format;
    uint8_t CursorBounds[4];        // top, bottom, right, left (exclusive)
    Tn5250ConstructRecord* CurrentConstruct;
    uint16_t ChangedFirst, ChangedLast;
    uint16_t InsertShown, MessageShown;
    uint16_t AlarmPending;
    uint16_t LockShown;
    TextAssistState TextAssist;
};

// The format table of the locked block (Current5250Block). Index i is an entry index, -1
// none; every operation answers out-of-range indices as said beside it.
void Tn5250SetFormatSize(int rows, int columns);
int Tn5250GetFormatSize();
// Empties the table and sets the default header (h1, h2 kept).
void Tn5250ResetFormatState();
// The n (1-7) header bytes, zeros after them; an error row outside the screen becomes the last row.
void Tn5250SetSohHeader(const uint8_t* bytes, int n);
void Tn5250GetSohHeader(uint8_t* out, int n);
int Tn5250ErrorLineAddress();
// 1 unless the command-key switches stop the field data of that PF key; 0 for other AIDs.
int Tn5250AidIncludesData(uint8_t aid);
// The new (or same-start) entry's index, or -1 with *sense set.
int Tn5250DefineField(uint16_t ffw, int start, int length, uint8_t attribute, uint32_t* sense);
// following is the stream byte after the FCW, kept in its slot. 0, or -1 with *sense set.
int Tn5250ApplyFcw(int i, uint8_t type, uint8_t data, uint32_t* sense, uint8_t following = 0);
void Tn5250LinkFields();

int Tn5250FieldCount();
int Tn5250FieldStart(int i);        // -1 out of range
int Tn5250FieldEnd(int i);          // -1
int Tn5250FieldLength(int i);       // 0
uint16_t Tn5250FieldFfw(int i);     // 0x0001
uint8_t Tn5250FieldAttribute(int i);   // 0x20
int Tn5250FieldContinuation(int i);    // SEGMENT_NONE
// The n-th kept FCW into out[3]; zeros when there is none.
void Tn5250FieldFcw(int i, int n, uint8_t* out);
uint8_t Tn5250HighlightAttribute(int i);
bool Tn5250HasHighlight(int i);
bool Tn5250HighlightOwnsAttributes(int i);
uint8_t Tn5250PointerAid(int i);
int Tn5250NextLink(int i);          // NO_LINK
int Tn5250PrevLink(int i);
Tn5250ConstructRecord* Tn5250FieldConstruct(int i);
bool Tn5250IsConstructField(int i);
bool Tn5250IsSelectionField(int i);
bool Tn5250IsPlainField(int i);
bool Tn5250IsFollowingSegment(int i);
int Tn5250CursorProgressionPresent();
int Tn5250SohCursorFlag();

int Tn5250NextField(int i);
int Tn5250PrevField(int i);
int Tn5250FindFieldByStart(int address);
int Tn5250FirstInputField();
int Tn5250LastInputField();
int Tn5250NextFieldStartAfter(int address);
int Tn5250PrevFieldStartBefore(int address);
int Tn5250FirstFieldAfter(int address);
int Tn5250LastFieldBefore(int address);
int Tn5250FieldAtOrAfter(int address);
int Tn5250FieldAtOrBefore(int address);
int Tn5250FieldOnRowBelow(int address, int column);
int Tn5250FieldOnRowAbove(int address, int column);
int Tn5250TabField(int i, int address);
int Tn5250BacktabField(int i, int address);
int Tn5250FirstSegment(int i);
int Tn5250LastSegment(int i);
// Reads walk the table in order from entry 0 (no resequencing).
int Tn5250FirstReadField();
int Tn5250NextReadField(int i);

void Tn5250SetMdt(int i);
void Tn5250ClearMdt(int i);
void Tn5250ResetAllMdt();
void Tn5250ResetMdtAllFields();
int Tn5250AnyMdt();
void Tn5250MarkMdt();
