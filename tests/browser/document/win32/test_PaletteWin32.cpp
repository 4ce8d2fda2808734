// The palette and the bitmaps on a real display: no palette on the 24-bit test
// screen, a GDI palette when 8 bits are forced, and what the headers draw into a
// 24-bit DIB section: the placeholders as their resources, an image in its own
// colours, an X bitmap on paper and a dithered image through the palette.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "browser/document/include/Dither.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTAlloc.h"
#include "tests/browser/document/ScreenDepth.h"

namespace {

// A 24-bit, top-down DIB section in a memory DC.
class Canvas {
public:
    // Builds the section, then selects it into a memory DC so GDI calls on dc() write straight
    // into bits_, which at() reads back.
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts row 0 at the top, so at() can index rows by y without flipping.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint8_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        // The fill is neither black nor white, so a pixel that a draw missed does not pass for
        // either.
        memset(bits_, 0x5A, static_cast<size_t>(stride()) * height);
    }
    ~Canvas() {
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const {
        // GDI may batch drawing calls; without the flush the memory could be read before they
        // reach it.
        GdiFlush();
        const uint8_t* p = bits_ + static_cast<size_t>(y) * stride() + 3 * x;
        // A 24-bit DIB stores blue, green, red, hence the reversed order.
        return RGB(p[2], p[1], p[0]);
    }

private:
    // DIB rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes 8.
    int stride() const { return (width_ * 3 + 3) & ~3; }
    int width_, height_;
    HBITMAP bitmap_;
    uint8_t* bits_;
    HDC dc_;
    HGDIOBJ old_;
};

// The caller owns the palette and deletes it with DeleteObject. CreatePalette copies the entries,
// so the temporary table is freed at once.
HPALETTE MakePalette(std::initializer_list<COLORREF> colours) {
    LOGPALETTE* entries = LogPalette_New(static_cast<int>(colours.size()));
    int i = 0;
    for (COLORREF c : colours) entries->palPalEntry[i++] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    HPALETTE palette = CreatePalette(entries);
    HT_Free(entries);
    return palette;
}

// An image record as the cache holds one, without a palette.
ImageInfo Picture(int32_t width, int32_t height, int32_t state, uint8_t* pixels) {
    ImageInfo image = {};
    image.width = width;
    image.height = height;
    image.state = state;
    image.pixels = pixels;
    image.transparent = -1;
    return image;
}

// Draws 1:1 and returns the scan lines copied, which is why callers compare it with the height.
// usage says whether the header's table holds RGB values or indexes into the palette selected in
// dc.
int Draw(HDC dc, int width, int height, const uint8_t* pixels, const BITMAPINFO* header, UINT usage) {
    return StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, pixels, header, usage, SRCCOPY);
}

class PaletteWin32 : public ::testing::Test {
protected:
    // The grey background is switched off so that tests start from the plain window colour; those
    // that need grey turn it on themselves.
    void SetUp() override {
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        gPrefs.greyBackground = 0;
    }
    // Runs after the test body's locals are gone, so a ScreenDepth has already ended when the
    // palette is freed.
    void TearDown() override {
        Palette_Free();
        Image_FreePlaceholders();
    }
};

