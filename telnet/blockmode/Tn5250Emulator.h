// The 5250 emulator's entry points, its entry guard, the keyboard dispatch over the
// session's type-ahead ring, and the presentation and text-assist calls the block makes.
#pragma once
#include <stdint.h>

#include "BlockKeyCode.h"
#include "Tn5250State.h"

// Runs one entry point for a session: makes it current, locks its block and buffers, and
// gives everything back as it was on the way out, so an entry run from a box's message
// loop leaves an outer call's session and block in place. Block() is null when the
// session has no 5250 block.
class Tn5250Entry {
public:
    Tn5250Entry(TnWindow window, int session);
    ~Tn5250Entry();
    Tn5250Entry(const Tn5250Entry&) = delete;
    Tn5250Entry& operator=(const Tn5250Entry&) = delete;
    Tn5250Block* Block() const { return block_; }

private:
    int16_t outerSession_;
    TnWindow outerWindow_;
    Tn5250Block* outerBlock_;
    Tn5250Block* block_ = nullptr;
};


// A fresh 24 x 80 screen on the locked block; gives what TypeAheadInit gives.
int Tn5250ResetBlock(int columns, int rows);
// Section "ORV-5250 COLOR" into the colour map: 1 when an entry was taken. The first
// reading takes every colour a key gives; later ones what changed since the last.
int Tn5250ReadColors(int session, bool first = false);
// Palette index 0-7, or -1 (missing, "X..." or unknown) to keep the built-in colour.
int Tn5250ReadColorKey(const char* name, int session);
// The margin colour: the background entry of the colour map.
int Tn5250BackgroundColor(int session);
// After a click (ClickX, ClickY): the cursor to the clicked cell; a click on or below the
// status row counts one row higher.
void Tn5250MoveCursorToClick(TnWindow window, int session);

// The block-mode code of a virtual key with its modifier bits and key position, without
// a key map: -1 when the key is not used.
int Tn5250DefaultKeyCode(int virtualKey, int modifierBits, int keyNumber);
// The code of a key-map function index: -1 for the functions without a 5250 meaning.
int Tn5250FunctionKeyCode(int function);
// One entry (a code, for BK_DATA followed by the character): 1, or 0 when the key
// function set keyError or the ring was full.
int Tn5250DispatchKey(const uint8_t* entry, int length);
// Runs queued entries while the host has invited input and the keyboard is unlocked.
void Tn5250ReplayKeys();

// The key functions by code, outside and inside text-assist mode; every entry is null
// until the keyboard is built. A function finds its entry through
// Tn5250PeekTypeAhead; a null entry does nothing.
using Tn5250KeyFunction = void (*)();
extern Tn5250KeyFunction Tn5250KeyTable[BK_CODES];
extern Tn5250KeyFunction TextAssistKeyTable[BK_CODES];

// Accessors of the locked block.
const uint8_t* Tn5250PeekTypeAhead(int* length);
void Tn5250EnterTextMode();
void Tn5250LeaveTextMode();
void Tn5250ClearUpDownColumn();
void Tn5250SetKeyboardLock(int flag);
int Tn5250IsKeyboardLocked();

// Record assembly: the received bytes of one call; the telnet record's end drops a
// record it ended inside (box 332).
void Tn5250AssembleRecords(const uint8_t* data, int count);
void Tn5250RecordEnd();
int Tn5250ReceiveLocked(TnWindow window, int session);
// One record's commands: 0, or the sense code that ended them.
uint32_t Tn5250Commands(const uint8_t* data, int length);
void Tn5250ClearUnit(bool alternate);
void Tn5250ClearErrorLine();
void Tn5250UnrestrictCursor();

// The send buffer and the records sent from it with a copy of the last host header. A
// record that did not fit the buffer whole is not sent (box 331).
void Tn5250SendAppend(const uint8_t* bytes, int n);
void Tn5250SendPutU16(int offset, int value);
void Tn5250SendRecord(int error);
void Tn5250SendFlaggedRecord(uint8_t flags);
void Tn5250SetInvite(int flag);
void Tn5250AnswerRead(int allFields, int nullsToBlanks, int trimNulls, int withSba);
void Tn5250SendFieldForRead(int i, int nullsToBlanks, int trimNulls, int withSba);
void Tn5250SendCursorAid(uint8_t aid, int cursor);
void Tn5250SendSba(uint8_t order, int address);
void Tn5250SendNonNull(int address, int n);
void Tn5250SendScreenBytes(int address, int n);
void Tn5250SaveScreenReply(int partial);

