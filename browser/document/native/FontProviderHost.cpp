// The native build's fonts: no glyphs, only deterministic sizes that follow the
// LOGFONT, so that widths and line heights can be checked to the pixel. DCs are
// numbers that remember the font selected into them.
#include <stdint.h>
#include <string.h>

#include <map>

#include "FontProvider.h"
#include "generic/shared/HTAlloc.h"

namespace {

struct FakeFont {
    LOGFONTA font;
};

FakeFont* fake(HFONT font) { return reinterpret_cast<FakeFont*>(font); }

HFONT create(const LOGFONTA* font) {
    FakeFont* made = static_cast<FakeFont*>(HT_Malloc(sizeof(FakeFont)));
    if (!made) return nullptr;
    made->font = *font;
    return reinterpret_cast<HFONT>(made);
}

void destroy(HFONT font) { HT_Free(fake(font)); }

// A font of none measures as a 16-pixel variable-pitch font.
bool fixed_pitch(const LOGFONTA& font) {
    return (font.lfPitchAndFamily & 3) == FIXED_PITCH || strstr(font.lfFaceName, "Courier") != nullptr;
}

LONG height_of(const LOGFONTA& font) {
    LONG h = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    return h ? h : 16;
}

LONG average_width(const LOGFONTA& font) {
    LONG h = height_of(font);
    LONG width = fixed_pitch(font) ? (h * 3 + 4) / 5 : (h + 1) / 2;
    if (font.lfWeight >= 700) width++;
    return width > 0 ? width : 1;
}

// Variable-pitch glyphs: narrow and wide letters as in print, the others a pixel
// either side of the average by character.
LONG char_width(const LOGFONTA& font, unsigned char c) {
    LONG width = average_width(font);
    if (!fixed_pitch(font)) {
        if (strchr("ijlt.,:;' ", c) && c) {
            width -= 2;
        } else if (strchr("MWmw", c) && c) {
            width += 2;
        } else {
            width += static_cast<LONG>(c % 3) - 1;
        }
    }
    return width > 0 ? width : 1;
}

// DC -> the font selected into it; none (the system font) until one is.
std::map<HDC, HFONT>& selected() {
    static std::map<HDC, HFONT> fonts;
    return fonts;
}

LOGFONTA font_of(HDC dc, HFONT font) {
    if (!font) {
        auto found = selected().find(dc);
        if (found != selected().end()) font = found->second;
    }
    if (font) return fake(font)->font;
    LOGFONTA none = {};
    return none;
}

int metrics(HDC dc, HFONT font, TEXTMETRICA* out) {
    LOGFONTA f = font_of(dc, font);
    memset(out, 0, sizeof *out);
    LONG h = height_of(f);
    out->tmHeight = h;
    out->tmAscent = (h * 4 + 2) / 5;
    out->tmDescent = h - out->tmAscent;
    out->tmExternalLeading = h / 8;
    out->tmAveCharWidth = average_width(f);
    out->tmMaxCharWidth = average_width(f) + (fixed_pitch(f) ? 0 : 1);
    out->tmWeight = f.lfWeight ? f.lfWeight : FW_NORMAL;
    out->tmItalic = f.lfItalic;
    out->tmUnderlined = f.lfUnderline;
    out->tmStruckOut = f.lfStrikeOut;
    // The bit is set for variable-pitch fonts.
    out->tmPitchAndFamily = static_cast<BYTE>((f.lfPitchAndFamily & 0xF0) | (fixed_pitch(f) ? 0 : TMPF_FIXED_PITCH));
    out->tmFirstChar = 32;
    out->tmLastChar = 255;
    out->tmDefaultChar = '?';
    out->tmBreakChar = ' ';
    return 1;
}

int extent(HDC dc, HFONT font, const char* text, int32_t length, SIZE* out) {
    LOGFONTA f = font_of(dc, font);
    LONG width = 0;
    for (int32_t i = 0; i < length; i++) width += char_width(f, static_cast<unsigned char>(text[i]));
    out->cx = width;
    out->cy = length ? height_of(f) : 0;
    return 1;
}

HFONT select(HDC dc, HFONT font) {
    HFONT& in = selected()[dc];
    HFONT previous = in;
    in = font;
    return previous;
}

HDC get_dc(HWND) {
    static uintptr_t made = 0;
    HDC dc = reinterpret_cast<HDC>(++made * 16);
    selected()[dc] = nullptr;
    return dc;
}

void release_dc(HWND, HDC dc) { selected().erase(dc); }

// A single line is as wide as its extent.
int draw_extent(HDC dc, const char* text, int32_t length, UINT, SIZE* out) {
    return extent(dc, nullptr, text, length, out);
}

}  // namespace

FontProvider Font_SystemProvider(void) {
    FontProvider provider = {create, destroy, metrics, extent, select, get_dc, release_dc, draw_extent};
    return provider;
}
