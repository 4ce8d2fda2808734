// One watched program: its handle, the window to tell and whether it was told.
#include "ExitWatch.h"

namespace {
// A non-null handle is what marks a watch as existing. It stays set after the program ends, so a
// new start is refused until ExitWatchStop.
HANDLE Process = nullptr;
DWORD ProcessId = 0;
HWND Window = nullptr;
UINT Message = 0;
bool Told = false;
}  // namespace

UINT ExitWatchStart(const char* commandLine, int show, HWND window, UINT message) {
    if (Process != nullptr)
        return 0;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION info = {};
    char line[1024];
    // The copy holds at most 1023 characters and the terminator; a longer command line is cut.
    lstrcpynA(line, commandLine, sizeof line);
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        const DWORD error = GetLastError();
        // No failure can look like 33: error 2 stays 2, error 193 becomes 11.
        return error < 32 ? error : 11;
    }
    CloseHandle(info.hThread);
    Process = info.hProcess;
    ProcessId = info.dwProcessId;
    Window = window;
    Message = message;
    Told = false;
    return 33;
}

void ExitWatchStop() {
    if (Process != nullptr)
        CloseHandle(Process);
    Process = nullptr;
    Window = nullptr;
    Told = false;
}

bool ExitWatchActive() { return Process != nullptr; }

void ExitWatchWait() {
    // An ended process stays signalled, so once told its handle is left out; otherwise each later
    // wait would return at once.
    const DWORD count = Process != nullptr && !Told ? 1 : 0;
    // MWMO_INPUTAVAILABLE: messages already in the queue end the wait too.
    const DWORD result = MsgWaitForMultipleObjectsEx(count, &Process, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // With no handle, WAIT_OBJECT_0 means queue input, hence the test of count.
    if (count == 1 && result == WAIT_OBJECT_0) {
        Told = true;
        PostMessageA(Window, Message, ProcessId, 0);
    }
}
