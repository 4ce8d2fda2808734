// The font seam: the provider in force and the calls that go through it.
#include "FontProvider.h"

namespace {

// Sends every font call through one table of functions, which starts as the system's and can be
// replaced at run time. The wrappers check their arguments first and then call whatever the table
// holds.
FontProvider gProvider = Font_SystemProvider();

// Fills each missing entry from the system, so a provider may replace a few functions and the
// wrappers need not test for null.
FontProvider filled(FontProvider provider) {
    FontProvider system = Font_SystemProvider();
    if (!provider.createFont) provider.createFont = system.createFont;
    if (!provider.deleteFont) provider.deleteFont = system.deleteFont;
    if (!provider.getMetrics) provider.getMetrics = system.getMetrics;
    if (!provider.textExtent) provider.textExtent = system.textExtent;
    if (!provider.selectFont) provider.selectFont = system.selectFont;
    if (!provider.getDC) provider.getDC = system.getDC;
    if (!provider.releaseDC) provider.releaseDC = system.releaseDC;
    if (!provider.drawTextExtent) provider.drawTextExtent = system.drawTextExtent;
    return provider;
}

}  // namespace

// Returns the table that was in force, so a caller can put it back later with a second call.
FontProvider Font_SetProvider(FontProvider provider) {
    FontProvider previous = gProvider;
    gProvider = filled(provider);
    return previous;
}

HFONT Font_Create(const LOGFONTA* font) { return font ? gProvider.createFont(font) : nullptr; }

void Font_Delete(HFONT font) {
    if (font) gProvider.deleteFont(font);
}

int Font_GetMetrics(HDC dc, HFONT font, TEXTMETRICA* out) { return out ? gProvider.getMetrics(dc, font, out) : 0; }

int Font_TextExtent(HDC dc, HFONT font, const char* text, int32_t length, SIZE* out) {
    if (!out) return 0;
    // Cleared before the other checks, so rejected arguments leave a size of 0 by 0.
    out->cx = out->cy = 0;
    if (!text || length < 0) return 0;
    return gProvider.textExtent(dc, font, text, length, out);
}

HFONT Font_Select(HDC dc, HFONT font) { return dc ? gProvider.selectFont(dc, font) : nullptr; }

HDC Font_GetDC(HWND window) { return gProvider.getDC(window); }

void Font_ReleaseDC(HWND window, HDC dc) {
    // A null DC is skipped, so a failed Font_GetDC can still be paired with a release.
    if (dc) gProvider.releaseDC(window, dc);
}

int Font_DrawTextExtent(HDC dc, const char* text, int32_t length, UINT format, SIZE* out) {
    if (!out) return 0;
    out->cx = out->cy = 0;
    if (!text || length < 0) return 0;
    return gProvider.drawTextExtent(dc, text, length, format, out);
}
