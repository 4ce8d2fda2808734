// The button bar's slot rule.
#include "ButtonBarLayout.h"

// Shifts the first slot along the bar by whole slots plus the gaps counted up to the button,
// leaving the other two edges as given. On a top bar with a slot from 0 to 40, separators {1, 2}
// and n = 2, the left edge is 0 + 80 + 20 = 100.
IntRect ButtonSlotRect(const IntRect& slot, uint16_t style, const uint16_t* separators, int separatorCount,
                       int n, int buttonCount)
{
    const int16_t index = static_cast<int16_t>(n < 0 ? buttonCount : n);
    int16_t gaps = 0;
    for (int i = 0; i < separatorCount; i++)
        if (separators[i] <= static_cast<uint16_t>(index))
            gaps++;
    const int16_t w = static_cast<int16_t>(slot.right - slot.left);
    const int16_t h = static_cast<int16_t>(slot.bottom - slot.top);
    // Every sum wraps as the 16-bit words did.
    auto along = [&](int edge, int16_t size) {
        // The quarter is cut to a whole number before it is multiplied: a slot of 30 with two gaps
        // adds 14, not 15.
        return static_cast<int16_t>(edge + index * size + (size / 4) * gaps);
    };
    IntRect r = {static_cast<int16_t>(slot.left), static_cast<int16_t>(slot.top), static_cast<int16_t>(slot.right),
                 static_cast<int16_t>(slot.bottom)};
    switch (style) {
    case kBarStyleLeft:
    case kBarStyleRight:
        r.top = along(slot.top, h);
        r.bottom = along(slot.bottom, h);
        break;
    case kBarStyleTop:
    case kBarStyleBottom:
        r.left = along(slot.left, w);
        r.right = along(slot.right, w);
        break;
    default:
        break;
    }
    return r;
}
