// The icon button's painting, probed pixel by pixel on a memory context (colours compared
// through GetNearestColor): the raised frame's corners, the sunken frame, the pushed
// offset, the greyed picture's dither, a focus-only call; and its pictures made before
// its window exists, from a missing icon, or kept when a later icon is missing.
#include <gtest/gtest.h>

#include <vector>

#include "FrameDemoIds.h"
#include "FrameworkTest.h"
#include "suite/framework/IconButtonDrawing.h"
#include "suite/framework/win32/IconButton.h"
#include "tests/platform/classlib/WinTestSupport.h"

namespace {

const int kW = 50, kH = 48;
const COLORREF kIconColour = RGB(200, 0, 0);
const COLORREF kMarker = RGB(255, 0, 255);

// A 32x32 icon of one colour, opaque all over.
HICON SolidIcon(COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 32, 32);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, picture);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, 32, 32};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    std::vector<BYTE> zeros(32 * 32 / 8, 0);
    HBITMAP mask = CreateBitmap(32, 32, 1, 1, zeros.data());
    ICONINFO info = {TRUE, 0, 0, mask, picture};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(picture);
    return icon;
}

// A memory context of the button's size, filled with one colour.
class Canvas {
public:
    explicit Canvas(COLORREF fill)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, kW, kH);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT all = {0, 0, kW, kH};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    COLORREF Near(COLORREF c) const { return GetNearestColor(dc, c); }
    COLORREF Sys(int index) const { return Near(GetSysColor(index)); }
    // How many pixels of the caption's place, inside the frame, have that colour.
    int CaptionPixels(COLORREF colour) const
    {
        int n = 0;
        for (int y = kH - kH / 3; y < kH - 2; y++)
            for (int x = 2; x < kW - 2; x++)
                n += At(x, y) == colour;
        return n;
    }

    HDC dc;

private:
    HBITMAP bitmap;
    HGDIOBJ old;
};

// An icon button on a hidden window of its own, ready to draw.
class ButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        SharedApp();
        ASSERT_TRUE(CreateTopLevel(parent, "icon buttons"));
        icon = SolidIcon(kIconColour);
    }
    void TearDown() override
    {
        button.DestroyWindow();
        parent.DestroyWindow();
        DestroyIcon(icon);
    }
    void Make(const char* caption)
    {
        ASSERT_TRUE(button.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, kW, kH), &parent, 77));
    }
    void Draw(Canvas& canvas, UINT action, UINT state)
    {
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_BUTTON;
        d.CtlID = 77;
        d.itemAction = action;
        d.itemState = state;
        d.hwndItem = button.m_hWnd;
        d.hDC = canvas.dc;
        d.rcItem = {0, 0, kW, kH};
        button.DrawItem(&d);
    }
    // Where the icon goes unpushed: (0 + 50 - SM_CXICON) / 2 + 1, and 3 or (48 - 32) / 2.
    int IconX() const { return (kW - GetSystemMetrics(SM_CXICON)) / 2 + 1; }

    CWnd parent;
    CIconButton button;
    HICON icon = nullptr;
};

}  // namespace

