// The display on Windows: GDI palettes and the screen's depth, the palette selected
// into a DC, images drawn for the printer, and the placeholders loaded from the
// program's bitmap resources.
#include <windows.h>

#include "browser/document/Placeholders.h"
#include "Dither.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/win32/HTWindow.h"
#include "PaletteProvider.h"

namespace {

HPALETTE create(const LOGPALETTE* entries) { return CreatePalette(entries); }

uint32_t get_entries(HPALETTE palette, uint32_t start, uint32_t count, PALETTEENTRY* out) {
    return GetPaletteEntries(palette, start, count, out);
}

uint32_t set_entries(HPALETTE palette, uint32_t start, uint32_t count, const PALETTEENTRY* entries) {
    return SetPaletteEntries(palette, start, count, entries);
}

void destroy(HPALETTE palette) { DeleteObject(palette); }

int screen_depth() {
    HDC screen = GetDC(nullptr);
    int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return bits;
}

}  // namespace

PaletteProvider GdiPalette_SystemProvider(void) {
    PaletteProvider provider = {create, get_entries, set_entries, destroy, screen_depth};
    return provider;
}

int Palette_Select(HDC dc) {
    if (gDisplayBits != 8 || !gPalette || !dc) return 0;
    if (!SelectPalette(dc, gPalette, FALSE)) return 0;
    return RealizePalette(dc) != GDI_ERROR ? 1 : 0;
}

int Image_DrawForPrinter(HDC dc, const RECT* destination, const RECT* source, const ImageInfo* image) {
    if (!dc || !destination || !source || !image || !image->pixels) return 0;
    // A dithered image holds indexes into the screen palette, whose background entry
    // stands for its transparent pixels.
    bool dithered = gDisplayBits == 8 && (image->state & IMAGE_DITHERED);
    BITMAPINFO* header = dithered ? DIB_MakePrinterHeader(image->width, image->height, image->pixels, gPalette,
                                                          PALETTE_BACKGROUND, image->state)
                                  : DIB_MakePrinterHeader(image->width, image->height, image->pixels, image->palette,
                                                          image->transparent, image->state);
    if (!header) return 0;
    int drawn = StretchDIBits(dc, destination->left, destination->top, destination->right - destination->left,
                              destination->bottom - destination->top, source->left, source->top,
                              source->right - source->left, source->bottom - source->top, image->pixels, header,
                              DIB_RGB_COLORS, SRCCOPY);
    HT_Free(header);
    return drawn;
}

void Image_LoadPlaceholders(void) {
    Image_FreePlaceholders();
    HINSTANCE program = GetModuleHandleA(nullptr);
    HDC dc = GetDC(gFrameWindow);
    for (int i = 0; i < PLACEHOLDERS; i++) {
        HBITMAP bitmap = LoadBitmapA(program, MAKEINTRESOURCEA(PLACEHOLDER_RESOURCE + i));
        BITMAP size;
        if (bitmap && GetObjectA(bitmap, sizeof size, &size) &&
            Placeholder_Make(&gPlaceholders[i], size.bmWidth, size.bmHeight)) {
            // GetDIBits fills the colour table and rewrites the header's counts; the
            // header stays in the form the others have.
            ImageInfo& record = gPlaceholders[i];
            BITMAPINFOHEADER form = record.display->bmiHeader;
            GetDIBits(dc, bitmap, 0, static_cast<UINT>(record.height), record.pixels, record.display, DIB_RGB_COLORS);
            record.display->bmiHeader = form;
        }
        if (bitmap) DeleteObject(bitmap);
    }
    ReleaseDC(gFrameWindow, dc);
}
