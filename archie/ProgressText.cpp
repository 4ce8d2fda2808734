// Progress fields and the elapsed time.
#include "ProgressText.h"

int ProgressControl(unsigned code)
{
    switch (code) {
    case 1:
        return PROGRESS_QUEUE;
    case 2:
        return PROGRESS_SERVICE;
    case 3:
        return PROGRESS_TIMEOUT;
    default:
        return 0;
    }
}

CString FormatElapsed(long seconds)
{
    if (seconds < 0)
        seconds = 0;   // a clock set back while the dialog is open
    CString text;
    text.Format("%02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}
