// What navigation asks of the screen windows: titles, closing, the MDI client. The
// Win32 build sends the messages; the native build records the calls, so the
// navigation runs whole without a window system. Tests may install their own.
#ifndef BROWSERWINDOWOPS_H
#define BROWSERWINDOWOPS_H

#include <string>
#include <vector>

#include "platform/wintypes/PlatformTypes.h"

typedef struct BrowserWindowOps {
    void (*setTitle)(HWND window, const char* text);   // SetWindowText
    void (*close)(HWND window);                        // WM_CLOSE
    void (*destroy)(HWND window);                      // 1325: the MDI client destroys it
    void (*showMDIClient)(int show);
    // 1 when the window is the active MDI child and maximised.
    int (*isActiveMaximized)(HWND window);
    void (*mdiNext)(void);                             // Wnd_MDINext (0)
} BrowserWindowOps;

// Installs a provider (null members: the system's) and returns the one before.
BrowserWindowOps BrowserWindow_SetOps(BrowserWindowOps ops);
BrowserWindowOps BrowserWindow_SystemOps(void);

// The native system's record of the calls, one text each ("title hwnd text", ...).
std::vector<std::string>& BrowserWindowOps_Recorded(void);

// The message the document window takes to have the MDI client destroy it.
enum { DOCWIN_DESTROY_SELF = 1325 };

#endif
