// Stand-in for the palette, dithering and bitmap headers.
#include "browser/document/include/Dither.h"
#include "StubLog.h"

// Nothing is dithered, drawn or turned into a bitmap header: the calls are logged, and those that
// would return a header or a logical palette return null. Palette_Create answers 1 although
// gPalette stays null, so callers must cope with a null palette after that answer. The display
// depth is fixed at 24 bits unless a test changes the variable.
int gDisplayBits = 24;
HPALETTE gPalette = nullptr;
LOGPALETTE* gLogPalette = nullptr;
// Image_LoadPlaceholders only logs, so these records keep their starting contents unless a test
// fills them.
ImageInfo gPlaceholders[PLACEHOLDERS];

int Palette_Create(void) {
    StubCall("Palette_Create");
    return 1;
}

int Palette_Select(HDC dc) {
    StubCall("Palette_Select").arg(dc);
    return 0;
}

void Palette_UpdateSysColors(void) { StubCall("Palette_UpdateSysColors"); }

void Palette_Free(void) { StubCall("Palette_Free"); }

LOGPALETTE* LogPalette_New(int entries) {
    StubCall("LogPalette_New").arg(entries);
    return nullptr;
}

int Dither_ToCube(uint8_t* pixels, const PALETTEENTRY* palette, int32_t width, int32_t height, int32_t transparent) {
    StubCall("Dither_ToCube").arg(pixels).arg(palette).arg(width).arg(height).arg(transparent);
    // The pixels are left as they came, along with the -1.
    return -1;
}

BITMAPINFO* Dither_MakeDIB(int32_t width, int32_t height, uint8_t* pixels, HPALETTE palette, int32_t transparent) {
    StubCall("Dither_MakeDIB").arg(width).arg(height).arg(pixels).arg(palette).arg(transparent);
    // The pixels are neither kept nor freed here, so they stay with the caller, who gets no header
    // for them.
    return nullptr;
}

BITMAPINFO* DIB_MakeHeader(int32_t width, int32_t height, const uint8_t* pixels, HPALETTE palette,
                           int32_t transparent, int32_t state) {
    StubCall("DIB_MakeHeader").arg(width).arg(height).arg(pixels).arg(palette).arg(transparent).arg(state);
    return nullptr;
}

BITMAPINFO* DIB_MakePrinterHeader(int32_t width, int32_t height, const uint8_t* pixels, HPALETTE palette,
                                  int32_t transparent, int32_t state) {
    StubCall("DIB_MakePrinterHeader").arg(width).arg(height).arg(pixels).arg(palette).arg(transparent).arg(state);
    return nullptr;
}

int Image_DrawForPrinter(HDC dc, const RECT* destination, const RECT* source, const ImageInfo* image) {
    StubCall("Image_DrawForPrinter").arg(dc).arg(destination).arg(source).arg(image);
    return 0;
}

void Image_LoadPlaceholders(void) { StubCall("Image_LoadPlaceholders"); }

void Image_FreePlaceholders(void) { StubCall("Image_FreePlaceholders"); }
