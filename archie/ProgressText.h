// What the progress dialogs show: the field a progress post names and the time since the
// dialog opened.
#pragma once
#include "platform/classlib/core/ClassCore.h"

enum { PROGRESS_QUEUE = 1041, PROGRESS_SERVICE = 1042, PROGRESS_TIMEOUT = 1043, PROGRESS_ELAPSED = 1044 };

// The control of a progress post's code (1 queue position, 2 service time, 3 seconds
// left); 0 for any other code.
int ProgressControl(unsigned code);
// A span of seconds as "%H:%M:%S", the hours within the day as a span counts them.
CString FormatElapsed(long seconds);
