// The icon strips of the suite's tree lists: a 16-colour bitmap resource whose background,
// the colour of its bottom-left pixel, takes the window colour so that the cells blend
// into the list.
#pragma once
#include <windows.h>

// That bitmap in the screen's format, its width and height in size; null when the
// resource is missing or is no 16-colour bitmap.
HBITMAP LoadWindowColouredStrip(HINSTANCE instance, UINT resourceId, SIZE& size);
