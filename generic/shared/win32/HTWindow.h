// The frame's windows as the web library sees them, and the window helpers that the
// shell uses (Win32 only). The shell's frame sets the globals when it makes its windows.
#ifndef HTWINDOW_H
#define HTWINDOW_H

#include <windows.h>

extern HWND gFrameWindow;      // owns every box; none until the frame exists
extern HWND gMDIClient;        // none until the frame has made it
extern int gToolBarHeight;     // the bar container above the MDI client
extern int gStatusBarHeight;   // the status bar below it

// The record a window keeps in its first window word.
void* Wnd_GetRecord(HWND window);
// The frame's client rectangle less the tool bar at the top and the status bar at
// the bottom.
void Wnd_MDIClientRect(HWND frame, RECT* out);
// Moves the MDI client to that rectangle and repaints it.
void Wnd_SizeMDIClient(HWND frame);
// Activates the next MDI child (previous when direction is nonzero) and restores it
// when it is minimised.
void Wnd_MDINext(int direction);
// WS_MAXIMIZE when there is no active MDI child or it is maximised, else 0; 0 while
// there is no MDI client.
LONG Wnd_NewChildStyle(void);

#endif
