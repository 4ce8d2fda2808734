// The terminal-settings program's command line for a session, and the recolouring of a
// session's cells after it ended and the emulator re-read its colours.
#pragma once
#include <stdint.h>

#include <string>

#include "telnet/engine/TelnetSeams.h"

struct Cell;

// "haldrive.exe ", the emulator's code ("5 " for vt220, none for tty or an unknown index)
// and the quoted path etc\file, so that blanks in ETC survive.
std::string SettingsCommandLine(int emulatorIndex, const char* etc, const char* configurationFile);

// A VT or HFT bold colour pair; a half is -1 when not configured.
struct BoldPair {
    int16_t Foreground, Background;
    bool Present() const { return Foreground >= 0 || Background >= 0; }
};

// After new VT or HFT colours (foreground, background, bold pair "now"): every cell's
// colours from the pair it showed under "before", its upper byte kept; gives the new
// normal pair N (foreground x 16 + background), the emulator's current colour.
//  - no bold pair before or now: N;
//  - none before, one now: cells with the bold bit take the bold pair and lose the bit;
//  - one before and now: cells showing the old pair take the new one;
//  - one before, none now: N, and cells showing the old pair get the bold bit.
// A cell shows a pair when each configured half equals its colour; a bold half that is
// not configured falls back to N's.
uint8_t RecolourBoldCells(Cell* cells, int count, BoldPair before, int foreground, int background, BoldPair now);

// Every cell's colours become the pair, its upper byte kept.
void RecolourAllCells(Cell* cells, int count, uint8_t colours);

// The 5250 screen's positions (columns x rows of the block, cells rows of recordColumns):
// from each position's attribute byte, its display flags (flagsOf: 0x20-0x3F, others 0);
// flags 8 take the fixed pair, others cellAttribute(flags, the cell's previous word).
struct Tn5250Recolour {
    const uint8_t* AttributePlane;
    int Columns, Rows, RecordColumns;
    const uint16_t* FlagsOf;            // 32 words for attribute bytes 0x20-0x3F
    uint16_t FixedPair;
    uint16_t (*CellAttribute)(uint16_t flags, uint16_t previous);
};
void Recolour5250Cells(Cell* cells, int cellCount, const Tn5250Recolour& screen);

// TNM_RELOAD: when the session is connected and has a configuration file, its emulator
// re-reads its colours (recolouring and repainting the cells when they changed) and its
// key map.
void ReloadSessionSettings(TnWindow window, int session);
