// The font seam of the document engine: fonts are made, measured and deleted through
// it, with CreateFontIndirectA, GetTextMetricsA and GetTextExtentPoint32A in the
// Windows program and a deterministic fake natively; tests install their own.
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
} FontProvider;

// Installs a provider (null members: the system's) and returns the one before.
FontProvider Font_SetProvider(FontProvider provider);
FontProvider Font_SystemProvider(void);

HFONT Font_Create(const LOGFONTA* font);
void Font_Delete(HFONT font);
int Font_GetMetrics(HDC dc, HFONT font, TEXTMETRICA* out);
int Font_TextExtent(HDC dc, HFONT font, const char* text, int32_t length, SIZE* out);

#endif
