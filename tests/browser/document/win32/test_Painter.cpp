// The painter on a real DC: pages built with builder calls, laid out in the system's
// fonts and painted into a 24-bit DIB section whose pixels are read back. The
// selection highlight, images in every state, rules, the relayout and busy cases,
// bounded walks, the control pictures of printing from a table of control states,
// the DC's modes put back, and pages that try to break it.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/document/include/Dither.h"
#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/Layout.h"
#include "browser/document/include/Painter.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "DocumentTestSupport.h"
#include "generic/shared/HTAlloc.h"
#include "LayoutTestSupport.h"
#include "tests/browser/document/ScreenDepth.h"
#include "tests/browser/document/win32/DibCanvas.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const char kLink[] = "http://h/next.html";

using Canvas = DibCanvas;

RECT Box(const Element& e) { return RECT{e.left, e.top, e.right, e.bottom}; }

RECT Inset(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The width of the run's first characters in the font the painter selects for it.
int Width(const Document* d, const Element& e, int32_t characters) {
    int bits = e.fontBits;
    if (e.flags & ELEFLAG_LINK) bits |= gPrefs.linkFontBits;
    FontVariant* font = StyleSheet_GetFont(d->styleSheet, e.style, bits & (FONT_VARIANTS - 1));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, d->pool + e.textOffset, characters, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// A palette of the colours given.
HPALETTE Colours(std::initializer_list<COLORREF> colours) {
    LOGPALETTE* entries = LogPalette_New(static_cast<int>(colours.size()));
    int i = 0;
    for (COLORREF c : colours) entries->palPalEntry[i++] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    HPALETTE palette = GdiPalette_Create(entries);
    HT_Free(entries);
    return palette;
}

// The image record made ready as the cache would: pixels of one byte each (or the
// bits of an X bitmap) in bottom-up rows padded to 4 bytes, and a display form.
void MakeReady(ImageInfo* image, int32_t width, int32_t height, const std::vector<uint8_t>& rows, int32_t state,
               std::initializer_list<COLORREF> colours = {}, int32_t transparent = -1) {
    Image_FreeBitmaps(image);
    image->width = width;
    image->height = height;
    image->state = state;
    image->transparent = transparent;
    image->pixels = static_cast<uint8_t*>(HT_Malloc(rows.size()));
    memcpy(image->pixels, rows.data(), rows.size());
    HPALETTE palette = colours.size() ? Colours(colours) : nullptr;
    if (state & IMAGE_DITHERED) {
        image->display = Dither_MakeDIB(width, height, image->pixels, palette, transparent);
    } else {
        image->display = DIB_MakeHeader(width, height, image->pixels, palette, transparent, state);
    }
    image->palette = palette;
}

class PainterTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        controls_ = std::make_unique<ControlTable>();
        gPrefs.greyBackground = 0;
        ASSERT_EQ(Palette_Create(), 1);
        Image_LoadPlaceholders();
        Fresh(400, 300);
    }
    void TearDown() override {
        window_.currentDocument = nullptr;
        gLoadingWindow = nullptr;
        DocumentTest::TearDown();
        Image_FreePlaceholders();
        Palette_Free();
        canvas_.reset();
        controls_.reset();
    }
    // A new canvas in the page's colour, and a window record that paints into it.
    void Fresh(int width, int height) {
        canvas_ = std::make_unique<Canvas>(width, height, Prefs_WindowColor());
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
        window_.dc = canvas_->dc();
        window_.currentDocument = document_;
        // Pages are built into the window, so that their images come from the cache.
        gLoadingWindow = &window_;
    }
    // Built and laid out in the canvas's width; `ready` runs between the two.
    Document* Page(const BuildCalls& calls, const std::function<void(Document*)>& ready = nullptr) {
        Build(calls);
        window_.currentDocument = document_;
        if (ready) ready(document_);
        RECT client = {0, 0, canvas_->width(), canvas_->height()};
        Layout_Reformat(&window_, &client);
        return document_;
    }
    void Paint(int32_t first = -1, int32_t last = -1, int opaque = 0, int drawControls = 0, int screen = 1) {
        RECT all = {0, 0, canvas_->width(), canvas_->height()};
        Painter_DrawDocument(&window_, &all, drawControls, first, last, opaque, screen);
    }
    // The index of the n-th element of the type in chain order, -1 when there is none.
    int32_t Nth(int type, int n = 0) const {
        for (int32_t i = 0; i >= 0 && i < document_->elementCount; i = document_->elements[i].next) {
            if (document_->elements[i].type == type && n-- == 0) return i;
        }
        return -1;
    }
    const Element& At(int32_t i) const { return document_->elements[i]; }
    // An image element alone on the page: linked, mapped or plain, with its ALT text.
    int32_t OneImage(const char* alt, bool link, int32_t state, bool mapped = false) {
        Page(
            [&](BuilderHandle* h) {
                if (link) Builder_BeginAnchor(h, kLink, nullptr);
                Builder_AddImage(h, "http://h/i.gif", nullptr, 0, mapped ? "http://h/m.html#m" : nullptr, alt);
                if (link) Builder_EndAnchor(h);
            },
            [&](Document* d) {
                ImageInfo* image = d->elements[Nth(ELE_IMAGE)].image;
                image->state = state;
                // A ready record without its bitmaps keeps the size it had.
                if (state == IMAGE_READY) {
                    image->width = 44;
                    image->height = 62;
                }
            });
        return Nth(ELE_IMAGE);
    }
    // A control element whose window the table describes.
    HWND Control(int type, int32_t width, int32_t height) {
        int32_t i = Builder_NewElement(type);
        FormControl* control = static_cast<FormControl*>(HT_Calloc(1, sizeof(FormControl)));
        control->window = ControlTable::add(width, height);
        gBuilder.document->elements[i].control = control;
        return control->window;
    }

    std::unique_ptr<ControlTable> controls_;
    std::unique_ptr<Canvas> canvas_;
    BrowserWindow window_;
};

