// Centring a dialog: the news reader's dialogs open over the main window.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

// Over the main window when there is one and onScreen is FALSE, else over the screen;
// size and z-order kept.
void CenterWindow(CWnd* window, BOOL onScreen = FALSE);
