// While alive, the palette seam reports a screen of the given depth; the palettes
// themselves stay the system's (memory natively, the GDI under Wine).
#ifndef SCREENDEPTH_H
#define SCREENDEPTH_H

#include "browser/document/include/PaletteProvider.h"

class ScreenDepth {
public:
    explicit ScreenDepth(int bits) {
        bits_ = bits;
        PaletteProvider mine = {};
        mine.screenDepth = depth;
        previous_ = GdiPalette_SetProvider(mine);
    }
    ~ScreenDepth() { GdiPalette_SetProvider(previous_); }
    ScreenDepth(const ScreenDepth&) = delete;
    ScreenDepth& operator=(const ScreenDepth&) = delete;

private:
    static int depth() { return bits_; }
    static inline int bits_ = 24;
    PaletteProvider previous_;
};

#endif
