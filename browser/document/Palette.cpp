// The display state set up at start and freed at exit: the screen's depth, the one
// palette of 8-bit screens (the 6 x 6 x 6 cube and the document's background and
// text colours) and the three placeholder images.
#include <stddef.h>
#include <string.h>

#include "browser/document/Placeholders.h"
#include "browser/shell/PrefsPaths.h"
#include "Dither.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "PaletteProvider.h"

// Keeps the screen depth and, on 8-bit screens, a logical palette with its GDI handle, in globals
// that the functions here share. Palette_Create fills the table first and makes the handle from
// it; Palette_UpdateSysColors later changes two entries in the table and sends the same two to the
// handle, so the pair stays in step. At other depths both stay null and the update does nothing.
// The image records own their pixels and header until Image_FreePlaceholders.
int gDisplayBits = 0;
HPALETTE gPalette = nullptr;
LOGPALETTE* gLogPalette = nullptr;
ImageInfo gPlaceholders[PLACEHOLDERS];

namespace {

const unsigned kStringCannotMalloc = 65288;
const int kPlaceholderReferences = 32000;   // never let go by documents

PALETTEENTRY entry_of(COLORREF colour) {
    PALETTEENTRY entry = {GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
    return entry;
}

void empty(ImageInfo* record) {
    memset(record, 0, sizeof *record);
    record->transparent = -1;
}

void set_document_colours(LOGPALETTE* palette) {
    palette->palPalEntry[PALETTE_BACKGROUND] = entry_of(Prefs_WindowColor());
    palette->palPalEntry[PALETTE_TEXT] = entry_of(Prefs_WindowTextColor());
}

}  // namespace

// Returns 1 on each path, so only gPalette and gLogPalette tell a caller whether there is a
// palette.
int Palette_Create(void) {
    Palette_Free();
    gDisplayBits = GdiPalette_ScreenDepth();
    if (gDisplayBits != 8) return 1;
    gLogPalette = LogPalette_New(PALETTE_ENTRIES);
    if (!gLogPalette) return 1;
    for (int r = 0; r < 6; r++) {
        for (int g = 0; g < 6; g++) {
            for (int b = 0; b < 6; b++) {
                PALETTEENTRY entry = {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
                // Steps of 51 take a channel from 0 to 255, and the cube fills entries 0 to 215:
                // r=5, g=0, b=2 gives entry 182 with the colour (255, 0, 102).
                gLogPalette->palPalEntry[r * 36 + g * 6 + b] = entry;
            }
        }
    }
    set_document_colours(gLogPalette);
    gPalette = GdiPalette_Create(gLogPalette);
    return 1;
}

void Palette_UpdateSysColors(void) {
    if (!gLogPalette) return;
    set_document_colours(gLogPalette);
    // Two entries go out in one call, which relies on PALETTE_TEXT being the index right after
    // PALETTE_BACKGROUND.
    GdiPalette_Set(gPalette, PALETTE_BACKGROUND, 2, &gLogPalette->palPalEntry[PALETTE_BACKGROUND]);
}

void Palette_Free(void) {
    HT_Free(gLogPalette);
    gLogPalette = nullptr;
    GdiPalette_Delete(gPalette);
    gPalette = nullptr;
}

LOGPALETTE* LogPalette_New(int entries) {
    if (entries < 0 || entries > 0xFFFF) return nullptr;
    // LOGPALETTE already holds one entry, so the size is counted from where the entries start: 256
    // of them need 4 + 256 * 4 = 1028 bytes.
    size_t size = offsetof(LOGPALETTE, palPalEntry) + static_cast<size_t>(entries) * sizeof(PALETTEENTRY);
    LOGPALETTE* palette = static_cast<LOGPALETTE*>(HT_Calloc(1, size < sizeof(LOGPALETTE) ? sizeof(LOGPALETTE) : size));
    if (!palette) {
        MSG_ErrorBox(0, kStringCannotMalloc, static_cast<unsigned>(size));
        return nullptr;
    }
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(entries);
    return palette;
}

bool Placeholder_Make(ImageInfo* record, int32_t width, int32_t height) {
    empty(record);
    if (width <= 0 || height <= 0) return false;
    // Rounds a row up to a multiple of 4: a width of 5 gives (5 + 3) & ~3 = 8 bytes.
    size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    record->pixels = static_cast<uint8_t*>(HT_Calloc(stride, static_cast<size_t>(height)));
    record->display = DIB_MakeHeader(width, height, record->pixels, nullptr, -1, 0);
    if (!record->pixels || !record->display) {
        HT_Free(record->pixels);
        HT_Free(record->display);
        empty(record);
        return false;
    }
    record->references = kPlaceholderReferences;
    record->width = width;
    record->height = height;
    return true;
}

void Image_FreePlaceholders(void) {
    for (ImageInfo& record : gPlaceholders) {
        HT_Free(record.pixels);
        HT_Free(record.display);
        empty(&record);
    }
}
