// The font seam of the document engine: fonts are made, selected, measured and
// deleted through it, and DCs had and released, with the GDI in the Windows program
// and a deterministic fake natively; tests install their own.
#ifndef FONTPROVIDER_H
#define FONTPROVIDER_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

typedef struct FontProvider {
    // None when the font cannot be made.
    HFONT (*createFont)(const LOGFONTA* font);
    void (*deleteFont)(HFONT font);
    // In the DC with the font selected: dc none is the main window's DC, font none
    // the DC's own. 1 when measured, 0 otherwise.
    int (*getMetrics)(HDC dc, HFONT font, TEXTMETRICA* out);
    int (*textExtent)(HDC dc, HFONT font, const char* text, int32_t length, SIZE* out);
    // Selects the font (none: the system font) into the DC; answers the one it had,
    // which selected again puts the DC back as it was.
    HFONT (*selectFont)(HDC dc, HFONT font);
    // The DC of a window (none: the screen's), none when there is none to be had;
    // every DC had is given back with releaseDC and the same window.
    HDC (*getDC)(HWND window);
    void (*releaseDC)(HWND window, HDC dc);
    // DrawText's DT_CALCRECT size of a text in the DC's current font, with the
    // other format bits given. 1 when measured, 0 otherwise.
    int (*drawTextExtent)(HDC dc, const char* text, int32_t length, UINT format, SIZE* out);
} FontProvider;

// Installs a provider (null members: the system's) and returns the one before.
FontProvider Font_SetProvider(FontProvider provider);
FontProvider Font_SystemProvider(void);

HFONT Font_Create(const LOGFONTA* font);
void Font_Delete(HFONT font);
int Font_GetMetrics(HDC dc, HFONT font, TEXTMETRICA* out);
int Font_TextExtent(HDC dc, HFONT font, const char* text, int32_t length, SIZE* out);
HFONT Font_Select(HDC dc, HFONT font);
HDC Font_GetDC(HWND window);
void Font_ReleaseDC(HWND window, HDC dc);
int Font_DrawTextExtent(HDC dc, const char* text, int32_t length, UINT format, SIZE* out);

#endif
