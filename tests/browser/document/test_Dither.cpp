// The screen palette, the six bitmap header forms, dithering to the colour cube and
// the placeholder records, with the screen's depth and the document colours chosen
// by the test; natively over palettes in memory, under Wine over GDI palettes.
#include "browser/document/include/Dither.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/document/include/PaletteProvider.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsEnvironment.h"
#include "generic/shared/HTAlloc.h"
#include "ScreenDepth.h"
#include "tests/generic/shared/TestHeap.h"
#include "tests/support/AlertRecorder.h"

namespace {

// The three components of each colour differ, so an exchange of red and blue somewhere between the
// system colour and a palette entry or RGBQUAD fails a comparison.
const COLORREF kWindow = RGB(0xD0, 0xE0, 0xF0);
const COLORREF kText = RGB(0x30, 0x20, 0x10);
const COLORREF kGrey = RGB(192, 192, 192);

// Stands in for the system colour lookup through PrefsEnvironment::sysColor. An index other than
// PREFS_COLOR_WINDOW gets the text colour.
uint32_t colours(int index) { return index == PREFS_COLOR_WINDOW ? kWindow : kText; }

// A palette of n entries, entry i = (i, 255 - i, i / 2); deleted with the holder.
class TestPalette {
public:
    // Takes n up to 256, since a larger i would wrap in the BYTE casts. The LOGPALETTE is released
    // as soon as the handle exists, so the handle alone carries the entries from then on. The
    // allocation goes through LogPalette_New without a null check, so a holder must be built
    // before a test starts a FailingHeap.
    explicit TestPalette(int n) {
        LOGPALETTE* entries = LogPalette_New(n);
        for (int i = 0; i < n; i++) {
            PALETTEENTRY e = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
            entries->palPalEntry[i] = e;
        }
        palette_ = GdiPalette_Create(entries);
        HT_Free(entries);
    }
    ~TestPalette() { GdiPalette_Delete(palette_); }
    // The destructor deletes the handle, so a copy would delete the same palette twice.
    TestPalette(const TestPalette&) = delete;
    TestPalette& operator=(const TestPalette&) = delete;
    HPALETTE get() const { return palette_; }

private:
    HPALETTE palette_;
};

// Compares by component because COLORREF and the two table types lay out their bytes differently.
// The flags byte here and the reserved byte of RGBQUAD take no part; CheckHeader looks at the
// reserved byte itself.
bool same(const PALETTEENTRY& e, COLORREF c) {
    return e.peRed == GetRValue(c) && e.peGreen == GetGValue(c) && e.peBlue == GetBValue(c);
}
bool same(const RGBQUAD& q, COLORREF c) {
    return q.rgbRed == GetRValue(c) && q.rgbGreen == GetGValue(c) && q.rgbBlue == GetBValue(c);
}

class DitherTest : public ::testing::Test {
protected:
    // Clears gPrefs before loading the defaults, so nothing set by an earlier test survives. With
    // greyBackground off, the document background comes from sysColor, hence kWindow. The
    // environment that was in force is kept for TearDown.
    void SetUp() override {
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        gPrefs.greyBackground = 0;
        PrefsEnvironment mine = {};
        mine.sysColor = colours;
        previous_ = Prefs_SetEnvironment(mine);
    }
    // Runs after each test, including those that never made a palette or placeholders and those
    // that already freed them, so both free functions must accept having nothing to release.
    void TearDown() override {
        Palette_Free();
        Image_FreePlaceholders();
        Prefs_SetEnvironment(previous_);
    }
    PrefsEnvironment previous_;
};

TEST_F(DitherTest, AnEightBitScreenHasTheCubeAndTheDocumentColours) {
    // The depth has to be set before Palette_Create, which reads it into gDisplayBits and decides
    // from it whether a palette is made.
    ScreenDepth depth(8);
    ASSERT_EQ(Palette_Create(), 1);
    EXPECT_EQ(gDisplayBits, 8);
    ASSERT_NE(gLogPalette, nullptr);
    ASSERT_NE(gPalette, nullptr);
    EXPECT_EQ(gLogPalette->palVersion, 0x300);
    EXPECT_EQ(gLogPalette->palNumEntries, PALETTE_ENTRIES);
    PALETTEENTRY read[PALETTE_ENTRIES];
    // Reads back through the handle as well, since gLogPalette and gPalette hold the same entries
    // separately and have to agree.
    GdiPalette_Read(gPalette, 0, PALETTE_ENTRIES, read);
    for (int r = 0; r < 6; r++) {
        for (int g = 0; g < 6; g++) {
            for (int b = 0; b < 6; b++) {
                // Red is the slowest index and blue the fastest, with a step of 51 per level.
                // Levels (1, 2, 3) give entry 36 + 12 + 3 = 51 with colour (51, 102, 153), and (5,
                // 5, 5) gives entry 215, white.
                int i = r * 36 + g * 6 + b;
                COLORREF want = RGB(r * 51, g * 51, b * 51);
                EXPECT_TRUE(same(gLogPalette->palPalEntry[i], want)) << i;
                EXPECT_TRUE(same(read[i], want)) << i;
            }
        }
    }
    EXPECT_TRUE(same(read[PALETTE_BACKGROUND], kWindow));
    EXPECT_TRUE(same(read[PALETTE_TEXT], kText));

    // Grey Background, then the system colours change: the two entries follow.
    gPrefs.greyBackground = 1;
    // Must reach both the GDI palette and gLogPalette; the checks below read each of them.
    Palette_UpdateSysColors();
    GdiPalette_Read(gPalette, 0, PALETTE_ENTRIES, read);
    EXPECT_TRUE(same(read[PALETTE_BACKGROUND], kGrey));
    EXPECT_TRUE(same(gLogPalette->palPalEntry[PALETTE_BACKGROUND], kGrey));
    EXPECT_TRUE(same(read[PALETTE_TEXT], kText));
    // The last cube entry sits just before the two document colours, so it shows that the update
    // did not spill into the cube.
    EXPECT_TRUE(same(read[215], RGB(255, 255, 255)));

    Palette_Free();
    EXPECT_EQ(gPalette, nullptr);
    EXPECT_EQ(gLogPalette, nullptr);
}

// Success is still 1 without a palette, so a caller can't take the return value as a sign that
// gPalette exists. Updating and selecting must then work as no-ops on null globals, and
// Palette_Select reports 0.
TEST_F(DitherTest, ADeeperScreenHasNoPalette) {
    ScreenDepth depth(24);
    ASSERT_EQ(Palette_Create(), 1);
    EXPECT_EQ(gDisplayBits, 24);
    EXPECT_EQ(gPalette, nullptr);
    EXPECT_EQ(gLogPalette, nullptr);
    Palette_UpdateSysColors();
    EXPECT_EQ(Palette_Select(nullptr), 0);
}

TEST_F(DitherTest, LogPaletteNewZeroedOrABoxWithTheSize) {
    LOGPALETTE* palette = LogPalette_New(PALETTE_ENTRIES);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->palVersion, 0x300);
    EXPECT_EQ(palette->palNumEntries, PALETTE_ENTRIES);
    for (int i = 0; i < PALETTE_ENTRIES; i++) EXPECT_TRUE(same(palette->palPalEntry[i], 0)) << i;
    HT_Free(palette);

