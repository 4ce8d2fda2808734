// The screen windows of navigation: messages to the MDI children and their client.
#include <windows.h>

#include "BrowserWindowOps.h"
#include "generic/shared/win32/HTWindow.h"

// Carries out navigation's window operations by messages to the document windows and their MDI
// client. The record holds plain functions without state of their own, so they read gMDIClient at
// each call, and two of them allow for it being null.
std::vector<std::string>& BrowserWindowOps_Recorded(void) {
    static std::vector<std::string> calls;   // only the native build records
    return calls;
}

BrowserWindowOps BrowserWindow_SystemOps(void) {
    BrowserWindowOps ops;
    ops.setTitle = [](HWND window, const char* text) { SetWindowTextA(window, text ? text : ""); };
    ops.close = [](HWND window) { SendMessageA(window, WM_CLOSE, 0, 0); };
    ops.destroy = [](HWND window) { SendMessageA(window, DOCWIN_DESTROY_SELF, 0, 0); };
    ops.showMDIClient = [](int show) {
        if (gMDIClient) ShowWindow(gMDIClient, show ? SW_SHOW : SW_HIDE);
    };
    ops.isActiveMaximized = [](HWND window) {
        if (!gMDIClient) return 0;
        BOOL maximized = FALSE;
        // One message answers both questions: the active child is the result and its maximized
        // state is written through lParam.
        HWND active = reinterpret_cast<HWND>(SendMessageA(gMDIClient, WM_MDIGETACTIVE, 0,
                                                          reinterpret_cast<LPARAM>(&maximized)));
        return active == window && maximized ? 1 : 0;
    };
    ops.mdiNext = [] { Wnd_MDINext(0); };
    return ops;
}
