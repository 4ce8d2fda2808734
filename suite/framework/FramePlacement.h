// Where the suite's main frames open when nothing was saved, and the show state an MDI
// frame starts in.
#pragma once
#include "IntRect.h"

// The single-document frame: (10, 10) to half the desktop's right and bottom edges.
IntRect SdiDefaultRect(int desktopRight, int desktopBottom);
// The multiple-document frame: the screen's width less a horizontal scroll arrow, and the
// full-screen client height.
IntRect MdiDefaultRect(int screenWidth, int scrollArrowWidth, int fullScreenHeight);

const int kShowNormal = 1;
const int kShowMaximized = 3;
const int kShowMinimizedQuiet = 7;   // minimized without activation

// The start-up show state after the MDI frame read its saved state (the INI text of
// MainFrameState, empty when missing, read as a number): a program started minimized
// without activation stays so; else maximized for 1, normal otherwise.
int MdiStartShowState(int startShow, const char* savedState);
