// The palette seam of the document engine: GDI palettes made, read, changed and
// deleted, and the screen's depth, through the GDI in the Windows program and in
// memory natively (a 24-bit screen); tests and tools install their own depth.
#ifndef PALETTEPROVIDER_H
#define PALETTEPROVIDER_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

typedef struct PaletteProvider {
    // A palette of the given entries; none when it cannot be made.
    HPALETTE (*create)(const LOGPALETTE* entries);
    // Copies up to count entries from start on into out; answers how many it copied.
    uint32_t (*getEntries)(HPALETTE palette, uint32_t start, uint32_t count, PALETTEENTRY* out);
    // Changes up to count entries from start on; answers how many it changed.
    uint32_t (*setEntries)(HPALETTE palette, uint32_t start, uint32_t count, const PALETTEENTRY* entries);
    void (*destroy)(HPALETTE palette);
    // Bits per pixel of the screen.
    int (*screenDepth)(void);
} PaletteProvider;

// Installs a provider (null members: the system's) and returns the one before.
PaletteProvider GdiPalette_SetProvider(PaletteProvider provider);
PaletteProvider GdiPalette_SystemProvider(void);

HPALETTE GdiPalette_Create(const LOGPALETTE* entries);
// Reads count entries from start on; those the palette does not have read as zero.
void GdiPalette_Read(HPALETTE palette, uint32_t start, uint32_t count, PALETTEENTRY* out);
uint32_t GdiPalette_Set(HPALETTE palette, uint32_t start, uint32_t count, const PALETTEENTRY* entries);
void GdiPalette_Delete(HPALETTE palette);
int GdiPalette_ScreenDepth(void);

#endif
