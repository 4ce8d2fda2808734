// Painting held over a pass of the idle drain: the parser takes everything the pool holds
// before the windows are painted, once, over the areas that changed, instead of once for
// every line a flood scrolls.
#pragma once
#include "TelnetSeams.h"

// True while painting is held.
bool ScreenPaintingHeld();
// Notes a client rectangle of the session's window to show again.
void ScreenHoldArea(int session, TnWindow window, const TnRect& rect, bool erase);
// Holding on: the grid operations only note the areas they touch (ScreenGrid.h), and the
// caret calls of the emulators wait too, since nothing is drawn under the caret meanwhile.
// Holding off shows what is held first.
void ScreenHoldPainting(bool hold);
// Invalidates each noted area once and updates its window (not with Fast Scroll), so that
// every window shows its grid as it stands; then carries out the caret calls held for the
// windows that still exist. Painting stays held or not as it was.
void ScreenShowHeld();
// Forgets what is held, showing nothing, and stops holding (the pool went).
void ScreenDropHeld();