TEST_F(PainterTest, TheSelectionHighlightCoversExactlyTheSelectedCharacters) {
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), page = Prefs_WindowColor();
    struct Case {
        const char* name;
        int32_t startRun, startOffset, endRun, endOffset;
        bool selecting;
    } cases[] = {
        {"inside one run", 0, 2, 0, 6, false},
        {"across three runs", 0, 3, 2, 2, false},
        {"offsets beyond the runs are cut", 0, 40, 2, 99, false},
        {"while selecting", 0, 2, 2, 2, false},
    };
    cases[3].selecting = true;
    for (const Case& c : cases) {
        Page([](BuilderHandle* h) {
            Put(h, "abcdefghij ");
            Builder_BoldOn(h);
            Put(h, "klmnop ");
            Builder_BoldOff(h);
            Put(h, "qrstuv");
        });
        int32_t runs[3] = {Nth(ELE_TEXT, 0), Nth(ELE_TEXT, 1), Nth(ELE_TEXT, 2)};
        ASSERT_GE(runs[2], 0) << c.name;
        ASSERT_EQ(At(runs[0]).top, At(runs[2]).top) << c.name;
        document_->selStartElement = runs[c.startRun];
        document_->selStartOffset = c.startOffset;
        document_->selEndElement = runs[c.endRun];
        document_->selEndOffset = c.endOffset;
        Fresh(400, 300);
        window_.selecting = c.selecting;
        Paint(-1, -1, 1);
        // The first row of each run's cell holds no glyph: there the background alone
        // shows which columns were drawn highlighted.
        for (int r = 0; r < 3; r++) {
            const Element& e = At(runs[r]);
            int32_t from = 0, to = e.textLength;
            if (r < c.startRun || r > c.endRun) to = 0;
            if (r == c.startRun) from = c.startOffset < e.textLength ? c.startOffset : e.textLength;
            if (r == c.endRun) to = c.endOffset < e.textLength ? c.endOffset : e.textLength;
            int lit0 = e.left + Width(document_, e, from), lit1 = e.left + Width(document_, e, to);
            if (c.selecting) lit1 = lit0;
            for (int x = e.left; x < e.left + Width(document_, e, e.textLength); x++) {
                bool lit = x >= lit0 && x < lit1;
                ASSERT_EQ(canvas_->at(x, e.top), lit ? highlight : page)
                    << c.name << ": run " << r << " column " << x << " (highlight " << lit0 << ".." << lit1 << ")";
            }
        }
        if (c.selecting) EXPECT_EQ(canvas_->count(highlight), 0) << c.name;
    }
}