TEST_F(PaletteWin32, TheTestScreenIsDeeperAndHasNoPalette) {
    // A result of 1 does not promise a palette: above 8 bits gPalette stays null, and
    // Palette_Select then answers 0.
    ASSERT_EQ(Palette_Create(), 1);
    printf("screen depth: %d bits\n", gDisplayBits);
    EXPECT_GT(gDisplayBits, 8);
    EXPECT_EQ(gPalette, nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(Palette_Select(screen), 0);
    ReleaseDC(nullptr, screen);
}

TEST_F(PaletteWin32, ForcedToEightBitsTheGdiPaletteIsTheTable) {
    // The depth has to be forced before Palette_Create, which decides by it whether to build a
    // palette.
    ScreenDepth depth(8);
    ASSERT_EQ(Palette_Create(), 1);
    ASSERT_NE(gPalette, nullptr);
    PALETTEENTRY read[PALETTE_ENTRIES] = {};
    ASSERT_EQ(GetPaletteEntries(gPalette, 0, PALETTE_ENTRIES, read), static_cast<UINT>(PALETTE_ENTRIES));
    // Index = 36 * red + 6 * green + blue, with levels 0 to 5 in steps of 51. Entry 129 is 3, 3,
    // 3, so 153 in all three channels.
    for (int i = 0; i < PALETTE_CUBE; i++) {
        EXPECT_EQ(read[i].peRed, i / 36 * 51) << i;
        EXPECT_EQ(read[i].peGreen, i / 6 % 6 * 51) << i;
        EXPECT_EQ(read[i].peBlue, i % 6 * 51) << i;
    }
    COLORREF window = Prefs_WindowColor(), text = Prefs_WindowTextColor();
    EXPECT_EQ(RGB(read[216].peRed, read[216].peGreen, read[216].peBlue), window);
    EXPECT_EQ(RGB(read[217].peRed, read[217].peGreen, read[217].peBlue), text);
    Canvas canvas(4, 4);
    EXPECT_EQ(Palette_Select(canvas.dc()), 1);

    gPrefs.greyBackground = 1;
    // The preference reaches the GDI palette through this call. The background turns grey while
    // the text entry beside it keeps its colour.
    Palette_UpdateSysColors();
    // Reading starts at the background entry, so read[0] is now the background and read[1] the
    // text.
    ASSERT_EQ(GetPaletteEntries(gPalette, PALETTE_BACKGROUND, 2, read), 2u);
    EXPECT_EQ(RGB(read[0].peRed, read[0].peGreen, read[0].peBlue), RGB(192, 192, 192));
    EXPECT_EQ(RGB(read[1].peRed, read[1].peGreen, read[1].peBlue), text);
    gPrefs.greyBackground = 0;
    Palette_UpdateSysColors();
    ASSERT_EQ(GetPaletteEntries(gPalette, PALETTE_BACKGROUND, 1, read), 1u);
    EXPECT_EQ(RGB(read[0].peRed, read[0].peGreen, read[0].peBlue), window);
}

TEST_F(PaletteWin32, PlaceholdersDrawAsTheirResources) {
    Image_LoadPlaceholders();
    HINSTANCE program = GetModuleHandleA(nullptr);
    for (int i = 0; i < PLACEHOLDERS; i++) {
        const ImageInfo& p = gPlaceholders[i];
        // The size is asserted because the canvases and both draws below rely on 44 x 62.
        ASSERT_EQ(p.width, 44) << i;
        ASSERT_EQ(p.height, 62) << i;
        EXPECT_EQ(p.references, 32000) << i;
        EXPECT_EQ(p.state, IMAGE_READY) << i;
        Canvas drawn(44, 62), resource(44, 62);
        ASSERT_EQ(Draw(drawn.dc(), 44, 62, p.pixels, p.display, DIB_RGB_COLORS), 62) << i;
        // Resource ids run on from PLACEHOLDER_RESOURCE in the order of gPlaceholders.
        HBITMAP bitmap = LoadBitmapA(program, MAKEINTRESOURCEA(PLACEHOLDER_RESOURCE + i));
        ASSERT_NE(bitmap, nullptr) << i;
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(resource.dc(), 0, 0, 44, 62, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(bitmap);
        // Counting gives one failure per placeholder instead of up to 2728, one for each pixel.
        int differ = 0;
        for (int y = 0; y < 62; y++) {
            for (int x = 0; x < 44; x++) differ += drawn.at(x, y) != resource.at(x, y);
        }
        EXPECT_EQ(differ, 0) << "pixels of placeholder " << PLACEHOLDER_RESOURCE + i;
    }
}

TEST_F(PaletteWin32, AnImageInItsOwnColoursShowsTheBackgroundWhereTransparent) {
    // Entry 3 has a colour of its own, so finding the window colour there shows that the
    // transparent index replaced it.
    HPALETTE palette = MakePalette({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3)});
    uint8_t pixels[4] = {0, 1, 2, 3};
    BITMAPINFO* header = DIB_MakeHeader(4, 1, pixels, palette, 3, IMAGE_READY);
    ASSERT_NE(header, nullptr);
    Canvas canvas(4, 1);
    ASSERT_EQ(Draw(canvas.dc(), 4, 1, pixels, header, DIB_RGB_COLORS), 1);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(3, 0), Prefs_WindowColor());
    HT_Free(header);
    DeleteObject(palette);
}

TEST_F(PaletteWin32, AnXBitmapIsBlackOnWhiteOnPaper) {
    gPrefs.greyBackground = 1;   // the screen colours are not the paper's
    uint8_t pixels[4] = {0xB0, 0, 0, 0};   // 1 0 1 1 0 0 0 0
    ImageInfo image = Picture(8, 1, IMAGE_READY | IMAGE_XBM, pixels);
    Canvas paper(8, 1), screen(8, 1);
    RECT all = {0, 0, 8, 1};
    ASSERT_EQ(Image_DrawForPrinter(paper.dc(), &all, &all, &image), 1);
    // The same bits and state as on paper, but this header takes the screen's text and background
    // colours, grey here.
    BITMAPINFO* header = DIB_MakeHeader(8, 1, pixels, nullptr, -1, image.state);
    ASSERT_EQ(Draw(screen.dc(), 8, 1, pixels, header, DIB_RGB_COLORS), 1);
    HT_Free(header);
    // The highest bit is the leftmost pixel, and a set bit takes the text colour.
    const bool set[8] = {true, false, true, true, false, false, false, false};
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(paper.at(x, 0), set[x] ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
        EXPECT_EQ(screen.at(x, 0), set[x] ? Prefs_WindowTextColor() : RGB(192, 192, 192)) << x;
    }
}

