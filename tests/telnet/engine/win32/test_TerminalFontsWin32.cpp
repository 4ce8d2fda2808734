// The terminal fonts under Wine: the font file adds, each face lists exactly the sizes
// the script made, sessions get the expected cells, and every code of every face and size
// drawn with the painter's own calls matches the script's glyphs pixel for pixel.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <utility>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "telnet/engine/win32/Win32Seams.h"
#include "telnet/shell/SessionShell.h"
#include "tests/telnet/support/GlyphFile.h"

namespace {
// Width and height pairs. As a set, it ignores the order of the fonts and counts a size once even
// if it comes in several weights.
typedef std::set<std::pair<int, int>> Sizes;

const std::map<std::string, std::vector<GlyphResource>>& Glyphs() {
    // Loaded on the first call and kept for the run, so pointers into it stay good between tests.
    static auto glyphs = LoadGlyphFile(TCPTRML_GLYPHS);
    return glyphs;
}

Sizes MadeSizes(const std::string& face) {
    Sizes s;
    // An unknown face makes at() throw, which fails the test instead of comparing two empty sets.
    for (const GlyphResource& g : Glyphs().at(face))
        s.insert({g.width, g.height});
    return s;
}

// Looks for normal weight, 400, only. The pointer leads into the loaded glyphs, and null means
// that the script made no such size.
const GlyphResource* Made(const std::string& face, int width, int height) {
    for (const GlyphResource& g : Glyphs().at(face))
        if (g.width == width && g.height == height && g.weight == 400)
            return &g;
    return nullptr;
}

Sizes Listed(const FontList* list, const char* face) {
    Sizes s;
    for (const FontNode* n = list->Head; n; n = n->Next)
        if (strcmp(n->LogFont.FaceName, face) == 0)
            s.insert({n->LogFont.Width, n->LogFont.Height});
    return s;
}

class Fonts : public ::testing::Test {
protected:
    // Static because each test gets a new fixture object, while the added font file and the filled
    // lists belong to the whole process. Enumerating again in every test would repeat that work on
    // the same lists.
    static int added;
    Win32TerminalWindow terminal;
    Win32Shell shell;
    HWND window = nullptr;
    void SetUp() override {
        Engine_InstallWin32(&terminal, &shell);
        if (added == 0) {
            // The file must be added before the enumeration, which can only list faces that
            // Windows already knows. The result is the number of fonts added, and 0 makes the next
            // test try again.
            added = AddFontResourceA(TCPTRML_FON);
            EnumTerminalFonts(GetPrimaryFontList(), kFacePrimary, 0);
            EnumTerminalFonts(GetSecondaryFontList(), kFaceSecond, 0);
            EnumTerminalFonts(GetSecondaryFontList(), kFaceThird, 0);
        }
        ASSERT_EQ(LiveSessionsAllocate(), 1);
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.cbWndExtra = 2;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "FontsTest";
        RegisterClassA(&c);
        window = CreateWindowA("FontsTest", "fonts", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               c.hInstance, nullptr);
        // Window word 0 holds the session number, here session 0, whose record is tied to the
        // window next.
        SetWindowWord(window, 0, 0);
        LiveSessions[0].Window = ToTnWindow(window);
    }
    void TearDown() override {
        // The fonts are reached through the record, so they are deleted before the table is freed.
        DeleteSessionFonts(&LiveSessions[0]);
        DestroyWindow(window);
        LiveSessionsFree();
    }
};
int Fonts::added = 0;

TEST_F(Fonts, AddedAndListed) {
    EXPECT_GT(added, 0) << TCPTRML_FON;
    EXPECT_EQ(Listed(GetPrimaryFontList(), kFacePrimary), MadeSizes(kFacePrimary));
    EXPECT_EQ(Listed(GetSecondaryFontList(), kFaceSecond), MadeSizes(kFaceSecond));
    EXPECT_EQ(Listed(GetSecondaryFontList(), kFaceThird), MadeSizes(kFaceThird));
    EXPECT_EQ(Listed(GetPrimaryFontList(), kFaceSecond), Sizes()) << "the second face is in the second list";
}

TEST_F(Fonts, SessionCells) {
    for (const auto& size : MadeSizes(kFacePrimary)) {
        for (int emulator : {EM_VT220, EM_ANSI, EM_3278, EM_5250}) {
            SessionRecord& r = LiveSessions[0];
            // Set before the fonts are selected, because the cell width depends on the emulator.
            r.EmulatorIndex = static_cast<int16_t>(emulator);
            SelectSessionFonts(ToTnWindow(window), size.first, size.second);
            const bool block = emulator == EM_3278 || emulator == EM_5250;
            std::string what = std::to_string(size.first) + "x" + std::to_string(size.second) + " emulator " +
                               std::to_string(emulator);
            EXPECT_EQ(r.FontWidth, size.first) << what;
            EXPECT_EQ(r.FontHeight, size.second) << what;
            // The VT220 and ANSI sessions add one pixel column between characters and the two
            // block terminals do not. A font of 8 by 12 gives cells of 9 by 12 in the first case
            // and 8 by 12 in the second.
            EXPECT_EQ(r.CellWidth, size.first + (block ? 0 : 1)) << what;
            EXPECT_EQ(r.CellHeight, size.second) << what;
            for (int n : {0, 1, 2, 3, 4, 8})
                EXPECT_NE(SessionFont(r, n), nullptr) << what << " font " << n;
        }
    }
}

TEST_F(Fonts, GlyphsPixelForPixel) {
    for (const auto& size : MadeSizes(kFacePrimary)) {
        SessionRecord& r = LiveSessions[0];
        r.EmulatorIndex = EM_VT220;
        SelectSessionFonts(ToTnWindow(window), size.first, size.second);
        const int cw = r.CellWidth, ch = r.CellHeight;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = 256 * cw;
        // A negative height stores the top row first, so pixel row y starts at y times the width.
        bi.bmiHeader.biHeight = -ch;
        bi.bmiHeader.biPlanes = 1;
        // With four bytes to a pixel the rows need no padding, and the bitmap can be read as a
        // plain array of 32-bit values.
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        // Kept because a bitmap still selected into a device context cannot be deleted.
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        // One row of the 256 codes, white on black, through each face in turn.
        Cell cells[256];
        for (int c = 0; c < 256; ++c)
            cells[c] = Cell{static_cast<uint8_t>(c), 0x70, 1};
        // The selector is the second byte of a map entry and decides which face draws the code.
        // The third face is one pixel wider than the others and so fills the whole VT220 cell.
        const struct {
            const char* face;
            uint8_t selector;
            int width;
        } faces[] = {{kFacePrimary, 0xFF, size.first}, {kFaceSecond, 0x20, size.first},
                     {kFaceThird, 8, size.first + 1}};
        for (const auto& f : faces) {
            const GlyphResource* made = Made(f.face, f.width, size.second);
            ASSERT_NE(made, nullptr) << f.face << " " << f.width << "x" << size.second;
            uint8_t map[512];
            // The map leaves every code as it is and changes only the face. For code 65 in the
            // second face, entry 130 is 65 and entry 131 is 0x20.
            for (int c = 0; c < 256; ++c)
                map[2 * c] = static_cast<uint8_t>(c), map[2 * c + 1] = f.selector;
            PaintView view = {cells, 256, map, 0, 0, 255, 0, 0, 0, cw, ch};
            // Each face is painted over the one before without clearing the bitmap, so the painter
            // must also fill the background, or old pixels would show as differences.
            ScreenPaintView(dc, r, view, 0);
            // The bits may be read directly only after GDI has finished its batched drawing.
            GdiFlush();
            const uint32_t* px = static_cast<const uint32_t*>(bits);
            int wrong = 0;
            for (int c = 0; c < 256 && wrong < 5; ++c) {
                for (int y = 0; y < ch; ++y) {
                    for (int x = 0; x < cw; ++x) {
                        // Columns beyond the glyph must stay black, such as the ninth of a 9-pixel
                        // cell with an 8-pixel glyph. The width test comes first, so the glyph is
                        // not asked for a column it lacks.
                        bool want = x < made->width && made->pixel(c, x, y);
                        // The top byte carries no colour and is masked off. With 9-pixel cells,
                        // code 65 at x 2, y 3 is element 3 * 2304 + 585 + 2, or 7499.
                        bool got = (px[y * 256 * cw + c * cw + x] & 0xFFFFFF) != 0;
                        // At most five differences are reported for each face and size, and no
                        // further code is started after that, so one wrong font does not flood the
                        // log.
                        if (want != got && wrong++ < 5)
                            ADD_FAILURE() << f.face << " " << f.width << "x" << size.second << " code " << c
                                          << " pixel " << x << "," << y << ": drawn " << got << ", made " << want;
                    }
                }
            }
        }
        // The old bitmap goes back in first, which frees ours to be deleted, and the device
        // context goes last.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}
}  // namespace
