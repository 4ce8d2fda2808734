// The Win32 pump pass: every waiting message through the filter, then translated and
// dispatched or dropped.
#include <windows.h>

#include "HTBusyFilter.h"
#include "HTProgress.h"

void Busy_PumpMessages(void) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taken off the queue here, the quit would never reach the message loop.
            PostQuitMessage((int)msg.wParam);
            return;
        }
        int for_stop = gStopWindow && msg.hwnd == (HWND)gStopWindow;
        switch (Busy_ClassifyMessage(msg.message, msg.wParam, for_stop,
                                     Progress_Current()->abortable)) {
        case BUSY_ABORT:
            gAbortRequested = 1;
            return;
        case BUSY_DROP:
            break;
        case BUSY_DISPATCH:
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            break;
        }
    }
}

void Busy_PostClose(void* window) {
    if (IsWindow((HWND)window)) PostMessageA((HWND)window, WM_CLOSE, 0, 0);
}