    AlertRecorder alerts;
    {
        // The argument is how many allocations still succeed, so 0 makes the first one fail. The
        // inner scope ends the failing before the recorded alert is examined.
        FailingHeap heap(0);
        EXPECT_EQ(LogPalette_New(PALETTE_ENTRIES), nullptr);
    }
    ASSERT_EQ(alerts.shown().size(), 1u);
    // 0x36c is 876 bytes: 4 for the version and count, and 218 entries of 4 bytes each.
    EXPECT_NE(alerts.shown()[0].text.find("Cannot malloc 0x36c bytes."), std::string::npos) << alerts.shown()[0].text;
}

// A header's fields and colour table.
struct HeaderCase {
    const char* name;
    int32_t width;
    // The biWidth expected in the header. X bitmaps are rounded up to a multiple of 16 (10 becomes
    // 16, 17 becomes 32), while 8-bit images keep their own width.
    int32_t shownWidth;
    int bits;
    bool indexes;                         // WORD palette indexes instead of RGB quads
    std::vector<uint32_t> table;          // indexes, or colours as 0x00BBGGRR
    // Runs parallel to table: table[k] is expected at position at[k]. Only the listed positions
    // are checked, so a row can name just the entries that matter.
    std::vector<uint32_t> at;             // positions of the table entries in the colour table
};