TEST_F(ButtonTest, RaisedFrameCornersGoToTheLaterStrip)
{
    Make("Post");
    button.SetIconHandle(icon);
    Canvas c(kMarker);
    Draw(c, ODA_DRAWENTIRE, 0);
    const int t = 2 * GetSystemMetrics(SM_CXBORDER);
    const COLORREF hi = c.Sys(COLOR_BTNHIGHLIGHT), sh = c.Sys(COLOR_BTNSHADOW), face = c.Sys(COLOR_BTNFACE);
    struct Probe {
        int x, y;
        COLORREF want;
        const char* what;
    } probes[] = {
        {0, 0, hi, "top left"},          {kW - 1, 0, sh, "top right: the right strip"},
        {0, kH - 1, sh, "bottom left: the bottom strip"}, {kW - 1, kH - 1, sh, "bottom right"},
        {t - 1, kH / 2, hi, "left strip"}, {kW - t, kH / 2, sh, "right strip"},
        {kW / 2, t - 1, hi, "top strip"}, {t, t, face, "face inside"},
        {IconX(), 3, c.Near(kIconColour), "icon over a caption"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(c.At(p.x, p.y), p.want) << p.what;
}

TEST_F(ButtonTest, PushedButtonIsSunkenAndItsIconMovesByOne)
{
    Make("");
    button.SetIconHandle(icon);
    const int b = GetSystemMetrics(SM_CXBORDER), x = IconX(), y = (kH - 32) / 2;
    Canvas up(kMarker), down(kMarker);
    Draw(up, ODA_DRAWENTIRE, 0);
    Draw(down, ODA_SELECT, ODS_SELECTED);
    const COLORREF sh = down.Sys(COLOR_BTNSHADOW), face = down.Sys(COLOR_BTNFACE), red = down.Near(kIconColour);
    for (POINT p : {POINT{0, 0}, POINT{kW - 1, 0}, POINT{0, kH - 1}, POINT{kW - 1, kH - 1}, POINT{b - 1, kH / 2}})
        EXPECT_EQ(down.At(p.x, p.y), sh) << p.x << "," << p.y;
    EXPECT_EQ(down.At(b, b), face);   // the sunken frame is one border wide
    EXPECT_EQ(up.At(x, y), red);
    EXPECT_EQ(up.At(x + 32, y + 32), face);
    EXPECT_EQ(down.At(x, y), face);
    EXPECT_EQ(down.At(x + 32, y + 32), red);
}

TEST_F(ButtonTest, DisabledPictureIsDithered)
{
    Make("");
    button.SetIconHandle(icon);
    Canvas c(kMarker);
    Draw(c, ODA_DRAWENTIRE, ODS_DISABLED);
    const int x0 = IconX(), y0 = (kH - 32) / 2;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 7; x++)
            EXPECT_EQ(c.At(x0 + x, y0 + y), GreyedPixelFades(x, y) ? c.Sys(COLOR_BTNFACE) : c.Near(kIconColour))
                << x << "," << y;
}

TEST_F(ButtonTest, FocusOnlyCallRedrawsJustTheCaption)
{
    Make("Post");
    button.SetIconHandle(icon);
    Canvas c(kMarker);
    Draw(c, ODA_FOCUS, ODS_FOCUS);
    const int textTop = kH - kH / 3;
    int text = 0, changedAbove = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const COLORREF got = c.At(x, y);
            if (y < textTop)
                changedAbove += got != c.Near(kMarker);
            else
                text += got == c.Sys(COLOR_BTNTEXT);
        }
    EXPECT_EQ(changedAbove, 0);   // no face, frame or icon
    EXPECT_GT(text, 0);           // the caption, in the text colour
    EXPECT_EQ(c.At(0, kH - 1), c.Near(kMarker));   // drawn transparently
}

TEST_F(ButtonTest, GreyedCaptionTakesTheShadowColour)
{
    Make("Post");
    Canvas c(kMarker);
    Draw(c, ODA_DRAWENTIRE, ODS_DISABLED);
    EXPECT_GT(c.CaptionPixels(c.Sys(COLOR_BTNSHADOW)), 0);
}

TEST_F(ButtonTest, PicturesBeforeTheWindowExistAreNone)
{
    EXPECT_TRUE(button.SetIcon(ID_DEMO_SEND));   // the icon loads, but there is no window yet
    button.BuildBitmaps();
    EXPECT_NE(button.m_hIcon, nullptr);
    EXPECT_EQ(button.m_bmNormal.m_hObject, nullptr);
    EXPECT_EQ(button.m_bmDisabled.m_hObject, nullptr);
    Make("Post");
    Canvas c(kMarker);
    Draw(c, ODA_DRAWENTIRE, 0);   // face, frame and caption, no picture
    EXPECT_EQ(c.At(0, 0), c.Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(c.At(IconX() + 5, 10), c.Sys(COLOR_BTNFACE));
    EXPECT_GT(c.CaptionPixels(c.Sys(COLOR_BTNTEXT)), 0);
}

TEST_F(ButtonTest, MissingIconKeepsTheLastPictures)
{
    Make("");
    button.SetIconHandle(icon);
    HGDIOBJ normal = button.m_bmNormal.m_hObject;
    ASSERT_NE(normal, nullptr);
    EXPECT_FALSE(button.SetIcon(9999));
    EXPECT_EQ(button.m_hIcon, nullptr);
    EXPECT_EQ(button.m_bmNormal.m_hObject, normal);
    Canvas c(kMarker);
    Draw(c, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(c.At(IconX(), (kH - 32) / 2), c.Near(kIconColour));
    EXPECT_TRUE(button.SetIcon(ID_DEMO_POST));   // a resource icon builds new pictures
    EXPECT_NE(button.m_bmNormal.m_hObject, nullptr);
}