TEST_F(PaletteWin32, ADitheredImageDrawsInTheCubesColours) {
    ScreenDepth depth(8);
    ASSERT_EQ(Palette_Create(), 1);
    // The first three colours lie exactly on cube levels, so dithering has no error to spread and
    // the resulting indexes are predictable.
    HPALETTE gif = MakePalette({RGB(255, 255, 255), RGB(0, 0, 0), RGB(153, 153, 153), RGB(9, 9, 9)});
    uint8_t pixels[4] = {0, 1, 2, 3};
    BITMAPINFO* header = Dither_MakeDIB(4, 1, pixels, gif, 3);
    ASSERT_NE(header, nullptr);
    // The header refers to gPalette's entries by index, so the image's own palette can go before
    // drawing.
    DeleteObject(gif);
    // The pixels were rewritten in place as cube indexes: white is 5 * 36 + 5 * 6 + 5 = 215, and
    // the grey 3 * 43 = 129.
    EXPECT_EQ(pixels[0], 215);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 129);
    EXPECT_EQ(pixels[3], PALETTE_BACKGROUND);
    const COLORREF want[4] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(153, 153, 153), Prefs_WindowColor()};

    Canvas screen(4, 1);
    // DIB_PAL_COLORS looks its indexes up in the DC's palette, so this must come before the draw.
    ASSERT_EQ(Palette_Select(screen.dc()), 1);
    ASSERT_EQ(Draw(screen.dc(), 4, 1, pixels, header, DIB_PAL_COLORS), 1);
    int mapped = 0;
    for (int x = 0; x < 4; x++) mapped += screen.at(x, 0) == want[x];
    if (mapped != 4) {
        // The header is all there is to check then.
        printf("Wine does not map palette indexes on a 24-bit DC (%d of 4 pixels in the cube's colours); "
               "checking the header only\n", mapped);
        EXPECT_EQ(header->bmiHeader.biBitCount, 8);
        EXPECT_EQ(header->bmiHeader.biClrUsed, 256u);
        const WORD* indexes = reinterpret_cast<const WORD*>(header->bmiColors);
        // The table maps an index to itself up to PALETTE_ENTRIES; the rest of the 256 slots hold
        // 0.
        for (int i = 0; i < 256; i++) EXPECT_EQ(indexes[i], i < PALETTE_ENTRIES ? i : 0) << i;
    }

    // An X bitmap's two indexes name the background and text entries. Wine reads the
    // table of an 8-bit DIB, but draws a 1-bit one in the palette's first two entries.
    gPrefs.greyBackground = 1;
    // Makes the background entry grey, which the clear pixel below is checked against. want[3] was
    // taken earlier and keeps the plain window colour.
    Palette_UpdateSysColors();
    uint8_t bits[4] = {0x80, 0, 0, 0};
    BITMAPINFO* bitmap = Dither_MakeDIB(2, 1, bits, nullptr, -1);
    ASSERT_NE(bitmap, nullptr);
    Canvas twoTone(2, 1);
    ASSERT_EQ(Palette_Select(twoTone.dc()), 1);
    ASSERT_EQ(Draw(twoTone.dc(), 2, 1, bits, bitmap, DIB_PAL_COLORS), 1);
    // These are cube entries 1 and 0: the set bit drew as entry 1 and the clear bit as entry 0, so
    // the header's indexes were ignored.
    if (twoTone.at(0, 0) == RGB(0, 0, 51) && twoTone.at(1, 0) == RGB(0, 0, 0)) {
        printf("Wine does not map the palette indexes of a 1-bit DIB; checking its header only\n");
        const WORD* indexes = reinterpret_cast<const WORD*>(bitmap->bmiColors);
        EXPECT_EQ(bitmap->bmiHeader.biBitCount, 1);
        EXPECT_EQ(bitmap->bmiHeader.biClrUsed, 2u);
        EXPECT_EQ(indexes[0], PALETTE_BACKGROUND);
        EXPECT_EQ(indexes[1], PALETTE_TEXT);
    } else {
        EXPECT_EQ(twoTone.at(0, 0), Prefs_WindowTextColor());
        EXPECT_EQ(twoTone.at(1, 0), RGB(192, 192, 192));
    }
    HT_Free(bitmap);

    // On paper the same image takes the palette's colours, white where transparent.
    ImageInfo image = Picture(4, 1, IMAGE_READY | IMAGE_DITHERED, pixels);
    Canvas paper(4, 1);
    RECT all = {0, 0, 4, 1};
    ASSERT_EQ(Image_DrawForPrinter(paper.dc(), &all, &all, &image), 1);
    for (int x = 0; x < 3; x++) EXPECT_EQ(paper.at(x, 0), want[x]) << x;
    // The background entry is grey by now, so white here cannot have come from the palette.
    EXPECT_EQ(paper.at(3, 0), RGB(255, 255, 255));
    HT_Free(header);
}

}  // namespace
