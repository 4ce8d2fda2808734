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

// The "ORV-5250" row of the emulator table.
int Tn5250Open(TnWindow window, int session);
int Tn5250Close(TnWindow window, int session);
int Tn5250Key(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits,
              int lockBits);
int Tn5250Paste(TnWindow window, int session, const char* text);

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

// 1; or 0 with *sense set (0x10050122) for an address outside the screen.
int Tn5250SetCursor(int address, uint32_t* sense);

// The presentation: blanks the 5250 screen's cells; keeps the indicator and alarm state;
// invalidates the rows changed since the last refresh; places the caret at the cursor.
void Tn5250ClearScreen();
void Tn5250ShowLockIndicator(bool on);
void Tn5250ShowMessageIndicator(bool on);
void Tn5250Alarm(int deferred);
void Tn5250Refresh();
void Tn5250PlaceCaret();

// Text-assist mode, not built yet: the calls the 5250 side makes of it.
void TextAssistReset();
void TextAssistSetPlanes(uint8_t* ebcdic, uint8_t* display);
void TextAssistSetSize(int rows, int columns);
void TextAssistSetCursor(int address);
int TextAssistIsActive();
