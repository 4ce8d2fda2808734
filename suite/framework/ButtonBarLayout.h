// Where a button bar's buttons stand: equal slots from the first one, in a row or a
// column by the bar's alignment, each separator adding a quarter slot in front of its
// button. The arithmetic is the bar's own 16-bit signed one.
#pragma once
#include <cstdint>

#include "IntRect.h"

// The four alignments that lay buttons out; any other style stacks them on the first slot.
const uint16_t kBarStyleLeft = 0x1400;
const uint16_t kBarStyleRight = 0x4100;
const uint16_t kBarStyleTop = 0x2800;
const uint16_t kBarStyleBottom = 0x8200;

// The rectangle of button n (n < 0: the next free slot, the button count). Each separator
// holds the button index it stands in front of; it counts for n when it is at most n,
// compared unsigned.
IntRect ButtonSlotRect(const IntRect& slot, uint16_t style, const uint16_t* separators, int separatorCount,
                       int n, int buttonCount);
