// Drawing through CDC on a memory device context, read back pixel by pixel; the objects a
// selection replaces come back as temporary wrappers.
#include <gtest/gtest.h>

#include "AssertHook.h"
#include "platform/classlib/win32/ClassLib.h"

namespace {

// Draws on off-screen canvases and reads the result back. Canvas selects a screen-compatible
// bitmap into a memory context and clears it to white, so a pixel nobody drew on has a known
// colour. One test checks shapes, fills and block copies against a table of probes, the other
// measures text and counts the pixels it darkens. Pens, brushes, fonts and bitmaps that were
// selected are put back before they are destroyed, because GDI does not delete an object still in
// use by a context.
const COLORREF kRed = RGB(200, 30, 60);
const COLORREF kGreen = RGB(20, 180, 90);
const COLORREF kBlue = RGB(10, 40, 220);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// A 64x48 true-colour bitmap selected into a memory context, cleared to white.
struct Canvas {
    // Stands first because the constructor makes the context and the bitmap from it. The null
    // window stands for the whole screen.
    CClientDC screen{nullptr};
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
    Canvas()
    {
        dc.CreateCompatibleDC(&screen);
        // Made from the screen and not from dc: a new memory context holds a monochrome bitmap,
        // and one compatible with it would have no colours.
        bitmap.CreateCompatibleBitmap(&screen, 64, 48);
        previous = dc.SelectObject(&bitmap);
        CBrush white(kWhite);
        dc.FillRect(CRect(0, 0, 64, 48), &white);
    }
    // Members are destroyed in reverse order, the bitmap before dc, so it must be out of the
    // context by then.
    ~Canvas() { dc.SelectObject(previous); }
};

}  // namespace

TEST(CDC, ShapesAndFillsLandOnThePixelsTheySay)
{
    CWinApp app("Drawing test");
    Canvas c;
    CDC& dc = c.dc;
    ASSERT_NE(nullptr, dc.m_hDC);
    EXPECT_GE(dc.GetDeviceCaps(BITSPIXEL), 16);

    CBrush red(kRed);
    dc.FillRect(CRect(2, 2, 12, 12), &red);
    CPen green(PS_SOLID, 1, kGreen);
    CBrush blue(kBlue);
    CPen* oldPen = dc.SelectObject(&green);
    CBrush* oldBrush = dc.SelectObject(&blue);
    ASSERT_NE(nullptr, oldPen);
    EXPECT_EQ(oldPen, CPen::FromHandle(static_cast<HPEN>(oldPen->m_hObject)));   // a wrapper kept till idle
    // Right and bottom edges are excluded, so the outline runs over x 20 to 29 and y 2 to 11. That
    // is why (29, 11) is probed as green.
    dc.Rectangle(20, 2, 30, 12);            // green outline, blue inside
    dc.MoveTo(0, 40);
    dc.LineTo(40, 40);                      // green line on y = 40, x 0..39
    // Both come back before green and blue leave scope, which happens while the canvas still
    // lives.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    dc.SetPixel(60, 45, kRed);
    CBrush frame(kBlack);
    dc.FrameRect(CRect(40, 20, 50, 30), &frame);
    dc.SetBkColor(kGreen);
    // No characters are drawn; ETO_OPAQUE alone fills the box with the background colour.
    dc.ExtTextOut(0, 0, ETO_OPAQUE, CRect(50, 2, 60, 8), "", 0, nullptr);   // the FillSolidRect way

    struct Probe {
        int x, y;
        COLORREF want;
        const char* what;
    } probes[] = {
        {6, 6, kRed, "inside the filled rectangle"},
        {12, 12, kWhite, "a fill excludes the right and bottom edges"},
        {20, 2, kGreen, "rectangle outline, top left"},
        {29, 11, kGreen, "rectangle outline, bottom right"},
        {25, 7, kBlue, "rectangle inside"},
        {0, 40, kGreen, "line start"},
        {39, 40, kGreen, "line end is drawn up to it"},
        {40, 40, kWhite, "line end itself is not"},
        {60, 45, kRed, "a single pixel"},
        {40, 20, kBlack, "frame corner"},
        {45, 25, kWhite, "frame inside"},
        {55, 5, kGreen, "opaque text box"},
        {63, 0, kWhite, "untouched corner"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(p.want, dc.GetPixel(p.x, p.y)) << p.what << " at " << p.x << "," << p.y;

    // Copy a block to another memory context.
    Canvas copy;
    // Takes 32 by 16 pixels, so (25, 7) comes across, while (40, 40) lies outside the block and
    // shows the second canvas's own white.
    EXPECT_TRUE(copy.dc.BitBlt(0, 0, 32, 16, &dc, 0, 0, SRCCOPY));
    EXPECT_EQ(kRed, copy.dc.GetPixel(6, 6));
    EXPECT_EQ(kBlue, copy.dc.GetPixel(25, 7));
    EXPECT_EQ(kWhite, copy.dc.GetPixel(40, 40));
    EXPECT_TRUE(copy.dc.PatBlt(0, 0, 4, 4, BLACKNESS));
    EXPECT_EQ(kBlack, copy.dc.GetPixel(3, 3));
}

TEST(CDC, TextAndFontsMeasureAndDraw)
{
    CWinApp app("Drawing test");
    Canvas c;
    CFont font;
    LOGFONT lf = {};
    // A negative height asks for the size of the characters without the internal leading, so
    // tmHeight, which includes it, need not be 12.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lstrcpyA(lf.lfFaceName, "Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* oldFont = c.dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_GT(tm.tmHeight, 8);
    CSize wide = c.dc.GetTextExtent("WWWW", 4);
    CSize narrow = c.dc.GetTextExtent(CString("iiii"));
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_EQ(tm.tmHeight, wide.cy);
    c.dc.SetTextColor(kBlack);
    // Keeps the text's box from being filled, so the pixels counted below come from the letters.
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(2, 2, CString("WWWW"));
    int dark = 0;
    for (int y = 2; y < 2 + tm.tmHeight; y++)
        for (int x = 2; x < 2 + wide.cx; x++)
            dark += c.dc.GetPixel(x, y) != kWhite;
    EXPECT_GT(dark, 10);
    CRect r(0, 30, 64, 48);
    // A length of -1 means the text ends at its null character. The result is the text's height,
    // and 0 means failure.
    EXPECT_GT(c.dc.DrawText("ab", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 0);
    c.dc.SelectObject(oldFont);
}
