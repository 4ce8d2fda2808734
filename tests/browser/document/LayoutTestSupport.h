// Stand-ins for layout and painter tests in both trees: fonts whose sizes follow one
// rule that a test can change per font height, DCs that remember their font, and form
// controls sized and filled from a table.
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

// While alive, the control windows are made-up handles whose size and state are
// what the table says (0 x 0 and nothing for others).
class ControlTable {
public:
    struct State {
        SIZE size = {0, 0};
        std::string text;
        int checked = 0;
        int selection = -1;                  // of a combo box
        std::vector<std::string> items;      // of a combo or list box
        std::vector<int> selected;           // the list box items selected
        int top = 0;
        int itemHeight = 0;
    };

    ControlTable() {
        states().clear();
        ControlWindows mine = {};
        mine.size = size;
        mine.text = text;
        mine.checked = checked;
        mine.currentSelection = current_selection;
        mine.comboItemText = item_text;
        mine.itemCount = item_count;
        mine.itemText = item_text;
        mine.itemSelected = item_selected;
        mine.topIndex = top_index;
        mine.itemHeight = item_height;
        previous_ = ControlWindow_SetProvider(mine);
    }
    ~ControlTable() { ControlWindow_SetProvider(previous_); }
    ControlTable(const ControlTable&) = delete;
    ControlTable& operator=(const ControlTable&) = delete;

    // A made-up window handle with that size; its state can be filled in after.
    static HWND add(int32_t width, int32_t height) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + 16 * states().size()));
        states()[window].size = SIZE{width, height};
        return window;
    }
    static State& state(HWND window) { return states()[window]; }

private:
    static std::map<HWND, State>& states() {
        static std::map<HWND, State> table;
        return table;
    }
    static const State& of(HWND window) {
        static const State none;
        auto found = states().find(window);
        return found != states().end() ? found->second : none;
    }
    static SIZE size(HWND window) { return of(window).size; }
    static std::string text(HWND window) { return of(window).text; }
    static int checked(HWND window) { return of(window).checked; }
    static int current_selection(HWND window) { return of(window).selection; }
    static int item_count(HWND window) { return static_cast<int>(of(window).items.size()); }
    static std::string item_text(HWND window, int item) {
        const State& s = of(window);
        return item >= 0 && item < static_cast<int>(s.items.size()) ? s.items[static_cast<size_t>(item)] : std::string();
    }
    static int item_selected(HWND window, int item) {
        const State& s = of(window);
        for (int selected : s.selected) {
            if (selected == item) return 1;
        }
        return 0;
    }
    static int top_index(HWND window) { return of(window).top; }
    static int item_height(HWND window) { return of(window).itemHeight; }

    ControlWindows previous_;
};

#endif
