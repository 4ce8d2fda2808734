// The suite's about program: one dialog with the suite's name, its version and its seven
// programs. When VERPANEL_LOG names a file, its command line is added there first, so a
// test can see that a program started it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "VerPanel.h"

namespace {

INT_PTR CALLBACK PanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    if (const char* log = std::getenv("VERPANEL_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s\n", GetCommandLineA());
            std::fclose(f);
        }
    }
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_VERPANEL), nullptr, PanelProc, 0);
    return 0;
}
