// Stand-ins for layout tests in both trees: fonts whose sizes follow one rule that a
// test can change per font height, DCs that remember their font, and form controls
// sized from a table.
#ifndef LAYOUTTESTSUPPORT_H
#define LAYOUTTESTSUPPORT_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "browser/document/include/FontProvider.h"
#include "browser/shell/ControlWindow.h"

// While alive, every font is a record of its LOGFONT. A font of height h (none:
// the system font, 16) is h high with ascent h - h / 4 and external leading h / 6;
// every character is h / 2 wide, one more in bold. setMetrics puts other numbers in
// place for the fonts of one face; failHeavy makes bold fonts fail to be made.
class TestFonts {
public:
    struct Metrics {
        int32_t height, ascent, leading, charWidth;
    };

    TestFonts() {
        overrides().clear();
        failHeavy_ = false;
        FontProvider mine = {create, destroy, metrics, extent, select, get_dc, release_dc, draw_extent};
        previous_ = Font_SetProvider(mine);
    }
    ~TestFonts() {
        Font_SetProvider(previous_);
        for (Font* font : made()) delete font;
        made().clear();
        selected().clear();
    }
    TestFonts(const TestFonts&) = delete;
    TestFonts& operator=(const TestFonts&) = delete;

    static void setMetrics(const std::string& face, Metrics metrics) { overrides()[face] = metrics; }
    static void failHeavy(bool fail) { failHeavy_ = fail; }
    static Metrics of(const LOGFONTA* font) {
        auto found = font ? overrides().find(font->lfFaceName) : overrides().end();
        if (found != overrides().end()) return found->second;
        int32_t h = font && font->lfHeight ? (font->lfHeight < 0 ? -font->lfHeight : font->lfHeight) : 16;
        Metrics m = {h, h - h / 4, h / 6, h / 2};
        if (font && font->lfWeight >= 700) m.charWidth++;
        return m;
    }

private:
    struct Font {
        LOGFONTA font;
    };

    static std::vector<Font*>& made() {
        static std::vector<Font*> fonts;
        return fonts;
    }
    static std::map<HDC, HFONT>& selected() {
        static std::map<HDC, HFONT> fonts;
        return fonts;
    }
    static std::map<std::string, Metrics>& overrides() {
        static std::map<std::string, Metrics> table;
        return table;
    }
    static const LOGFONTA* logfont(HDC dc, HFONT font) {
        if (!font) {
            auto found = selected().find(dc);
            font = found != selected().end() ? found->second : nullptr;
        }
        return font ? &reinterpret_cast<Font*>(font)->font : nullptr;
    }

    static HFONT create(const LOGFONTA* font) {
        if (failHeavy_ && font->lfWeight >= 700) return nullptr;
        made().push_back(new Font{*font});
        return reinterpret_cast<HFONT>(made().back());
    }
    static void destroy(HFONT) {}   // freed with the provider: a stale handle stays readable
    static int metrics(HDC dc, HFONT font, TEXTMETRICA* out) {
        Metrics m = of(logfont(dc, font));
        *out = TEXTMETRICA();
        out->tmHeight = m.height;
        out->tmAscent = m.ascent;
        out->tmDescent = m.height - m.ascent;
        out->tmExternalLeading = m.leading;
        out->tmAveCharWidth = m.charWidth;
        return 1;
    }
    static int extent(HDC dc, HFONT font, const char*, int32_t length, SIZE* out) {
        Metrics m = of(logfont(dc, font));
        out->cx = m.charWidth * length;
        out->cy = length ? m.height : 0;
        return 1;
    }
    static HFONT select(HDC dc, HFONT font) {
        HFONT& in = selected()[dc];
        HFONT before = in;
        in = font;
        return before;
    }
    static HDC get_dc(HWND) {
        static uintptr_t next = 0;
        return reinterpret_cast<HDC>(++next * 16 + 8);
    }
    static void release_dc(HWND, HDC dc) { selected().erase(dc); }
    static int draw_extent(HDC dc, const char* text, int32_t length, UINT, SIZE* out) {
        return extent(dc, nullptr, text, length, out);
    }

    static inline bool failHeavy_ = false;
    FontProvider previous_;
};

// While alive, a control window's size is what the table says (0 x 0 for others).
class ControlSizes {
public:
    ControlSizes() {
        sizes().clear();
        ControlWindows mine = {nullptr, size};
        previous_ = ControlWindow_SetProvider(mine);
    }
    ~ControlSizes() { ControlWindow_SetProvider(previous_); }
    ControlSizes(const ControlSizes&) = delete;
    ControlSizes& operator=(const ControlSizes&) = delete;

    // A made-up window handle with that size.
    static HWND add(int32_t width, int32_t height) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + 16 * sizes().size()));
        SIZE s = {width, height};
        sizes()[window] = s;
        return window;
    }

private:
    static std::map<HWND, SIZE>& sizes() {
        static std::map<HWND, SIZE> table;
        return table;
    }
    static SIZE size(HWND window) {
        auto found = sizes().find(window);
        SIZE none = {0, 0};
        return found != sizes().end() ? found->second : none;
    }

    ControlWindows previous_;
};

#endif