// Checks one header against its row. The fatal assertion needs a void function and leaves only
// this helper, not the test that called it.
void CheckHeader(const BITMAPINFO* h, const HeaderCase& row, int32_t height) {
    ASSERT_NE(h, nullptr) << row.name;
    const BITMAPINFOHEADER& b = h->bmiHeader;
    EXPECT_EQ(b.biSize, 40u) << row.name;
    EXPECT_EQ(b.biWidth, row.shownWidth) << row.name;
    EXPECT_EQ(b.biHeight, height) << row.name;
    EXPECT_EQ(b.biPlanes, 1) << row.name;
    EXPECT_EQ(b.biBitCount, row.bits) << row.name;
    EXPECT_EQ(b.biCompression, 0u) << row.name;
    EXPECT_EQ(b.biSizeImage, 0u) << row.name;
    EXPECT_EQ(b.biXPelsPerMeter, 0) << row.name;
    EXPECT_EQ(b.biYPelsPerMeter, 0) << row.name;
    // The count follows the bit depth and not the source palette: 8-bit headers declare a full
    // table of 256 even though the screen palette has fewer entries.
    EXPECT_EQ(b.biClrUsed, row.bits == 8 ? 256u : 2u) << row.name;
    EXPECT_EQ(b.biClrImportant, 0u) << row.name;
    for (size_t k = 0; k < row.table.size(); k++) {
        uint32_t i = row.at[k];
        if (row.indexes) {
            // In the index form the table is packed 16-bit values, so entry i lies 2 * i bytes
            // into bmiColors and not 4 * i.
            EXPECT_EQ(reinterpret_cast<const WORD*>(h->bmiColors)[i], row.table[k]) << row.name << " entry " << i;
        } else {
            EXPECT_TRUE(same(h->bmiColors[i], row.table[k])) << row.name << " entry " << i;
            EXPECT_EQ(h->bmiColors[i].rgbReserved, 0) << row.name << " entry " << i;
        }
    }
}