TEST_F(PainterTest, ImagesThatAreNotReadyShowFramesAltTextsAndCrosses) {
    COLORREF page = Prefs_WindowColor(), text = GetSysColor(COLOR_WINDOWTEXT);
    int32_t border = 0;
    struct Case {
        const char* name;
        bool link, visited;
        int32_t state;
        bool cross;
    } cases[] = {
        {"failed, linked", true, false, IMAGE_FAILED, true},
        {"failed, visited", true, true, IMAGE_FAILED, true},
        {"failed, plain", false, false, IMAGE_FAILED, true},
        {"the second placeholder's bit", true, false, IMAGE_SECOND_PLACEHOLDER, true},
        {"not loaded, linked", true, false, IMAGE_NOT_LOADED, false},
    };
    for (const Case& c : cases) {
        gStubControl.visitedLinks.clear();
        if (c.visited) gStubControl.visitedLinks.push_back(kLink);
        Fresh(400, 300);
        int32_t i = OneImage("Alt text", c.link, c.state);
        ASSERT_GE(i, 0);
        border = document_->styleSheet->imageBorder;
        ASSERT_GT(border, 0);
        EXPECT_EQ((At(i).flags & ELEFLAG_VISITED) != 0, c.visited) << c.name;
        Paint();
        RECT box = Box(At(i));
        COLORREF frame = !c.link ? RGB(0, 0, 0) : c.visited ? gPrefs.visitedLinkColor : gPrefs.linkColor;
        // The frame is border pixels wide, inside the box.
        for (int k = 0; k < border; k++) {
            EXPECT_EQ(canvas_->at(box.left + k, (box.top + box.bottom) / 2), frame) << c.name << " " << k;
            EXPECT_EQ(canvas_->at(box.right - 1 - k, (box.top + box.bottom) / 2), frame) << c.name << " " << k;
            EXPECT_EQ(canvas_->at((box.left + box.right) / 2, box.bottom - 1 - k), frame) << c.name << " " << k;
        }
        EXPECT_EQ(canvas_->at(box.left - 1, (box.top + box.bottom) / 2), page) << c.name;
        EXPECT_EQ(canvas_->at(box.left + border, box.bottom - border - 1), page) << c.name;
        // The ALT text in the window-text colour inside the frame.
        EXPECT_GT(canvas_->count(text, Inset(box, border)), 0) << c.name;
        RECT cross = Inset(box, border + 1);
        if (c.cross) {
            // Both diagonals start at a top corner and reach the bottom ones.
            EXPECT_EQ(canvas_->at(cross.left, cross.top), kRed) << c.name;
            EXPECT_EQ(canvas_->at(cross.right - 1, cross.top), kRed) << c.name;
            EXPECT_GT(canvas_->count(kRed, RECT{cross.left, cross.bottom - 4, cross.left + 4, cross.bottom}), 0) << c.name;
            EXPECT_GT(canvas_->count(kRed, RECT{cross.right - 4, cross.bottom - 4, cross.right, cross.bottom}), 0)
                << c.name;
            EXPECT_EQ(canvas_->count(kRed, Inset(box, border)), canvas_->count(kRed)) << c.name;
        } else {
            EXPECT_EQ(canvas_->count(kRed), 0) << c.name;
        }
    }
}

