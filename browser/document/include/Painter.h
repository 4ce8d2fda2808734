// The painter: draws the laid-out elements of a window's document into a device
// context, on screen and on the printer.
#ifndef PAINTER_H
#define PAINTER_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;

// area: window coordinates. first and last bound the walk; -1 for none.
void Painter_DrawDocument(struct BrowserWindow* window, const RECT* area, int drawControls, int32_t first,
                          int32_t last, int opaque, int screen);
void Painter_Rectangle(HDC dc, const RECT* rectangle);

#endif
