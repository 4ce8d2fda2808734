// The test log of help calls and beeps.
#include "TestLog.h"

#include <windows.h>

#include <stdio.h>

#include "platform/classlib/win32/ClassLib.h"

namespace {

// Writes help calls and beeps as text lines to one file. gLogPath is both the file's name and the
// on/off switch: InstallTestLog fills it and then installs the two hooks, and while it is empty
// AppendTestLog does nothing.
char gLogPath[MAX_PATH];

BOOL LogHelp(HWND, const char*, UINT command, ULONG_PTR data)
{
    char line[64];
    // The data of other help commands may be a pointer, which would differ from run to run, so it
    // is logged as 0.
    snprintf(line, sizeof line, "help %u %lu", command, command == HELP_CONTEXT ? static_cast<unsigned long>(data) : 0ul);
    AppendTestLog(line);
    return TRUE;
}

void LogBeep(UINT type)
{
    char line[32];
    snprintf(line, sizeof line, "beep %u", type);
    AppendTestLog(line);
}

}  // namespace

void AppendTestLog(const char* line)
{
    if (!gLogPath[0])
        return;
    FILE* f = fopen(gLogPath, "a");
    if (!f)
        return;
    fprintf(f, "%s\n", line);
    fclose(f);
}

bool InstallTestLog(const char* variable)
{
    // The call returns 0 for an unset variable and the size needed when the buffer is too small,
    // so with 260 bytes the longest path accepted has 259 characters.
    DWORD n = ::GetEnvironmentVariableA(variable, gLogPath, sizeof gLogPath);
    if (n == 0 || n >= sizeof gLogPath) {
        gLogPath[0] = '\0';
        return false;
    }
    Help_SetPresenter(LogHelp);
    AfxSetBeepHook(LogBeep);
    return true;
}
