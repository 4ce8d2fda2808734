// The 16-bit conventions on Win32.
#include "Win16.h"

bool Win16_IsCtlColor(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

bool Win16_PreviousInstance(const char* name) {
    // Kept until the process ends: its existence is the instance.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    return mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Win16_SearchPath(const char* file, char* out, DWORD size) {
    char* part = nullptr;
    DWORD n = SearchPathA(nullptr, file, nullptr, size, out, &part);
    return n > 0 && n < size;
}
