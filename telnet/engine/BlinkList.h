// Blinking text: per session a list of cell ranges with the blink bit, sorted by first
// cell, and one program-wide timer that runs while any session has a list.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

struct Cell;

struct BlinkRange {
    int16_t First, Last;   // cell indexes
    BlinkRange* Next;
    BlinkRange* Previous;
    BlockHandle Handle;    // the node's own local block
};

enum { BLINK_TIMER_ID = 2 };

// Sessions that use the blink timer.
extern int16_t BlinkTimerUseCount;

BlinkRange* BlinkListHead(int session);
void BlinkAddRange(int session, int first, int last);
void BlinkClear(int session);
bool BlinkListNotEmpty(int session);
void BlinkShiftUp(int session, int lines, int top, int bottom);
void BlinkShiftDown(int session, int lines, int top, int bottom);
// Clears the list and adds a range for every run of blinking cells (runs may cross rows).
void BlinkRebuild(int session, const Cell* cells);
void BlinkTimerStart();
void BlinkTimerStop();
BlinkRange* BlinkNodeNew(int first, int last);
void BlinkNodeFree(BlinkRange* node);
BlinkRange* BlinkListFind(BlinkRange* head, int first);