// Write To Display: the orders from p up to a 0x04 or end; the position after the last
// order taken. *sense is set by the first fault, which ends them.
const uint8_t* Tn5250WriteToDisplay(const uint8_t* p, const uint8_t* end, uint32_t* sense);
void Tn5250ControlCharacter1(uint8_t cc1);
void Tn5250ControlCharacter2(uint8_t cc2);
uint32_t Tn5250Roll(int top, int bottom, int lines, bool down);
void Tn5250PutDisplayChar(uint8_t byte);
void Tn5250PutAttribute(uint8_t attribute);
// Ignored outside the screen.
void Tn5250SetAddress(int address);
void Tn5250AddressRowCol(int* row, int* column);
int Tn5250FieldAtCursor();
void Tn5250ClearFieldNumbers(int from, int to);
uint32_t Tn5250RepeatToAddress(uint8_t byte, int stop);
const uint8_t* Tn5250InsertCursorOrder(const uint8_t* p, const uint8_t* end, uint32_t* sense);
void Tn5250RemoveFieldHighlight();
void Tn5250NullModifiedFields();
void Tn5250NullInputFields();
// Positions start..end - 1 painted by their attribute runs.
void Tn5250PaintRange(int start, int end);
void Tn5250PaintAttrRun(int address, int count, uint8_t attribute);

// The structured fields of class 0xD9, each given its length bytes: the position after
// the structure, or s with *sense set.
const uint8_t* Tn5250WdsfSelectionField(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfCreateWindow(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfWindowCursor(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfScrollBar(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfRemoveSelection(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfRemoveWindow(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfRemoveScrollBar(const uint8_t* s, const uint8_t* end, uint32_t* sense);
const uint8_t* Tn5250WdsfRemoveAll(const uint8_t* s, const uint8_t* end, uint32_t* sense);
// Frees the record (its entry becomes an empty bypass field); the next record.
Tn5250ConstructRecord* Tn5250FreeGuiConstruct(Tn5250ConstructRecord* record);
void Tn5250FreeGuiConstructs();
void Tn5250FreeWindows();
void Tn5250RemoveConstructAt(int row, int column, int kind);
void Tn5250RemoveWindowAt(int row, int column);
// A scroll-bar entry's four read bytes into out: 4.
int Tn5250ScrollBarReadData(int i, uint8_t* out);
int Tn5250ConstructCount();
// The cursor bounds: rows and columns, 1-based, exclusive.
int Tn5250CursorTop();
int Tn5250CursorBottom();
int Tn5250CursorRight();
int Tn5250CursorLeft();

// 1; or 0 with *sense set (0x10050122) for an address outside the screen.
int Tn5250SetCursor(int address, uint32_t* sense);

// The presentation. Display flags per attribute byte 0x20-0x3F (bits 0-3 colour, 0x10
// reverse, 0x20 underline, 0x40 blink, 0x80 column separator; 8 non-display).
extern const uint16_t Tn5250AttributeTable[32];
// The cell word of display flags over a colour map (entry 9 the background); *blinkChanged
// (may be null) is set when the blink bit differs from the old word's. The session shell
// recolours with it after new colours, and with the blank pair for flags 8.
uint16_t Tn5250CellAttributeWith(const uint8_t* colorMap, uint16_t flags, uint16_t oldAttribute,
                                 int16_t* blinkChanged);
uint16_t Tn5250BlankAttribute(const uint8_t* colorMap);
// The same over the current block and session.
uint16_t Tn5250CellAttribute(uint16_t flags, uint16_t oldAttribute);
// count positions from start into the cells (wrapping to 0); characters null gives blanks;
// step 1 one flags word per position, 0 one for all. The end address.
int Tn5250PaintCells(int start, const uint8_t* characters, const uint16_t* flags, int count, int step);
// Positions from the planes with the flags of their attribute-plane entries (attribute
// bytes blank); hidden paints them all blank.
void Tn5250PaintPlanes(int start, int count, bool hidden = false);
void Tn5250Refresh();
void Tn5250RepaintChanged();
void Tn5250ClearScreen();
void Tn5250PlaceCaret(int address);
void Tn5250ShowLockIndicator(bool on);
void Tn5250ShowInsertIndicator(bool on);
void Tn5250ShowMessageWaiting(bool on);
void Tn5250Alarm(int deferred);

// Text-assist mode: the calls the 5250 side makes of it (the rest in TextAssist.h).
void TextAssistReset();
void TextAssistSetPlanes(uint8_t* ebcdic, uint8_t* display);
void TextAssistSetSize(int rows, int columns);
// Ignored outside the text screen; places the caret and refreshes the status rows.
void TextAssistSetCursor(int address);
int TextAssistIsActive();
// The text-assist structures of a Write Structured Field at p (its 0x04) up to end: end,
// or the structure whose fault set *sense.
const uint8_t* TextAssistWsf(const uint8_t* p, const uint8_t* end, uint32_t* sense);
// The text part of the Save Screen reply after its 04 F3; sends the record.
void TextAssistSaveReply();
