// The telnet program's per-session record and the array of the eight live sessions.
// The engine and the emulators read and write these fields directly; the shell owns them.
#pragma once
#include <stdint.h>

#include "telnet/engine/TelnetSeams.h"

struct EmulatorEntry;
struct KeyMapEntry;

// Eight per session; the terminal fonts fill three: the primary face, the second face
// and the line-graphics font (its normal variant only).
struct FontSet {
    int16_t CellHeight;
    int16_t CellWidth;
    FontHandle Fonts[4];   // normal, underline, bold, bold-underline
};

enum { SESSION_COUNT = 8, RECEIVE_BUFFER_SIZE = 4096, NO_SLOT = 8 };
enum : uint16_t { STATE_CONNECTED = 16 };

struct SessionRecord {
    const EmulatorEntry* Emulator;    // row of EmulatorTable in use; null when none
    int16_t EmulatorIndex;            // 0 vt100, 1 vt220, 2 orv-3278, 3 ansi, 4 ORV-5250, 5 hft, 6 tty
    char Choice1Emulator[18];
    char Choice2Emulator[18];
    char Choice3Emulator[18];
    char Em1Displayedas[20];          // display names of the three choices
    char Em2Displayedas[20];
    char Em3Displayedas[20];
    char Hostname[80];                // host, optionally followed by a blank and more text
    char DdeTitle[40];                // title of a session opened without a definition
    char PaddedTitle[81];             // DdeTitle padded to 79, the slot number, 0: its list entry
    char PortNumber[5];
    char Nickname[9];
    char ConfigurationFile[25];       // in the configuration directory; empty = none
    char IconFile[20];                // stored, not drawn
    uintptr_t IconHandle;             // the side bar's icon
    BlockHandle KeyMapHandle;
    KeyMapEntry* KeyMap;
    int16_t KeyMapCount;
    int16_t KeyMapFailureShown;       // message 319 came up for this connection
    int16_t VtForeground;
    int16_t VtBackground;
    char TranslationFile1[20];
    char TranslationFile2[20];
    char TranslationFile3[20];
    BlockHandle TranslationTableHandle;
    uint8_t* Translation;             // 512 bytes: 0-255 towards the host, 256-511 for display
    BlockHandle DisplayCharMapHandle;
    uint8_t* DisplayMap;              // 256 entries of (code, face)
    int16_t ExtAttrFlagEm1, ExtAttrFlagEm2, ExtAttrFlagEm3;
    int16_t ModNumFlagEm1, ModNumFlagEm2, ModNumFlagEm3;   // 3270 model per choice, 1-4
    int16_t PortValue;
    int16_t SessionXCoord, SessionYCoord;   // window left, top
    int16_t DeltaXCoord, DeltaYCoord;       // window width, height
    int16_t OemConvertEm1;
    int16_t OemConvertEm2;
    int16_t OemConvertEm3;
    int16_t Vt100Mode;
    int16_t AutoStartSession;
    TnSocket Socket;                  // -1 = none
    uint16_t StateFlags;              // through SessionStateFlags; 16 = connected
    BlockHandle TelnetOptionsHandle;
    BlockHandle CellsHandle;
    BlockHandle BlinkListHandle;      // a local block
    int16_t BlinkChanged;
    int16_t BlinkPhase;
    int16_t ReverseScreen;
    int16_t CursorColumn;
    int16_t CursorRow;
    int16_t Columns;
    int16_t Rows;
    FontSet FontSets[8];
    int16_t FontWidth;
    int16_t FontHeight;
    int16_t SavedFontWidth, SavedFontHeight;   // kept while maximised; 0 = none
    int16_t CellWidth;
    int16_t CellHeight;
    uint32_t WindowColor, WindowTextColor;
    int16_t ChunkPosition;            // position in, and length of, the buffer being parsed
    int16_t ChunkLength;
    int16_t Slot;                     // live slot of the connected session; 8 = none
    int16_t TermTypeIndex;            // next terminal-type choice to send, 0-3
    int16_t ChoiceInUse;              // 0-2
    int16_t ReceiveCount;
    uint8_t ReceiveBuffer[RECEIVE_BUFFER_SIZE];
    int16_t HasFocus;
    int16_t Defined;                  // opened from a definition
    int16_t OpenedByDde;              // opened without a definition; DdeTitle is its title
    int16_t Open;
    int16_t NeedsSave;                // defined record: rewrite (or delete) its section at save
    TnWindow Window;
    uint8_t NegotiationPhase;         // 0 new, 2 provisional, 3 type sent, 1 negotiated
    uint8_t TermTypeCycle;            // 0, 1, 2
    int16_t KeyboardLayout;
    int16_t ShiftCharSent;
    int16_t KeypadKey;
    int16_t KeyState;                 // keyboard state machine, 1 = idle
    int16_t KeyNumber;
    int16_t SpecialKey;
    int16_t LockBits;
    int16_t ModifierBits;
    BlockHandle SavedScreenHandle;
    int16_t ErrorShowing;             // a session error box is up; socket events wait
    int16_t MarkStartX, MarkStartY, MarkEndX, MarkEndY, MarkShownEndX, MarkShownEndY;
    int16_t Marking;
    int16_t MarkShown;
    int16_t ClickX, ClickY;
    int16_t Painting;
    int16_t LocalEcho;                // 1 local echo, 2 the host echoes
    int16_t ViewColumn, ViewRow;
    int16_t ViewEndColumn, ViewEndRow;
    int16_t HScrollPos, VScrollPos;   // below 0: that bar is absent
    int16_t AutoFontResizing;
    int16_t ScreenToCursor;
    char PrintScreenPort1[5], PrintScreenPort2[5], PrintScreenPort3[5];
    int16_t Tracing;
    char TraceFileName[144];
    int16_t PasteColumn, PasteRow;
    int16_t TN5250Col132Em1, TN5250Col132Em2, TN5250Col132Em3;
    int16_t TN5250ColSep1, TN5250ColSep2, TN5250ColSep3;
    int16_t ColumnSeparatorStyle;
    int16_t BlockModeOpen;
    int16_t VT220No8Bit1, VT220No8Bit2, VT220No8Bit3;
    int16_t BlankLines;
    int16_t ScrollSpeed;
};

// The eight live sessions, in one block that stays locked; the index is the session
// number every engine operation takes (word 0 of the session window's extra bytes).
extern SessionRecord* LiveSessions;
