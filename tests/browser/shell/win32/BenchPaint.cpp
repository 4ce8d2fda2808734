// The navigation benchmark's painting: the real painter into a bitmap of the screen's
// format, so the figures are those of a window.
#include <windows.h>

#include <chrono>

#include "tests/browser/shell/BenchPaint.h"
#include "browser/document/include/Painter.h"
#include "browser/shell/include/BrowserWindow.h"

// Times the painting of a whole document, one window height after another, and returns the
// seconds, or -1 with no screens counted when there is no document, the size is not positive or
// the bitmap cannot be made. The painter draws through the window's own dc and scrollY, so both
// are swapped for the run and put back afterwards.
double BenchPaint_Screens(BrowserWindow* window, int width, int height, int* screens) {
    *screens = 0;
    Document* d = window ? window->currentDocument : nullptr;
    if (!d || width <= 0 || height <= 0) return -1;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!dc || !bitmap) {
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
        return -1;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    HDC windowDC = window->dc;
    int32_t top = window->scrollY;
    window->dc = dc;
    const RECT area = {0, 0, width, height};
    auto start = std::chrono::steady_clock::now();
    for (int32_t y = 0;; y += height) {
        window->scrollY = y;
        Painter_DrawDocument(window, &area, 0, -1, -1, 1, 1);
        ++*screens;
        // Tested after painting, so even an empty page counts one screen. A page 1000 px high with
        // a height of 480 is painted at 0, 480 and 960, three screens.
        if (y + height >= d->height) break;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window->scrollY = top;
    window->dc = windowDC;
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return seconds;
}
