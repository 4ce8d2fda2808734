// A stand-in viewer, mail and telnet program for the Windows tests: appends its command
// line and working directory to the file that RECORDER_LOG names, then ends.
#include <windows.h>

#include <stdio.h>

int main() {
    char log[MAX_PATH];
    char directory[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA("RECORDER_LOG", log, sizeof log);
    if (n == 0 || n >= sizeof log) return 1;
    GetCurrentDirectoryA(sizeof directory, directory);
    FILE* file = fopen(log, "ab");
    if (!file) return 1;
    fprintf(file, "cmd=%s\ncwd=%s\n", GetCommandLineA(), directory);
    fclose(file);
    return 0;
}
