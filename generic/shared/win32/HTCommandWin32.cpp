// Starting an outside program on Win32: CreateProcess with the command line as it is,
// nothing waited for, both handles closed at once.
#include <windows.h>

#include <string>

#include "HTCommand.h"

int HTCommand_systemStarter(const char* commandLine, const char* directory) {
    // CreateProcess may write into the command line it is given.
    std::string line = commandLine ? commandLine : "";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &process)) {
        DWORD error = GetLastError();
        return error ? static_cast<int>(error) : -1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
