// The main window's remembered layout: the four "Splitter" values and the splitters they
// size, for the side-by-side layout (Columns 1: group and article lists above the text)
// and the stacked one (the lists on the left of the text). Also the pane fonts' setting.
#pragma once
#include "platform/wintypes/PlatformTypes.h"

struct SplitterValues {
    int left, top, right, bottom;   // as stored
};

// One splitter's first row (side by side: the outer one's) or column: ideal and minimum.
struct SplitterTrack {
    int ideal;
    int minimum;
};

struct SplitterLayout {
    bool outerRows;        // the outer splitter splits rows (side by side) or columns
    SplitterTrack outer;   // its first row or column
    SplitterTrack inner;   // the inner splitter's first column or row
};

extern const SplitterValues kDefaultSplitter;   // 0, 0, 225, 300

SplitterLayout SplitterFromValues(int columns, const SplitterValues& values);
// What is stored on close: the minimums and the current sizes of the two tracks.
SplitterValues SplitterToValues(const SplitterTrack& outerNow, const SplitterTrack& innerNow);

// A pane font from its setting: TRUE when the value was missing or empty and the default
// (ten points of "MS Sans Serif" at logPixelsY) was taken, to be written back.
bool FontFromSetting(const char* value, int logPixelsY, LOGFONTA& font);
