// Stand-ins for the parts of the session shell that come later: the font dialog chooses
// nothing.
#include <windows.h>

#include "TermelaWindows.h"

SessionFontChooser* FontChooser = nullptr;
int ChooseSessionFont(HWND window, int* width, int* height, int* autoFont, int* autoWindow) {
    return FontChooser ? FontChooser(window, width, height, autoFont, autoWindow) : 0;
}

