// The display forms of decoded images: error diffusion to the screen palette's
// colour cube, and the bitmap headers that draw the pixels on the screen (palette
// indexes on 8 bits, the image's own colours deeper) and on paper.
#include "Dither.h"

#include <string.h>

#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTAlloc.h"
#include "PaletteProvider.h"

namespace {

const int kColours = 256;
const int kLevel = 51;           // between two levels of the cube
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A header with its colour table zeroed, or none. X bitmaps round their width up to
// 16; the rows they have are padded to 32 bits already, so the stride stays.
BITMAPINFO* new_header(int32_t width, int32_t height, int bits, int colours, size_t entrySize) {
    size_t size = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colours) * entrySize;
    if (size < sizeof(BITMAPINFO)) size = sizeof(BITMAPINFO);
    BITMAPINFO* header = static_cast<BITMAPINFO*>(HT_Calloc(1, size));
    if (!header) return nullptr;
    int64_t shown = bits == 1 ? (static_cast<int64_t>(width) + 15) / 16 * 16 : width;
    BITMAPINFOHEADER& h = header->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = shown > INT32_MAX ? INT32_MAX : static_cast<LONG>(shown);
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    h.biClrUsed = static_cast<DWORD>(colours);
    return header;
}

WORD* index_table(BITMAPINFO* header) { return reinterpret_cast<WORD*>(header->bmiColors); }

RGBQUAD quad_of(COLORREF colour) {
    RGBQUAD quad = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    return quad;
}

// 8 bits, 256 quads from the palette (entries it lacks are black), the transparent
// entry in the given colour.
BITMAPINFO* rgb_header(int32_t width, int32_t height, HPALETTE palette, int32_t transparent, COLORREF seeThrough) {
    BITMAPINFO* header = new_header(width, height, 8, kColours, sizeof(RGBQUAD));
    if (!header) return nullptr;
    PALETTEENTRY entries[kColours];
    GdiPalette_Read(palette, 0, kColours, entries);
    for (int i = 0; i < kColours; i++) {
        RGBQUAD& q = header->bmiColors[i];
        q.rgbRed = entries[i].peRed;
        q.rgbGreen = entries[i].peGreen;
        q.rgbBlue = entries[i].peBlue;
    }
    if (transparent >= 0 && transparent < kColours) header->bmiColors[transparent] = quad_of(seeThrough);
    return header;
}

BITMAPINFO* bitmap_header(int32_t width, int32_t height, COLORREF background, COLORREF foreground) {
    BITMAPINFO* header = new_header(width, height, 1, 2, sizeof(RGBQUAD));
    if (!header) return nullptr;
    header->bmiColors[0] = quad_of(background);
    header->bmiColors[1] = quad_of(foreground);
    return header;
}

int32_t cube_level(int32_t value) {
    int32_t level = (value + kLevel / 2) / kLevel;
    return level < 0 ? 0 : level > 5 ? 5 : level;
}

}  // namespace

int Dither_ToCube(uint8_t* pixels, const PALETTEENTRY* palette, int32_t width, int32_t height, int32_t transparent) {
    if (!pixels || !palette || width <= 0 || height <= 0) return 0;
    size_t columns = static_cast<size_t>(width) + 2;
    int32_t* errors = static_cast<int32_t*>(HT_Calloc(columns * 3, sizeof(int32_t)));
    if (!errors) return -1;
    int32_t* below[3] = {errors, errors + columns, errors + 2 * columns};   // red, green, blue
    size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    for (int32_t y = 0; y < height; y++) {
        // Top row first: the last in memory.
        uint8_t* row = pixels + static_cast<size_t>(height - 1 - y) * stride;
        int32_t right[3] = {0, 0, 0};
        int32_t lowerRight[3] = {0, 0, 0};
        for (int32_t j = 0; j < width; j++) {
            size_t at = static_cast<size_t>(j) + 1;
            if (row[j] == transparent) {
                // The background entry; no error crosses it.
                row[j] = PALETTE_BACKGROUND;
                for (int c = 0; c < 3; c++) below[c][at] = right[c] = lowerRight[c] = 0;
                continue;
            }
            const PALETTEENTRY& colour = palette[row[j]];
            const int32_t channel[3] = {colour.peRed, colour.peGreen, colour.peBlue};
            int32_t level[3];
            for (int c = 0; c < 3; c++) {
                int32_t value = channel[c] + right[c] + below[c][at];
                level[c] = cube_level(value);
                int32_t error = value - level[c] * kLevel;
                below[c][at - 1] += error * 3 / 16;
                below[c][at] = lowerRight[c] + error * 5 / 16;
                right[c] = error - error * 9 / 16;
                lowerRight[c] = error / 16;
            }
            row[j] = static_cast<uint8_t>(level[0] * 36 + level[1] * 6 + level[2]);
        }
    }
    HT_Free(errors);
    return 0;
}

BITMAPINFO* Dither_MakeDIB(int32_t width, int32_t height, uint8_t* pixels, HPALETTE palette, int32_t transparent) {
    if (!palette) {
        BITMAPINFO* header = new_header(width, height, 1, 2, sizeof(WORD));
        if (!header) return nullptr;
        index_table(header)[0] = PALETTE_BACKGROUND;
        index_table(header)[1] = PALETTE_TEXT;
        return header;
    }
    BITMAPINFO* header = new_header(width, height, 8, kColours, sizeof(WORD));
    if (!header) return nullptr;
    // Entries past the screen palette draw as its first.
    for (int i = 0; i < kColours; i++) index_table(header)[i] = static_cast<WORD>(i < PALETTE_ENTRIES ? i : 0);
    PALETTEENTRY entries[kColours];
    GdiPalette_Read(palette, 0, kColours, entries);
    if (Dither_ToCube(pixels, entries, width, height, transparent) < 0) {
        HT_Free(header);
        return nullptr;
    }
    return header;
}

BITMAPINFO* DIB_MakeHeader(int32_t width, int32_t height, const uint8_t*, HPALETTE palette, int32_t transparent,
                           int32_t state) {
    if (state & IMAGE_XBM) return bitmap_header(width, height, Prefs_WindowColor(), Prefs_WindowTextColor());
    return rgb_header(width, height, palette, transparent, Prefs_WindowColor());
}

BITMAPINFO* DIB_MakePrinterHeader(int32_t width, int32_t height, const uint8_t*, HPALETTE palette,
                                  int32_t transparent, int32_t state) {
    if (state & IMAGE_XBM) return bitmap_header(width, height, kWhite, kBlack);
    return rgb_header(width, height, palette, transparent, kWhite);
}