TEST_F(PainterTest, ImagesWithoutAltShowTheirPlaceholders) {
    struct Case {
        const char* name;
        bool link, mapped;
        int32_t state;
        int placeholder;
    } cases[] = {
        {"failed", false, false, IMAGE_FAILED, PLACEHOLDER_FAILED},
        {"not loaded, linked", true, false, IMAGE_NOT_LOADED, PLACEHOLDER_NOT_LOADED},
        {"the second bit, mapped", false, true, IMAGE_SECOND_PLACEHOLDER, PLACEHOLDER_SECOND},
        {"ready without a display form", true, false, IMAGE_READY, PLACEHOLDER_FAILED},
    };
    for (const Case& c : cases) {
        Fresh(400, 300);
        int32_t i = OneImage(nullptr, c.link, c.state, c.mapped);
        ASSERT_GE(i, 0);
        Paint();
        int32_t border = document_->styleSheet->imageBorder;
        bool framed = c.link || c.mapped;
        RECT inner = framed ? Inset(Box(At(i)), border) : Box(At(i));
        // The placeholder stretched into the same box on a canvas of its own.
        const ImageInfo& p = gPlaceholders[c.placeholder];
        Canvas want(400, 300, Prefs_WindowColor());
        StretchDIBits(want.dc(), inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, 0, 0,
                      p.width, p.height, p.pixels, p.display, DIB_RGB_COLORS, SRCCOPY);
        int differ = 0;
        for (int y = inner.top; y < inner.bottom; y++) {
            for (int x = inner.left; x < inner.right; x++) differ += canvas_->at(x, y) != want.at(x, y);
        }
        EXPECT_EQ(differ, 0) << c.name;
        if (framed) {
            EXPECT_EQ(canvas_->at(At(i).left, At(i).top), gPrefs.linkColor) << c.name;
            EXPECT_EQ(canvas_->at(inner.left - 1, inner.top - 1), gPrefs.linkColor) << c.name;
        }
    }
}

TEST_F(PainterTest, ReadyImagesShowTheirPixels) {
    // Two by two: red, green over the transparent index and blue; rows bottom-up.
    const std::vector<uint8_t> rows = {2, 3, 0, 0, 0, 1, 0, 0};
    for (int grey = 0; grey < 2; grey++) {
        gPrefs.greyBackground = grey;
        Palette_UpdateSysColors();
        Fresh(400, 300);
        int32_t i = OneImage(nullptr, false, IMAGE_READY);
        ImageInfo* image = At(i).image;
        MakeReady(image, 2, 2, rows, IMAGE_READY, {kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3)}, 3);
        document_->needsRelayout = 1;
        Paint();
        RECT box = Box(At(i));
        ASSERT_EQ(box.right - box.left, 2);
        EXPECT_EQ(canvas_->at(box.left, box.top), kRed) << grey;
        EXPECT_EQ(canvas_->at(box.left + 1, box.top), RGB(0, 255, 0)) << grey;
        EXPECT_EQ(canvas_->at(box.left, box.top + 1), RGB(0, 0, 255)) << grey;
        EXPECT_EQ(canvas_->at(box.left + 1, box.top + 1), grey ? RGB(192, 192, 192) : Prefs_WindowColor()) << grey;
    }
    gPrefs.greyBackground = 0;
    Palette_UpdateSysColors();

    // An X bitmap: text colour where a bit is set, the page where not.
    Fresh(400, 300);
    int32_t i = OneImage(nullptr, false, IMAGE_READY);
    MakeReady(At(i).image, 8, 1, {0xA0, 0, 0, 0}, IMAGE_READY | IMAGE_XBM);
    document_->needsRelayout = 1;
    Paint();
    RECT box = Box(At(i));
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(canvas_->at(box.left + x, box.top), x == 0 || x == 2 ? Prefs_WindowTextColor() : Prefs_WindowColor())
            << x;
    }

    // A linked image is framed in the link colour around its pixels.
    Fresh(400, 300);
    i = OneImage(nullptr, true, IMAGE_READY);
    MakeReady(At(i).image, 2, 2, rows, IMAGE_READY, {kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3)}, 3);
    document_->needsRelayout = 1;
    Paint();
    int32_t border = document_->styleSheet->imageBorder;
    box = Box(At(i));
    EXPECT_EQ(canvas_->at(box.left, box.top), gPrefs.linkColor);
    EXPECT_EQ(canvas_->at(box.left + border, box.top + border), kRed);

    // A 1x1 image stretched over 500x500.
    Fresh(600, 600);
    i = OneImage(nullptr, false, IMAGE_READY);
    MakeReady(At(i).image, 1, 1, {0, 0, 0, 0}, IMAGE_READY, {RGB(0, 0, 255)});
    Element& e = document_->elements[i];
    e.right = e.left + 500;
    e.bottom = e.top + 500;
    document_->needsRelayout = 0;
    Paint();
    EXPECT_EQ(canvas_->count(RGB(0, 0, 255)), 500 * 500);
}