// Runs each header maker twice, at widths 10 and 17, on either side of a 16-pixel boundary. A null
// palette yields the 1-bit form and a palette the 8-bit form.
TEST_F(DitherTest, TheSixHeaderForms) {
    TestPalette palette(256);
    const uint32_t white = RGB(255, 255, 255), black = 0;
    struct Form {
        const char* name;
        std::function<BITMAPINFO*(int32_t width)> make;
        HeaderCase narrow, wide;
    };
    // Must hold the largest padded image, because Dither_MakeDIB rewrites 8-bit pixels in place:
    // 17 pixels pad to 20 bytes, and two rows take 40.
    uint8_t pixels[64] = {};
    // The dithered GIF form has an identity table up to 217 and zeros from 218 on. In the RGB
    // forms the transparent entry is replaced: with transparent 5, entry 5 would be (5, 250, 2)
    // but holds the window colour, or white for the printer, while neighbours 4 and 6 keep their
    // palette colours. Printer X bitmaps use white and black whatever the system colours are.
    const Form forms[] = {
        {"palette indexes, X bitmap",
         [&](int32_t w) { return Dither_MakeDIB(w, 2, pixels, nullptr, -1); },
         {"10 wide", 10, 16, 1, true, {216, 217}, {0, 1}},
         {"17 wide", 17, 32, 1, true, {216, 217}, {0, 1}}},
        {"palette indexes, GIF",
         [&](int32_t w) { return Dither_MakeDIB(w, 2, pixels, palette.get(), -1); },
         {"10 wide", 10, 10, 8, true, {0, 1, 215, 216, 217, 0, 0}, {0, 1, 215, 216, 217, 218, 255}},
         {"17 wide", 17, 17, 8, true, {100}, {100}}},
        {"RGB, X bitmap",
         [&](int32_t w) { return DIB_MakeHeader(w, 2, pixels, nullptr, -1, IMAGE_XBM); },
         {"10 wide", 10, 16, 1, false, {kWindow, kText}, {0, 1}},
         {"17 wide", 17, 32, 1, false, {kWindow, kText}, {0, 1}}},
        {"RGB, GIF, transparent 5",
         [&](int32_t w) { return DIB_MakeHeader(w, 2, pixels, palette.get(), 5, IMAGE_READY); },
         {"10 wide", 10, 10, 8, false, {RGB(4, 251, 2), kWindow, RGB(6, 249, 3), RGB(255, 0, 127)}, {4, 5, 6, 255}},
         {"17 wide", 17, 17, 8, false, {RGB(0, 255, 0)}, {0}}},
        {"printer, X bitmap",
         [&](int32_t w) { return DIB_MakePrinterHeader(w, 2, pixels, nullptr, -1, IMAGE_XBM); },
         {"10 wide", 10, 16, 1, false, {white, black}, {0, 1}},
         {"17 wide", 17, 32, 1, false, {white, black}, {0, 1}}},
        {"printer, GIF, transparent 5",
         [&](int32_t w) { return DIB_MakePrinterHeader(w, 2, pixels, palette.get(), 5, IMAGE_READY); },
         {"10 wide", 10, 10, 8, false, {RGB(4, 251, 2), white, RGB(6, 249, 3)}, {4, 5, 6}},
         {"17 wide", 17, 17, 8, false, {RGB(17, 238, 8)}, {17}}},
    };
    for (const Form& form : forms) {
        for (const HeaderCase* row : {&form.narrow, &form.wide}) {
            BITMAPINFO* h = form.make(row->width);
            SCOPED_TRACE(form.name);
            CheckHeader(h, *row, 2);
            // The caller owns the header and releases it with HT_Free.
            HT_Free(h);
        }
    }
}

TEST_F(DitherTest, HeadersOfOddImages) {
    // Only entries 0 to 3 exist, so a header made from it must fill the rest of its 256 colours
    // itself.
    TestPalette four(4);
    const struct {
        const char* name;
        int32_t width;
        int32_t transparent;
        HPALETTE palette;
        int32_t state;
        int32_t shownWidth;
        // The one colour table position examined for this row, with the colour expected there in
        // the next field. Position 255 tells a replaced transparent entry (kWindow) from an
        // untouched one past the palette (zero). An index of 256 lies outside the table and must
        // change nothing.
        uint32_t checkAt;
        uint32_t colour;
    } rows[] = {
        {"1 x 1", 1, -1, four.get(), IMAGE_READY, 1, 1, RGB(1, 254, 0)},
        {"1 x 1 X bitmap", 1, -1, nullptr, IMAGE_XBM, 16, 1, kText},
        {"a row of 65535", 65535, -1, four.get(), IMAGE_READY, 65535, 3, RGB(3, 252, 1)},
        {"an X bitmap row of 65535", 65535, -1, nullptr, IMAGE_XBM, 65536, 0, kWindow},
        {"transparent 255", 4, 255, four.get(), IMAGE_READY, 4, 255, kWindow},
        {"transparent -1: entry 255 lies past the palette", 4, -1, four.get(), IMAGE_READY, 4, 255, 0},
        {"transparent 256 is none", 4, 256, four.get(), IMAGE_READY, 4, 255, 0},
        {"entries past the palette read as zero", 4, -1, four.get(), IMAGE_READY, 4, 4, 0},
    };
    for (const auto& row : rows) {
        // The pixels are null because the header is built without reading them. For the widest X
        // bitmap the rounded width is 65536, which no longer fits in 16 bits.
        BITMAPINFO* h = DIB_MakeHeader(row.width, 1, nullptr, row.palette, row.transparent, row.state);
        ASSERT_NE(h, nullptr) << row.name;
        EXPECT_EQ(h->bmiHeader.biWidth, row.shownWidth) << row.name;
        EXPECT_EQ(h->bmiHeader.biHeight, 1) << row.name;
        EXPECT_TRUE(same(h->bmiColors[row.checkAt], row.colour)) << row.name;
        HT_Free(h);
    }
}

