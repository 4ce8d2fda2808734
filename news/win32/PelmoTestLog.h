// The test log: when TARNWELL_PELMO_LOG names a file, the program appends its help calls
// and beeps there instead of showing them, and, when the registered message arrives at
// the main window, what the window shows: the rows of both lists as drawn, the header
// strip, both status panes and the menu states; and the status texts as they are set.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CScrivaneFrame;

// The message's number ("TarnwellPelmoDump").
extern const UINT gPelmoDumpMessage;
// Help and beeps go to the log when it is on.
void PelmoTestLog_Install();
void PelmoTestLog_DumpState(CScrivaneFrame* frame);
// A status text as it is set: a later one may paint over it before a dump sees it.
void PelmoTestLog_StatusText(const char* text);
