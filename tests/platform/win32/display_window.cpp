// A real window on the test display: paints two known colours, says where its client area
// is, and stays up until the driver has taken its screenshot.
#include <windows.h>

#include <cstdio>

static const COLORREF kBody = RGB(200, 30, 60);
static const COLORREF kMark = RGB(20, 180, 90);

static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        RECT r;
        GetClientRect(wnd, &r);
        HBRUSH body = CreateSolidBrush(kBody);
        FillRect(dc, &r, body);
        DeleteObject(body);
        // A mark in the top-left quarter tells up from down and left from right.
        RECT m = {10, 10, 50, 40};
        HBRUSH mark = CreateSolidBrush(kMark);
        FillRect(dc, &m, mark);
        DeleteObject(mark);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_TIMER:
        // The driver creates the file named on the command line when it is done.
        if (GetFileAttributesA(reinterpret_cast<const char*>(GetWindowLongPtrA(wnd, GWLP_USERDATA)))
            != INVALID_FILE_ATTRIBUTES)
            DestroyWindow(wnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: display_window <done-file>\n");
        return 2;
    }
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "TarnwellDisplayTest";
    if (!RegisterClassA(&wc))
        return 1;
    HWND wnd = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "display test",
                               WS_POPUP | WS_VISIBLE, 60, 80, 240, 160, nullptr, nullptr, inst, nullptr);
    if (!wnd)
        return 1;
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(argv[1]));
    UpdateWindow(wnd);
    GdiFlush();

    POINT origin = {0, 0};
    ClientToScreen(wnd, &origin);
    RECT r;
    GetClientRect(wnd, &r);
    std::printf("READY %ld %ld %ld %ld\n", origin.x, origin.y, r.right, r.bottom);
    std::fflush(stdout);

    SetTimer(wnd, 1, 50, nullptr);
    // Never outlive a driver that died: give up after 30 s.
    DWORD start = GetTickCount();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (GetTickCount() - start > 30000 && IsWindow(wnd))
            DestroyWindow(wnd);
    }
    return 0;
}
