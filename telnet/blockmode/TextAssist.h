// Text-assist mode of the 5250 emulator: the state the host sets up with its structured
// fields (format, row descriptors, host tables, pending marks), the row model over the
// three planes, the structures themselves and the inbound record.
#pragma once
#include <stdint.h>

#include "telnet/engine/TelnetSeams.h"

// One position of the attribute plane, five bytes as it lies in the text plane block.
#pragma pack(push, 1)
struct TextAttrRecord {
    uint8_t Code;               // 0x20 normal, 0x22 intensify, 0x24 underscore, 0x23 mark ...
    uint8_t CodePresent;        // the position starts a run with Code
    uint16_t Highlight;         // 0x100 start, 0x101, 0x102 host, 0x104 or-ed by propagation
    uint8_t HighlightPresent;
};
#pragma pack(pop)

struct TextModeFlags {
    uint8_t PromptActive, InsertMode, ErrorShown, Spare, LocateMode, MarkFn3, MarkFn5, MarkFn4, TextActive,
        ReadPending, AidPending;
};

struct TextScreenFormat {
    uint8_t B[9];               // b0-b8
    uint16_t Level, TextRowCount, MessageRow, ScaleRow, LeftColumns, LabelColumn, FirstTextRow, LastTextRow,
        EndRow;
};

struct TextPendingOps {
    uint8_t Op[6];
    uint8_t MarkPending;
    uint8_t MarkSaved[3];       // code at the mark, its EBCDIC byte, the code carried on
    uint16_t MarkRow, MarkColumn;
};

// A row's record; the flags mirror the bits of the 15-byte row header on the wire.
struct TextRowRecord {
    uint8_t Clear, Fixed, NonText, Changed, ChangedInMargins, NoWrap, NoJoin;
    uint8_t PromptRow, LeftContinued1, LeftContinued2, RightContinued1, RightContinued2, Spacing;
    uint16_t RowNumber;
    uint8_t FlagH, AttrContinues, FlagJ, FlagK;
    uint16_t Word1, LineNumber;
    uint8_t Inserted, Shift0, Shift1, DescriptorId;
};

enum TextTableKind { TEXT_CONTROL_NAMES = 0, TEXT_COMMAND_KEYS = 1, TEXT_ERROR_MESSAGES = 2, TEXT_LABELS = 3 };
constexpr int TEXT_MAX_ROWS = 28;
constexpr int TEXT_SAVE_ROW = 132;
// 399 bytes of descriptors and the end byte that always follows them.
constexpr int TEXT_DESCRIPTOR_AREA = 400;
constexpr uint8_t TEXT_NO_TABLE = 0xFF;

struct TextAssistState {
    int16_t TextCursor;
    uint16_t Rows, Columns, Cells;
    uint16_t PromptStart;
    uint8_t PromptSave[TEXT_SAVE_ROW];
    uint8_t ErrorSave[TEXT_SAVE_ROW];
    uint8_t LocateCode, ReturnCode, LastAid, PromptAid, MarkAid, MarkPlaced, Fn5Completion, ZeroFlag;
    uint8_t ControlNames[2][512];
    uint8_t CommandKeys[2][384];
    uint8_t ErrorMessages[2][768];
    uint8_t Labels[2][64];
    uint16_t HalfLine;
    uint8_t PromptMessage;
    uint16_t HostCursor;
    uint8_t ScaleDescriptor;
    uint16_t CounterShown, CounterBase;
    uint8_t KeyBitmap24[4];
    uint8_t KeyBitmap8[2];
    uint8_t TableIds[4][2];     // by kind, then slot
    TextModeFlags Mode;
    TextScreenFormat Format;
    TextPendingOps Pending;
    TextRowRecord RowRecords[TEXT_MAX_ROWS];
    uint8_t ScaleOrigin;
    uint8_t Descriptors[TEXT_DESCRIPTOR_AREA];
};