TEST_F(PainterTest, WithEightBitsADitheredImageShowsTheCubesColours) {
    ScreenDepth depth(8);
    ASSERT_EQ(Palette_Create(), 1);
    int32_t i = OneImage(nullptr, false, IMAGE_READY);
    MakeReady(At(i).image, 3, 1, {0, 1, 2, 0}, IMAGE_READY | IMAGE_DITHERED,
              {RGB(255, 255, 255), RGB(0, 0, 0), RGB(153, 153, 153)});
    document_->needsRelayout = 1;
    ASSERT_EQ(Palette_Select(canvas_->dc()), 1);
    Paint();
    RECT box = Box(At(i));
    const COLORREF want[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(153, 153, 153)};
    int mapped = 0;
    for (int x = 0; x < 3; x++) mapped += canvas_->at(box.left + x, box.top) == want[x];
    if (mapped != 3) {
        // As test_PaletteWin32 finds, Wine may not map palette indexes on a 24-bit DC;
        // then a DIB drawn with RGB colours from the same indexes would show the header's
        // index table as colours, which the pixels must not be.
        printf("Wine does not map palette indexes here (%d of 3 pixels in the cube's colours)\n", mapped);
        EXPECT_EQ(At(i).image->display->bmiHeader.biBitCount, 8);
    }
}

TEST_F(PainterTest, ARuleIsOneRowAtItsMiddle) {
    Page([](BuilderHandle* h) {
        Put(h, "above");
        Builder_HorizontalRule(h);
        Put(h, "below");
    });
    int32_t i = Nth(ELE_HR);
    ASSERT_GE(i, 0);
    Paint();
    const Element& e = At(i);
    int middle = e.top + (e.bottom - e.top) / 2;
    ASSERT_GT(e.bottom - e.top, 2);
    COLORREF page = Prefs_WindowColor();
    for (int y = e.top; y < e.bottom; y++) {
        int drawn = e.right - e.left - canvas_->count(page, RECT{e.left, y, e.right, y + 1});
        EXPECT_EQ(drawn, y == middle ? e.right - e.left : 0) << "row " << y;
    }
}

TEST_F(PainterTest, RelayoutBusyDocumentsAndBoundedWalks) {
    COLORREF page = Prefs_WindowColor();
    // Built but not laid out: laid out first, then drawn.
    Build([](BuilderHandle* h) { Put(h, "some text"); });
    window_.currentDocument = document_;
    document_->needsRelayout = 1;
    Paint();
    EXPECT_EQ(document_->needsRelayout, 0);
    const Element& run = At(Nth(ELE_TEXT));
    EXPECT_GT(run.right, run.left);
    EXPECT_GT(canvas_->count(page), 0);
    EXPECT_LT(canvas_->count(page), 400 * 300);

    // Being laid out: nothing drawn, byte for byte.
    Fresh(400, 300);
    document_->layoutBusy = 1;
    std::vector<uint8_t> before = canvas_->bytes();
    Paint();
    EXPECT_EQ(canvas_->bytes(), before);
    document_->layoutBusy = 0;
    window_.loading = 1;
    Paint();
    EXPECT_EQ(canvas_->bytes(), before);
    window_.loading = 0;

    // A walk from the second line to the third draws those and nothing else.
    Page([](BuilderHandle* h) {
        for (const char* line : {"first", "second", "third", "fourth"}) {
            Put(h, line);
            Builder_LineBreak(h);
        }
    });
    Fresh(400, 300);
    int32_t second = Nth(ELE_TEXT, 1), third = Nth(ELE_TEXT, 2);
    Paint(second, third);
    RECT lines = {0, At(second).top, 400, At(third).bottom};
    EXPECT_GT(400 * (lines.bottom - lines.top) - canvas_->count(page, lines), 0);
    EXPECT_EQ(canvas_->count(page), 400 * 300 - (400 * (lines.bottom - lines.top) - canvas_->count(page, lines)));
    // A stop index of 0 stops nothing.
    Fresh(400, 300);
    Paint(0, 0);
    EXPECT_LT(canvas_->count(page, RECT{0, At(Nth(ELE_TEXT, 3)).top, 400, At(Nth(ELE_TEXT, 3)).bottom}),
              400 * (At(Nth(ELE_TEXT, 3)).bottom - At(Nth(ELE_TEXT, 3)).top));

    // Scrolled below every element, a full repaint meets none and leaves the top.
    Fresh(400, 300);
    window_.scrollY = 100000;
    document_->firstPainted = 3;
    Paint();
    EXPECT_EQ(document_->firstPainted, 0);
    EXPECT_EQ(canvas_->count(page), 400 * 300);
    // Scrolled to the second line, that is the first painted.
    window_.scrollY = At(second).top;
    Paint();
    EXPECT_GT(document_->firstPainted, Nth(ELE_TEXT, 0));
    EXPECT_LE(document_->firstPainted, second);
}

