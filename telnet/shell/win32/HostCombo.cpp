// The host history in a session dialog's host combo box.
#include <windows.h>

#include "HostList.h"
#include "TermelaWindows.h"

void FillHostCombo(HWND combo) {
    for (const std::string& name : HostListNames())
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}
