// The test log of help calls and beeps.
#include "DelvaneTestLog.h"

#include <windows.h>

#include <stdio.h>

#include "platform/classlib/win32/ClassLib.h"

namespace {

char gLogPath[MAX_PATH];

void Append(const char* line)
{
    FILE* f = fopen(gLogPath, "a");
    if (!f)
        return;
    fprintf(f, "%s\n", line);
    fclose(f);
}

BOOL LogHelp(HWND, const char*, UINT command, ULONG_PTR data)
{
    char line[64];
    snprintf(line, sizeof line, "help %u %lu", command, command == HELP_CONTEXT ? static_cast<unsigned long>(data) : 0ul);
    Append(line);
    return TRUE;
}

void LogBeep(UINT type)
{
    char line[32];
    snprintf(line, sizeof line, "beep %u", type);
    Append(line);
}

}  // namespace

void InstallDelvaneTestLog()
{
    DWORD n = ::GetEnvironmentVariableA("TARNWELL_DELVANE_LOG", gLogPath, sizeof gLogPath);
    if (n == 0 || n >= sizeof gLogPath)
        return;
    Help_SetPresenter(LogHelp);
    AfxSetBeepHook(LogBeep);
}
