// The news reader's private window messages, through which every session reports to the
// window that owns it.
#pragma once
#include <windows.h>

#define WM_NEWS_LOADED (WM_USER + 1000)        // 0x7E8
#define WM_NEWS_GROUPS (WM_USER + 1001)        // 0x7E9
#define WM_NEWS_GROUPLIST (WM_USER + 1003)     // 0x7EB
#define WM_NEWS_LISTPROGRESS (WM_USER + 1004)  // 0x7EC
#define WM_NEWS_POSTED (WM_USER + 1006)        // 0x7EE
#define WM_NEWS_XHDRFAILED (WM_USER + 1008)    // 0x7F0
#define WM_NEWS_SHOWMESSAGE (WM_USER + 1009)   // the frame's own: the status text to show

static_assert(WM_NEWS_LOADED == 0x7E8 && WM_NEWS_XHDRFAILED == 0x7F0, "message numbers");
