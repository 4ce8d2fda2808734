// The native build's display: a 24-bit screen, palettes as arrays in memory, no GDI
// to draw with, and placeholders of the real ones' size with no picture in them.
#include <new>
#include <vector>

#include "browser/document/Placeholders.h"
#include "Dither.h"
#include "PaletteProvider.h"

namespace {

const int kPlaceholderWidth = 44;
const int kPlaceholderHeight = 62;

struct MemoryPalette {
    std::vector<PALETTEENTRY> entries;
};

MemoryPalette* memory(HPALETTE palette) { return reinterpret_cast<MemoryPalette*>(palette); }

HPALETTE create(const LOGPALETTE* entries) {
    MemoryPalette* made = new (std::nothrow) MemoryPalette;
    if (!made) return nullptr;
    made->entries.assign(entries->palPalEntry, entries->palPalEntry + entries->palNumEntries);
    return reinterpret_cast<HPALETTE>(made);
}

// The entries from start on that the palette has, at most count.
uint32_t reach(HPALETTE palette, uint32_t start, uint32_t count) {
    uint32_t size = static_cast<uint32_t>(memory(palette)->entries.size());
    if (start >= size) return 0;
    return count < size - start ? count : size - start;
}

uint32_t get_entries(HPALETTE palette, uint32_t start, uint32_t count, PALETTEENTRY* out) {
    uint32_t n = reach(palette, start, count);
    for (uint32_t i = 0; i < n; i++) out[i] = memory(palette)->entries[start + i];
    return n;
}

uint32_t set_entries(HPALETTE palette, uint32_t start, uint32_t count, const PALETTEENTRY* entries) {
    uint32_t n = reach(palette, start, count);
    for (uint32_t i = 0; i < n; i++) memory(palette)->entries[start + i] = entries[i];
    return n;
}

void destroy(HPALETTE palette) { delete memory(palette); }

int screen_depth() { return 24; }

}  // namespace

PaletteProvider GdiPalette_SystemProvider(void) {
    PaletteProvider provider = {create, get_entries, set_entries, destroy, screen_depth};
    return provider;
}

int Palette_Select(HDC) { return 0; }

int Image_DrawForPrinter(HDC, const RECT*, const RECT*, const ImageInfo*) { return 0; }

void Image_LoadPlaceholders(void) {
    Image_FreePlaceholders();
    for (ImageInfo& record : gPlaceholders) Placeholder_Make(&record, kPlaceholderWidth, kPlaceholderHeight);
}
