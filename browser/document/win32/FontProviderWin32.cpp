// The Windows fonts: made with CreateFontIndirectA and measured in a DC, by default
// the main window's.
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

}  // namespace

FontProvider Font_SystemProvider(void) {
    FontProvider provider = {create, destroy, metrics, extent};
    return provider;
}