// The state of the locked block (Current5250Block); its plain fields are read and written
// through it. The setters below are the ones with side effects.
TextAssistState& TextAssist();
// The attribute plane of the locked block: one record per position.
TextAttrRecord* TextAssistAttrPlane();
// The host table of a kind in a slot (0, 1), and its size.
uint8_t* TextAssistHostTable(int kind, int slot);
int TextAssistHostTableSize(int kind);

// Shows the insert indicator too.
void TextAssistSetInsertMode(int flag);
// Sets the 5250 invite flag to the same value.
void TextAssistSetReadPending(int flag);
// Both slots of a kind empty, their identifiers 0xFF.
void TextAssistClearTables(int kind);
// Text mode ends: the state's flag and the block's mode word.
void TextAssistLeave();

// The descriptor of an identifier; the list head when none matches (see the stop rule).
const uint8_t* TextAssistFindRow(uint8_t id);
// Rows are 1-based; every result is a screen address.
int TextAssistRowStart(int row);
int TextAssistRowEnd(int row);
int TextAssistTextStart(int row, int rowStart);
bool TextAssistHasKind(int row, int kind);
void TextAssistRowChanged(int address, int rowStart, int rowEnd);
// The next tab stop after address on its row, not beyond limit's column: its address and
// *kind, or -1 when there is none.
int TextAssistNextTabStop(int address, int limit, int* kind);
// The last tab stop before address on its row, or -1.
int TextAssistPreviousTabStop(int address);
void TextAssistToHost(int address, int count);
void TextAssistToDisplay(int address, int count);
// Carries codes forward over the range and paints it with the text-assist colours.
void TextAssistRepaintRange(int address, int count);
// Display flags of an attribute code: 0 outside 0x20-0x3F.
uint16_t TextAttrMap(uint8_t code);
// The status rows redrawn where their content changed, the prompt-row message, and AID 0xE2
// when the edits reach both ends of the text rows.
void TextStatusUpdate();
// One field of the status rows drawn in the given row.
void TextStatusScale(int row);
void TextStatusMessage(int row);
void TextStatusCounters(int row);
void TextStatusLabel(int row);
// 1 when the first and last text rows (or their neighbours) are both changed.
int TextStatusPageBoundary();
// The scale's ruler characters, two zero bytes, then the marks of descriptor kinds 1-11.
constexpr int TEXT_RULER_LENGTH = 256;
extern const char* const TextScaleRuler;

// The next text row downward (step 1) or upward (-1), wrapping over the screen; the screen's
// last row stops the walk when lastStops is set. 0 when there is none.
int TextAssistNextTextRow(int row, int step, bool lastStops);