TEST_F(DitherTest, NoHeaderWhenMemoryRunsOut) {
    TestPalette palette(256);
    uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t before[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Comes after the palette, whose constructor needs the heap. From here each of the six forms
    // must return null on its first allocation.
    FailingHeap heap(0);
    EXPECT_EQ(Dither_MakeDIB(2, 2, pixels, nullptr, -1), nullptr);
    EXPECT_EQ(Dither_MakeDIB(2, 2, pixels, palette.get(), -1), nullptr);
    EXPECT_EQ(DIB_MakeHeader(2, 2, pixels, palette.get(), -1, IMAGE_READY), nullptr);
    EXPECT_EQ(DIB_MakeHeader(2, 2, pixels, nullptr, -1, IMAGE_XBM), nullptr);
    EXPECT_EQ(DIB_MakePrinterHeader(2, 2, pixels, palette.get(), -1, IMAGE_READY), nullptr);
    EXPECT_EQ(DIB_MakePrinterHeader(2, 2, pixels, nullptr, -1, IMAGE_XBM), nullptr);
    // The header comes, the error rows do not: no header, the pixels as they were.
    FailingHeap::fail_from(1);
    EXPECT_EQ(Dither_MakeDIB(2, 2, pixels, palette.get(), -1), nullptr);
    // Dithering overwrites its input, so the working memory has to be obtained before the first
    // pixel is written. Otherwise a failure would leave the image half converted.
    EXPECT_EQ(memcmp(pixels, before, sizeof pixels), 0);
}

// Grey levels: entry v is (v, v, v), so each pixel's three levels are alike and the
// result is level x 43.
std::vector<PALETTEENTRY> Greys() {
    // With equal levels the cube index is level * 36 + level * 6 + level, that is level * 43,
    // running from 0 to 215.
    std::vector<PALETTEENTRY> greys(256);
    for (int v = 0; v < 256; v++) greys[v] = PALETTEENTRY{static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v), 0};
    return greys;
}

struct CubeCase {
    const char* name;
    int32_t width, height, transparent;
    std::vector<uint8_t> pixels;     // bottom-up rows padded to 4 bytes, grey levels
    // Cube indexes, PALETTE_BACKGROUND for transparent pixels, and the padding bytes unchanged.
    std::vector<uint8_t> expected;
};