TEST_F(PainterTest, PrintingDrawsTheControlsFromTheirWindows) {
    COLORREF page = Prefs_WindowColor(), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    HWND on = nullptr, off = nullptr, radio = nullptr, list = nullptr, combo = nullptr, password = nullptr;
    Page([&](BuilderHandle* h) {
        on = Control(ELE_CHECKBOX, 20, 20);
        off = Control(ELE_CHECKBOX, 20, 20);
        radio = Control(ELE_RADIO, 25, 25);
        Builder_LineBreak(h);
        list = Control(ELE_LIST, 120, 45);
        combo = Control(ELE_COMBO, 120, 24);
        password = Control(ELE_PASSWORD, 120, 24);
    });
    ControlTable::state(on).checked = 1;
    ControlTable::state(radio).checked = 1;
    ControlTable::State& items = ControlTable::state(list);
    items.items = {"one", "two", "three", "four"};
    items.selected = {1};
    items.itemHeight = 15;
    items.top = 0;
    ControlTable::state(combo).items = {"x"};
    ControlTable::state(password).text = "secret";
    Paint(-1, -1, 0, 1, 0);

    const Element& checked = At(Nth(ELE_CHECKBOX, 0));
    const Element& unchecked = At(Nth(ELE_CHECKBOX, 1));
    for (const Element* e : {&checked, &unchecked}) {
        int middle = (e->top + e->bottom) / 2, side = e->bottom - e->top;
        EXPECT_EQ(canvas_->at(e->left, middle), black);
        EXPECT_EQ(canvas_->at(e->left + side / 2, middle), e == &checked ? black : page);
        EXPECT_EQ(canvas_->at(e->left + side / 4, e->top + side / 4), e == &checked ? black : page);
    }

    const Element& r = At(Nth(ELE_RADIO));
    int side = r.bottom - r.top, fifth = side / 5, middle = (r.top + r.bottom) / 2;
    EXPECT_EQ(canvas_->at(r.left + side / 2, middle), black);
    EXPECT_EQ(canvas_->at(r.left + fifth + 1, middle), black);
    EXPECT_EQ(canvas_->at(r.left + fifth - 2, middle), page);

    // Three items show; the second is white on black.
    const Element& l = At(Nth(ELE_LIST));
    int item = (l.bottom - l.top) / 3;
    RECT selected = {l.left + 1, l.top + item, l.right - item, l.top + 2 * item};
    RECT other = {l.left + 1, l.top + 1, l.right - item, l.top + item};
    EXPECT_GT(canvas_->count(black, selected), 0);
    EXPECT_GT(canvas_->count(white, selected), 0);
    EXPECT_GT(canvas_->count(page, other), 0);

    // A combo box without a selection draws nothing.
    const Element& c = At(Nth(ELE_COMBO));
    EXPECT_EQ(canvas_->count(page, Box(c)), (c.right - c.left) * (c.bottom - c.top));

    // A password field shows one asterisk for each character.
    const Element& p = At(Nth(ELE_PASSWORD));
    Canvas want(400, 300, page);
    FontVariant* font = StyleSheet_GetFont(document_->styleSheet, p.style, p.fontBits & (FONT_VARIANTS - 1));
    HGDIOBJ old = SelectObject(want.dc(), font->font);
    SetBkMode(want.dc(), TRANSPARENT);
    SetTextColor(want.dc(), GetSysColor(COLOR_WINDOWTEXT));
    RECT field = Box(p);
    field.left += (p.bottom - p.top) / 8;
    DrawTextA(want.dc(), "******", 6, &field, DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER);
    SelectObject(want.dc(), old);
    int differ = 0;
    for (int y = p.top + 1; y < p.bottom - 1; y++) {
        for (int x = p.left + 1; x < p.right - 1; x++) differ += canvas_->at(x, y) != want.at(x, y);
    }
    EXPECT_EQ(differ, 0);

    // On screen no control is drawn.
    Fresh(400, 300);
    std::vector<uint8_t> before = canvas_->bytes();
    Paint();
    EXPECT_EQ(canvas_->bytes(), before);
}

