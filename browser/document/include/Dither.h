// Display forms of decoded images: the one GDI palette of 8-bit screens (a 6 x 6 x 6
// colour cube and the document's background and text colours), dithering to it,
// device-independent bitmap headers for screen and paper, and the placeholders.
#ifndef DITHER_H
#define DITHER_H

#include <stdint.h>

#include "Image.h"
#include "platform/wintypes/PlatformTypes.h"

enum {
    PALETTE_CUBE = 216,             // entries r * 36 + g * 6 + b
    PALETTE_BACKGROUND = 216,
    PALETTE_TEXT = 217,
    PALETTE_ENTRIES = 218,
    PLACEHOLDER_FAILED = 0,         // resource 321
    PLACEHOLDER_SECOND = 1,         // resource 322, for state bit 2
    PLACEHOLDER_NOT_LOADED = 2,     // resource 323
    PLACEHOLDERS = 3,
    PLACEHOLDER_RESOURCE = 321      // the first bitmap resource; the others follow
};

extern int gDisplayBits;            // bits per pixel of the screen, read by Palette_Create
extern HPALETTE gPalette;           // 8-bit screens only
extern LOGPALETTE* gLogPalette;
extern ImageInfo gPlaceholders[PLACEHOLDERS];

int Palette_Create(void);
// 1 when selected and realized (8-bit screens), else 0.
int Palette_Select(HDC dc);
void Palette_UpdateSysColors(void);
void Palette_Free(void);
LOGPALETTE* LogPalette_New(int entries);
// 0, or -1 when the error rows cannot be had (the pixels stay as they were).
int Dither_ToCube(uint8_t* pixels, const PALETTEENTRY* palette, int32_t width, int32_t height,
                  int32_t transparent);
BITMAPINFO* Dither_MakeDIB(int32_t width, int32_t height, uint8_t* pixels, HPALETTE palette, int32_t transparent);
BITMAPINFO* DIB_MakeHeader(int32_t width, int32_t height, const uint8_t* pixels, HPALETTE palette,
                           int32_t transparent, int32_t state);
BITMAPINFO* DIB_MakePrinterHeader(int32_t width, int32_t height, const uint8_t* pixels, HPALETTE palette,
                                  int32_t transparent, int32_t state);
int Image_DrawForPrinter(HDC dc, const RECT* destination, const RECT* source, const ImageInfo* image);
void Image_LoadPlaceholders(void);
void Image_FreePlaceholders(void);

#endif
