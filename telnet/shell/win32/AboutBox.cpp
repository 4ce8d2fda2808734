// The about box: program and WinSock versions; a double click on the icon starts the
// suite's about program.
#include <windows.h>

#include <stdio.h>

#include "SessionDialogs.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

// Fills in the about box's version texts when it opens, paints its icon and handles its buttons.
// The texts come partly from the dialog's own controls and partly from the WinSock data in Win, so
// that data has to be set before the box is shown.
INT_PTR CALLBACK ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowTextA(dialog, "About Telnet");
        char own[64], text[128];
        // The control's initial text is the middle part of the final text, so it is read before
        // being overwritten.
        GetDlgItemTextA(dialog, IDC_ABOUT_VERSION, own, sizeof own);
        snprintf(text, sizeof text, "ORV%s3.0", own);
        SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, text);
        GetDlgItemTextA(dialog, IDC_ABOUT_WINSOCK, own, sizeof own);
        // WinSock keeps the major version in the low byte: 0x0101 shows as 1.1 and 0x0002 as 2.0.
        snprintf(text, sizeof text, "%s%d.%d", own, LOBYTE(Win.WinSockVersion), HIBYTE(Win.WinSockVersion));
        SetDlgItemTextA(dialog, IDC_ABOUT_WINSOCK, text);
        SetDlgItemTextA(dialog, IDC_ABOUT_DESCRIPTION, Win.WinSockDescription);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // FALSE leaves the drawing of any other owner-drawn control to the default handling.
        if (item->CtlID != IDC_ABOUT_ICON)
            return FALSE;
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        DrawIcon(item->hDC, item->rcItem.left, item->rcItem.top, LoadIconA(Win.Instance, "TELNET"));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ABOUT_ICON && HIWORD(wParam) == BN_DOUBLECLICKED) {
            WinExec("VERPANEL", SW_SHOW);   // a missing program is no error here
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
