// The Windows fonts: made with CreateFontIndirectA and measured in a DC, by default
// the main window's; DCs from GetDC.
#include <windows.h>

#include "FontProvider.h"
#include "generic/shared/win32/HTWindow.h"

namespace {

HFONT create(const LOGFONTA* font) { return CreateFontIndirectA(font); }

void destroy(HFONT font) { DeleteObject(font); }

// Runs the measurement with the font selected, in the given DC or the main window's.
template <class Measure>
int in_dc(HDC dc, HFONT font, Measure measure) {
    HWND owner = dc ? nullptr : gFrameWindow;
    HDC use = dc ? dc : GetDC(owner);
    if (!use) return 0;
    HGDIOBJ previous = font ? SelectObject(use, font) : nullptr;
    int ok = measure(use) ? 1 : 0;
    if (previous) SelectObject(use, previous);
    if (!dc) ReleaseDC(owner, use);
    return ok;
}

int metrics(HDC dc, HFONT font, TEXTMETRICA* out) {
    return in_dc(dc, font, [out](HDC use) { return GetTextMetricsA(use, out) != 0; });
}

int extent(HDC dc, HFONT font, const char* text, int32_t length, SIZE* out) {
    if (length == 0) return 1;
    return in_dc(dc, font, [=](HDC use) { return GetTextExtentPoint32A(use, text, length, out) != 0; });
}

HFONT select(HDC dc, HFONT font) {
    HGDIOBJ use = font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
    return static_cast<HFONT>(SelectObject(dc, use));
}

HDC get_dc(HWND window) { return GetDC(window); }

void release_dc(HWND window, HDC dc) { ReleaseDC(window, dc); }

int draw_extent(HDC dc, const char* text, int32_t length, UINT format, SIZE* out) {
    RECT box = {0, 0, 0, 0};
    if (length > 0 && !DrawTextA(dc, text, length, &box, format | DT_CALCRECT)) return 0;
    out->cx = box.right - box.left;
    out->cy = box.bottom - box.top;
    return 1;
}

}  // namespace

FontProvider Font_SystemProvider(void) {
    FontProvider provider = {create, destroy, metrics, extent, select, get_dc, release_dc, draw_extent};
    return provider;
}
