// A real window on the test display: paints two known colours, says where its client area
// is, and stays up until the driver has taken its screenshot. Beside it a window with a
// caption, whose minimize, maximize and close buttons it finds by hit-testing and names.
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

// The screen rectangle of each caption button: the points of the caption row and the
// button's column that hit-test as that button.
static void PrintButtons(HWND wnd)
{
    static const struct { const char* name; LRESULT hit; } buttons[] = {
        {"min", HTMINBUTTON}, {"max", HTMAXBUTTON}, {"close", HTCLOSE}};
    RECT w;
    GetWindowRect(wnd, &w);
    int row = w.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    auto hit = [wnd](int x, int y) { return SendMessageA(wnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    std::printf("BUTTONS");
    for (const auto& b : buttons) {
        int left = -1, right = -1, top = -1, bottom = -1;
        for (int x = w.left; x < w.right; ++x)
            if (hit(x, row) == b.hit) {
                if (left < 0)
                    left = x;
                right = x + 1;
            }
        for (int y = w.top; y < w.bottom && left >= 0; ++y)
            if (hit((left + right) / 2, y) == b.hit) {
                if (top < 0)
                    top = y;
                bottom = y + 1;
            }
        std::printf(" %s %d %d %d %d", b.name, left, top, right, bottom);
    }
    std::printf("\n");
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
    HWND captioned = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "caption test", WS_OVERLAPPEDWINDOW,
                                     60, 260, 240, 120, nullptr, nullptr, inst, nullptr);
    if (!captioned)
        return 1;
    ShowWindow(captioned, SW_SHOWNOACTIVATE);
    UpdateWindow(captioned);
    GdiFlush();

    POINT origin = {0, 0};
    ClientToScreen(wnd, &origin);
    RECT r;
    GetClientRect(wnd, &r);
    std::printf("READY %ld %ld %ld %ld\n", origin.x, origin.y, r.right, r.bottom);
    PrintButtons(captioned);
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
