// The host history and the file lists in the session dialogs' combo boxes.
#include <windows.h>

#include "HostList.h"
#include "SessionDialogs.h"
#include "TermelaWindows.h"

void FillHostCombo(HWND combo) {
    for (const std::string& name : HostListNames())
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// Listed by hand: the directory-listing call moves the current directory, and with it
// every later path of a relative ETC.
void FillFileCombo(HWND combo, const char* pattern) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
    } while (FindNextFileA(find, &found));
    FindClose(find);
}
