// The splitter values and the pane fonts' setting.
#include "FrameLayout.h"

#include "suite/framework/FontSetting.h"

// Maps the four stored splitter values to tracks and back, and picks a pane font. Right and bottom
// carry the outer and inner sizes, left and top the minimums, so these defaults give 225 and 300
// without a minimum.
const SplitterValues kDefaultSplitter = {0, 0, 225, 300};

SplitterLayout SplitterFromValues(int columns, const SplitterValues& v)
{
    SplitterLayout layout;
    layout.outerRows = columns == 1;
    layout.outer = {v.right, v.left};
    layout.inner = {v.bottom, v.top};
    return layout;
}

SplitterValues SplitterToValues(const SplitterTrack& outerNow, const SplitterTrack& innerNow)
{
    // Must stay the inverse of SplitterFromValues, or the layout changes with each save and load.
    return {outerNow.minimum, innerNow.minimum, outerNow.ideal, innerNow.ideal};
}

bool FontFromSetting(const char* value, int logPixelsY, LOGFONTA& font)
{
    // A value that does not parse takes the default too, and also returns true.
    if (value && *value && ParseFontSetting(value, font))
        return false;
    font = DefaultSuiteFont(logPixelsY);
    return true;
}