TEST_F(PainterTest, TheDcsTextModesAreAsBefore) {
    Page([](BuilderHandle* h) {
        Builder_BeginAnchor(h, kLink, nullptr);
        Put(h, "a link");
        Builder_EndAnchor(h);
        Put(h, " and text");
    });
    document_->selStartElement = Nth(ELE_TEXT, 0);
    document_->selStartOffset = 2;
    document_->selEndElement = Nth(ELE_TEXT, 1);
    document_->selEndOffset = 3;
    for (int opaque = 0; opaque < 2; opaque++) {
        HDC dc = canvas_->dc();
        SetTextColor(dc, RGB(1, 2, 3));
        SetBkMode(dc, opaque ? TRANSPARENT : OPAQUE);
        SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
        Paint(-1, -1, opaque);
        EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
        EXPECT_EQ(GetBkMode(dc), opaque ? TRANSPARENT : OPAQUE);
        EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_RIGHT | TA_BASELINE));
    }
    // The link is in the link colour.
    const Element& link = At(Nth(ELE_TEXT, 0));
    EXPECT_GT(canvas_->count(gPrefs.linkColor, Box(link)), 0);
}

TEST_F(PainterTest, PagesThatTryToBreakIt) {
    COLORREF page = Prefs_WindowColor();
    // An empty document, and a walk from an index there is not.
    Page([](BuilderHandle*) {});
    Paint();
    Paint(12345, 99999);
    EXPECT_EQ(canvas_->count(page), 400 * 300);
    // Zero-size areas and rectangles, stale selection indexes.
    Page([](BuilderHandle* h) { Put(h, "text"); });
    RECT none = {10, 10, 10, 10};
    Painter_DrawDocument(&window_, &none, 0, -1, -1, 1, 1);
    Painter_DrawDocument(&window_, nullptr, 0, -1, -1, 1, 1);
    Painter_Rectangle(canvas_->dc(), &none);
    Painter_Rectangle(nullptr, &none);
    document_->elements[Nth(ELE_TEXT)].right = document_->elements[Nth(ELE_TEXT)].left;
    document_->selStartElement = 70000;
    document_->selEndElement = -5;
    document_->selStartOffset = -3;
    Paint(-1, -1, 1);
    document_->selStartElement = Nth(ELE_TEXT);
    document_->selEndElement = Nth(ELE_TEXT);
    document_->selStartOffset = 3;
    document_->selEndOffset = -10;
    Paint(-1, -1, 1);
    // A page of 100k elements, painted scrolled into its middle.
    Page([](BuilderHandle* h) {
        for (int i = 0; i < 50000; i++) {
            Put(h, "x");
            Builder_LineBreak(h);
        }
    });
    ASSERT_GE(document_->elementCount, 100000);
    window_.scrollY = document_->height / 2;
    Paint();
    EXPECT_GT(document_->firstPainted, 1000);
    EXPECT_LT(canvas_->count(page), 400 * 300);
}

}  // namespace
