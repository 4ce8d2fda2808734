// The program start's Windows side: the hand-over to a running instance, the window
// classes, the frame with everything it shows, the message loop and the splash window.
#include <windows.h>

#include <stdio.h>

#include "include/App.h"
#include "include/Buttons.h"
#include "include/DocWin.h"
#include "include/Frame.h"
#include "include/History.h"
#include "include/Hotlist.h"
#include "browser/document/include/Dither.h"
#include "browser/document/include/StyleSheet.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WSApi.h"

namespace {

// Starts the program on Windows: system facts go into globals, a running copy is looked for by its
// frame class, the window classes are registered, the frame is made and shown, and messages are
// pumped until WM_QUIT. The classes must be registered before App_InitInstance creates the frame,
// and the search for a running copy must come before that too, or it would find this process's own
// frame. The splash window lives in one static record and ends through Splash_Close, called
// directly or by its timer.
HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// A null window means no splash is up. The bitmap must outlive the window, which copies from it at
// every WM_PAINT, and the class name is kept because unregistering needs it again.
struct Splash {
    HWND window;
    HBITMAP bitmap;
    int width;
    int height;
    char className[64];
};

Splash gSplash = {};

LRESULT CALLBACK Splash_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, gSplash.bitmap);
        BitBlt(dc, 0, 0, gSplash.width, gSplash.height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CALLBACK splash_timer(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    Splash_Close();
}

}  // namespace

void App_ReadSystem(void) {
    DWORD version = GetVersion();
    // The top bit marks a system outside the NT line and the low byte is the major version:
    // 0x80000A03 sets gIsWin32s and gives gWindowsVersion 3.
    gIsWin32s = (version & 0x80000000u) != 0;
    gWindowsVersion = static_cast<int>(version & 0xFF);
    gSmallScreen = GetSystemMetrics(SM_CXFULLSCREEN) < 801;
    gBorderHeight = GetSystemMetrics(SM_CYBORDER);
}

int App_ActivatePrevInstance(void) {
    char name[64];
    snprintf(name, sizeof name, FRAME_CLASS_FORMAT, gProductName);
    HWND running = FindWindowA(name, nullptr);
    if (!running) return 0;
    // The second start's command line is not passed on.
    SendMessageA(running, WM_USER, 0, 0);
    return 1;
}

int App_RegisterClasses(void) {
    // The chain stops at the first step that answers 0; later steps do not run and nothing already
    // registered is undone here.
    return BHBar_Init(1) && Frame_InitBrush() && Frame_RegisterClass() && GWC_RegisterClass() && URLBar_Init() &&
           ButtonBar_Init() && TBar_RegisterClass() && BHBar_RegisterClass() && DocWin_RegisterClass() &&
           PushBtn_RegisterClass() && AnimBtn_RegisterClass();
}

int App_InitInstance(int show) {
    // Only a missing frame fails the start. The results of the later steps are not looked at, so 1
    // means no more than that the frame exists.
    if (!Frame_Create()) return 0;
    WS_load(gNetworkEnabled);
    HTAnchor_init();
    Hotlist_Load();
    SessionHistory_Init();
    GlobalHistory_Load();
    StyleSheet_Init();
    TempFiles_Init();
    Palette_Create();
    Image_LoadPlaceholders();
    ShowWindow(gFrameWindow, show);
    UpdateWindow(gFrameWindow);
    HDC dc = GetDC(gFrameWindow);
    Palette_Select(dc);
    ReleaseDC(gFrameWindow, dc);
    return 1;
}

int App_MessageLoop(void) {
    MSG m;
    // GetMessageA answers 0 for WM_QUIT and -1 on an error, and the test above 0 ends the loop for
    // both.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        // The MDI client's system keys are tried first, then the accelerator table; a key that
        // either one takes must not be dispatched as well.
        if (!(gMDIClient && TranslateMDISysAccel(gMDIClient, &m)) &&
            !(gFrameWindow && gAccelTable && TranslateAcceleratorA(gFrameWindow, gAccelTable, &m))) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // A transfer that left the busy state on: the base frame ends it.
        if (gBusy) Progress_Pop(nullptr);
    }
    return static_cast<int>(m.wParam);
}

void Splash_Show(void) {
    if (gNoSplash) return;
    gSplash.bitmap = LoadBitmapA(instance(), MAKEINTRESOURCEA(APP_SPLASH_BITMAP));
    if (!gSplash.bitmap) return;
    BITMAP size = {};
    GetObjectA(gSplash.bitmap, sizeof size, &size);
    gSplash.width = size.bmWidth;
    gSplash.height = size.bmHeight;
    snprintf(gSplash.className, sizeof gSplash.className, "%s_Splash", gProductName);
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = Splash_WndProc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));   // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = gSplash.className;
    RegisterClassA(&wc);
    // Two pixels more than the picture leave room for the one-pixel WS_BORDER on each side.
    int width = gSplash.width + 2;
    int height = gSplash.height + 2;
    int x = GetSystemMetrics(SM_CXSCREEN) / 2 - gSplash.width / 2;
    int y = GetSystemMetrics(SM_CYSCREEN) / 2 - gSplash.height / 2;
    gSplash.window = CreateWindowExA(WS_EX_TOPMOST, gSplash.className, APP_FULL_NAME, WS_POPUP | WS_BORDER | WS_VISIBLE,
                                     x, y, width, height, nullptr, nullptr, instance(), nullptr);
    if (!gSplash.window) {
        DeleteObject(gSplash.bitmap);
        gSplash.bitmap = nullptr;
        UnregisterClassA(gSplash.className, instance());
        return;
    }
    // Paints at once, without waiting for a message loop to deliver WM_PAINT.
    UpdateWindow(gSplash.window);
    SetTimer(gSplash.window, 1, APP_SPLASH_MS, splash_timer);
}

void Splash_Close(void) {
    if (gNoSplash || !gSplash.window) return;
    // The window goes first: its class cannot be unregistered while it exists, and it paints from
    // the bitmap. Its pending timer goes with it.
    DestroyWindow(gSplash.window);
    gSplash.window = nullptr;
    if (gSplash.bitmap) DeleteObject(gSplash.bitmap);
    gSplash.bitmap = nullptr;
    UnregisterClassA(gSplash.className, instance());
}