TEST_F(DitherTest, ToCube) {
    const uint8_t P = 0xEE;   // padding, never touched
    std::vector<PALETTEENTRY> greys = Greys();
    // Grey 128 is nearest to level 3 (153), giving 129 and an error of -25; that pulls the next
    // 128 below 127.5, so it becomes level 2, 86. The top row, last in memory, is done first,
    // which is why the 2 x 2 result starts with 86. In {128, 7, 128} without transparency, the 7
    // drops below zero and still passes its negative error on, so the last pixel is 86; a
    // transparent 7 passes nothing, and it stays 129.
    const CubeCase rows[] = {
        {"white leaves no error", 2, 1, -1, {255, 51, P, P}, {215, 43, P, P}},
        {"grey 128 spreads -25", 2, 2, -1, {128, 128, P, P, 128, 128, P, P}, {86, 129, P, P, 129, 86, P, P}},
        {"three by two",
         3,
         2,
         -1,
         {40, 200, 128, P, 200, 128, 40, P},
         {43, 172, 129, P, 172, 86, 43, P}},
        {"no error crosses a transparent pixel", 3, 1, 7, {128, 7, 128, P}, {129, 216, 129, P}},
        {"the error carries without one", 3, 1, -1, {128, 7, 128, P}, {129, 0, 86, P}},
        {"one pixel", 1, 1, -1, {128, P, P, P}, {129, P, P, P}},
        {"all transparent", 2, 2, 9, {9, 9, P, P, 9, 9, P, P}, {216, 216, P, P, 216, 216, P, P}},
        {"transparent 255", 2, 1, 255, {255, 0, P, P}, {216, 0, P, P}},
        {"transparent -1", 2, 1, -1, {255, 0, P, P}, {215, 0, P, P}},
        {"nothing to do", 0, 3, -1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const CubeCase& row : rows) {
        // A copy, since the pixels are converted in place. Comparing whole vectors covers the
        // padding too.
        std::vector<uint8_t> pixels = row.pixels;
        ASSERT_EQ(Dither_ToCube(pixels.data(), greys.data(), row.width, row.height, row.transparent), 0) << row.name;
        EXPECT_EQ(pixels, row.expected) << row.name;
    }
}

TEST_F(DitherTest, ToCubeOfALongRowAndWithoutMemory) {
    std::vector<PALETTEENTRY> greys = Greys();
    // A row of 65535 pixels is padded to 65536 bytes, leaving one padding byte per row, at 65535
    // and 131071. White is an exact level and leaves no error, so the last pixel must match the
    // first.
    std::vector<uint8_t> pixels(65536 * 2, 255);
    pixels[65535] = pixels[131071] = 0xEE;
    ASSERT_EQ(Dither_ToCube(pixels.data(), greys.data(), 65535, 2, -1), 0);
    EXPECT_EQ(pixels[0], 215);
    EXPECT_EQ(pixels[65534], 215);
    EXPECT_EQ(pixels[65535], 0xEE);
    EXPECT_EQ(pixels[131071], 0xEE);

    std::vector<uint8_t> grey = {128, 128, 0xEE, 0xEE};
    FailingHeap heap(0);
    // Failure is -1, against 0 for success, and the pixels must still be the original palette
    // indexes.
    EXPECT_EQ(Dither_ToCube(grey.data(), greys.data(), 2, 1, -1), -1);
    EXPECT_EQ(grey, (std::vector<uint8_t>{128, 128, 0xEE, 0xEE}));
}

TEST_F(DitherTest, MakeDIBDithersWithThePalettesEntries) {
    // Entries past a palette of four read as black.
    TestPalette four(4);
    // Index 200 lies past the four entries. Index 3 has green 252, nearest to level 5, which gives
    // cube index 5 * 6 = 30.
    uint8_t pixels[4] = {3, 200, 0xEE, 0xEE};
    // One call does both jobs: it returns the header and turns the pixels into cube indexes.
    BITMAPINFO* h = Dither_MakeDIB(2, 1, pixels, four.get(), -1);
    ASSERT_NE(h, nullptr);
    // (3, 252, 1) is level (0, 5, 0); what it carries right is too little to lift the
    // black after it.
    EXPECT_EQ(pixels[0], 30);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 0xEE);
    HT_Free(h);
}

TEST_F(DitherTest, PlaceholdersAreThreePicturesTheDocumentsNeverLetGo) {
    Image_LoadPlaceholders();
    Image_LoadPlaceholders();   // again: the first ones are freed
    for (const ImageInfo& p : gPlaceholders) {
        EXPECT_EQ(p.width, 44);
        EXPECT_EQ(p.height, 62);
        // The count starts this high so that documents releasing a placeholder do not bring it to
        // zero.
        EXPECT_EQ(p.references, 32000);
        EXPECT_EQ(p.state, IMAGE_READY);
        EXPECT_EQ(p.address[0], '\0');
        EXPECT_EQ(p.palette, nullptr);
        ASSERT_NE(p.pixels, nullptr);
        ASSERT_NE(p.display, nullptr);
        // The display header is 8-bit although the record has no palette, so a null palette here
        // doesn't mark an X bitmap as it does in the header calls above.
        EXPECT_EQ(p.display->bmiHeader.biBitCount, 8);
        EXPECT_EQ(p.display->bmiHeader.biClrUsed, 256u);
    }
    Image_FreePlaceholders();
    // The pointer must be cleared as well as freed, because TearDown frees the placeholders again.
    EXPECT_EQ(gPlaceholders[0].pixels, nullptr);
}

}  // namespace
