// The palette seam: the provider in force and the calls that go through it.
#include "PaletteProvider.h"

#include <string.h>

namespace {

// Sends palette work through gProvider, a table of functions that starts as the system's and can
// be swapped. A slot left null is filled here from the system table, so the calls below use the
// slots untested; they check handles and arrays for null themselves before the provider is
// reached.
PaletteProvider filled(PaletteProvider provider) {
    PaletteProvider system = GdiPalette_SystemProvider();
    if (!provider.create) provider.create = system.create;
    if (!provider.getEntries) provider.getEntries = system.getEntries;
    if (!provider.setEntries) provider.setEntries = system.setEntries;
    if (!provider.destroy) provider.destroy = system.destroy;
    if (!provider.screenDepth) provider.screenDepth = system.screenDepth;
    return provider;
}

PaletteProvider gProvider = GdiPalette_SystemProvider();

}  // namespace

// The table handed back is complete, so passing it in again later restores what was in force.
PaletteProvider GdiPalette_SetProvider(PaletteProvider provider) {
    PaletteProvider previous = gProvider;
    gProvider = filled(provider);
    return previous;
}

HPALETTE GdiPalette_Create(const LOGPALETTE* entries) { return entries ? gProvider.create(entries) : nullptr; }

void GdiPalette_Read(HPALETTE palette, uint32_t start, uint32_t count, PALETTEENTRY* out) {
    if (!out) return;
    // Cleared first, so a null palette reads as all-zero entries.
    memset(out, 0, count * sizeof *out);
    if (palette) gProvider.getEntries(palette, start, count, out);
}

uint32_t GdiPalette_Set(HPALETTE palette, uint32_t start, uint32_t count, const PALETTEENTRY* entries) {
    return palette && entries ? gProvider.setEntries(palette, start, count, entries) : 0;
}

void GdiPalette_Delete(HPALETTE palette) {
    if (palette) gProvider.destroy(palette);
}

int GdiPalette_ScreenDepth(void) { return gProvider.screenDepth(); }
