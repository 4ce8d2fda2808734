// A stand-in for the 5250 presentation's colours until it is built: its attribute table,
// the cell word of display flags over the block's colour map, and flag value 8 blank on
// the background.
#include "SettingsReload.h"
#include "telnet/blockmode/Tn5250State.h"
#include "telnet/engine/ScreenGrid.h"

const uint16_t Tn5250AttributeFlags[32] = {
    0x01, 0x11, 0x02, 0x12, 0x21, 0x31, 0x22, 0x08, 0x03, 0x13, 0x43, 0x53, 0x23, 0x33, 0x63, 0x08,
    0x84, 0x94, 0x85, 0x95, 0xA4, 0xB4, 0xA5, 0x08, 0x06, 0x16, 0x07, 0x17, 0x26, 0x36, 0x27, 0x08,
};
uint16_t Tn5250CellAttribute(int flags, uint16_t) {
    const Tn5250Block& b = *Current5250Block;
    const int c = flags & 0x0F;
    int foreground = b.ColorMap[c < 10 ? c : 2], background = b.ColorMap[9];
    if (flags & 0x10) {
        const int swap = foreground;
        foreground = background;
        background = swap;
    }
    return static_cast<uint16_t>((background & 15) | (foreground & 15) << 4 | ((flags & 0x80) ? ATTR_COLUMN_SEPARATOR : 0) |
                                 ((flags & 0x20) ? ATTR_UNDERLINE : 0) | ((flags & 0x40) ? ATTR_BLINK : 0));
}
uint16_t Tn5250FixedColorPair() {
    const int background = Current5250Block->ColorMap[9] & 15;
    return static_cast<uint16_t>(background << 4 | background);
}
