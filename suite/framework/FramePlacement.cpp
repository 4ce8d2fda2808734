// The main frames' placement rules.
#include "FramePlacement.h"

#include "IniFile.h"

IntRect SdiDefaultRect(int desktopRight, int desktopBottom) { return {10, 10, desktopRight / 2, desktopBottom / 2}; }

IntRect MdiDefaultRect(int screenWidth, int scrollArrowWidth, int fullScreenHeight)
{
    return {0, 0, screenWidth - scrollArrowWidth, fullScreenHeight};
}

int MdiStartShowState(int startShow, const char* savedState)
{
    if (startShow == kShowMinimizedQuiet)
        return startShow;
    // As the profile reads a number: an empty value is the default 0.
    const bool maximized = savedState && *savedState && IniFile_ParseInt(savedState) == 1;
    return maximized ? kShowMaximized : kShowNormal;
}