// Editing primitives. An operator error (" 0072 " and the like, or the host's message for
// it) in the bottom row, the keyboard locked.
void TextAssistShowError(int code);
// The reserved left columns before the row start of a text row with a left margin.
bool TextAssistInLeftArea(int address);
// The tab span of a position: the tab code before it (or the row above's, when the region
// continues from there), the limit (the next tab code or the row end) and the stop.
struct TextTabContext {
    int TabAt;          // -1 none
    uint8_t TabCode;    // 0x05 tab, 0x02 required tab
    int Stop, Kind;     // the stop's address (-1 none) and kind
    int Limit;
    bool HasStop;       // a tab code with a stop
    bool InSpan;        // the tab code before the position, the stop at or after it
};
TextTabContext TextAssistTabContext(int address);
// One row of the three planes, kept for a wrap attempt in a block of its own.
struct TextRowSave {
    uint8_t Ebcdic[TEXT_SAVE_ROW];
    uint8_t Display[TEXT_SAVE_ROW];
    TextAttrRecord Attr[TEXT_SAVE_ROW];
    BlockHandle Handle;
};
// Null when the block could not be had.
TextRowSave* TextAssistSaveRow(int row);
void TextAssistRestoreRow(const TextRowSave& save, int row);
void TextAssistFreeRowSave(TextRowSave* save);
void TextAssistClearRow(int row);
// count positions from address moved by shift (negative left) in all three planes; nothing
// when either range leaves the screen.
void TextAssistMovePlanes(int address, int count, int shift);
// kind 0 an EBCDIC byte, 1 an attribute code: the position found after position on a text
// row between its start and end, or -1 (the host asked with op3, else error 75 when report).
int TextAssistLocate(uint8_t code, int position, int kind, bool report);
// The row's closing carrier return, and the end code after a run left open at its end.
bool TextAssistCloseRow(int row);   // true when it wrote the carrier return
void TextAssistCloseAttrRuns(int row);
// Blanks the gap before a character just written at p.
void TextAssistFillGap(int p);
// The cursor row's text centred between its margins.
void TextAssistCentre();
// An attribute run (0x24 underscore, 0x22 intensify, 0x20 end) started at the cursor.
void TextAssistAttributeKey(uint8_t code);
// One character typed at the text cursor (overwrite or insert), the cursor moved on.
void TextAssistTypeChar(uint8_t display, uint8_t ebcdic);
// How far a row opened by a wrap or split is indented for the required tabs before the cursor.
int TextAssistRequiredTabOffset(int row);
// The shifting insert of one character at k: false when the row has no room for it. The
// cursor stays.
bool TextAssistShiftInsert(int k, uint8_t display, uint8_t ebcdic);
// The insert of one character at k (shifting, growing left, or wrapping a full row).
void TextAssistInsert(int k, uint8_t display, uint8_t ebcdic);
// The wrap at the end of a row: true when done.
bool TextAssistWordWrap(int row);
// A row opened after row by moving rows down or up: its number, or 0 (error 76 shown).
// Opened above, the rows up to row (and a cursor on them) have moved up by one.
int TextAssistOpenRow(int row);
// Whether length positions fit on a row opened after the cursor's row.
bool TextAssistFitsNewRow(int length);
// count positions from address moved to dest on row next, a run open there carried along;
// the old positions emptied, the next row marked changed and repainted.
void TextAssistMoveText(int row, int address, int count, int next, int dest);
// The line split at the cursor by a carrier return (0x03) or required carrier return.
void TextAssistSplitLine(uint8_t code);
// Tab alignment on the row of address: true when anything moved; cursor follows the text.
bool TextAssistAlignTabs(int address, int* cursor);
// Positions from..to emptied in all three planes (EBCDIC 0, display blank, no attribute).
void TextAssistEmptyRange(int from, int to);
// A tab (0x05) or required tab (0x02) at the text cursor: inserted and aligned, written
// over, or a move to the next stop.
void TextAssistInsertTab(uint8_t code);
// Backspace at the text cursor: in the prompt, the left area, at the text start (the row
// above's last position) and within the text.
void TextAssistBackspace();
// The end code a closed run left after the row's end taken away again after a delete.
void TextAssistReopenAttrRuns(int row);
// The text controls a function-5 mark's range may not hold for the local delete.
bool TextAssistControlClass(uint8_t c);

// The PF-key numbers used for PF1-PF24 when key 1's definition has function 2 and b6 is set.
extern const uint8_t TextCommandOrder[24];
// A host-defined command key: 1 when its definition was carried out (or b4 refused it with
// error 77), 0 when there is none.
int TextAssistCommandKey(int key, uint8_t aid);
// The command key, or without a definition the record with its AID.
void TextAssistPfKey(int key, uint8_t aid);

// The row record's 15-byte header on the wire, and back.
void TextAssistPackRow(const TextRowRecord& row, uint8_t* header);
void TextAssistUnpackRow(const uint8_t* header, TextRowRecord* row);

// The inbound record: sent, or its AID held until the host asks with structure 0x32.
void TextAssistSendRecord(int cursor, uint8_t aid);
// Fills the header of a row and clears its two changed flags.
void TextAssistRowHeader(uint8_t* header, int row);
// Appends the row's data with its escapes; the number of bytes.
int TextAssistRowData(int row);
void TextAssistRenumberLines();
void TextAssistSendScreen(int address, int count);
