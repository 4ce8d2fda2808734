// The icon button's drawing rules: what each kind of drawing call paints for each state,
// with and without a caption (face, push, icon place, frame strips, text place and colour),
// and the dither of the greyed picture.
#include <gtest/gtest.h>

#include <string>

#include "suite/framework/IconButtonDrawing.h"

namespace {

// A button 50 by 48; the system border is 2, so the raised frame is 4 wide, the sunken 2.
const IntRect kItem = {0, 0, 50, 48};
const int kBorder = 2;

void ExpectStrips(const FrameStrip* got, const FrameStrip (&want)[4])
{
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].cx, want[i].cx);
        EXPECT_EQ(got[i].cy, want[i].cy);
        EXPECT_EQ(got[i].colour, want[i].colour);
    }
}

}  // namespace

TEST(IconButtonDrawing, EachCallByActionStateAndCaption)
{
    const int hi = kColourButtonHighlight, sh = kColourButtonShadow;
    const FrameStrip raised[4] = {{0, 0, 50, 4, hi}, {0, 0, 4, 48, hi}, {0, 44, 50, 4, sh}, {46, 0, 4, 48, sh}};
    const FrameStrip sunken[4] = {{0, 0, 50, 2, sh}, {0, 0, 2, 48, sh}, {0, 46, 50, 2, sh}, {48, 0, 2, 48, sh}};
    const unsigned both = kStateSelected | kStateDisabled;
    struct Row {
        unsigned action, state;
        bool face, pushed;
    } rows[] = {
        {kDrawEntire, kStateSelected, true, false}, {kDrawEntire, kStateDisabled, true, false},
        {kDrawEntire, both, true, false},           {kDrawSelect, kStateSelected, true, true},
        {kDrawSelect, kStateDisabled, true, false}, {kDrawSelect, both, true, true},
        {kDrawFocus, kStateSelected, false, false}, {kDrawFocus, kStateDisabled, false, false},
        {kDrawFocus, both, false, false},
    };
    for (const Row& r : rows) {
        for (const char* caption : {"", "Post"}) {
            SCOPED_TRACE(testing::Message() << "action " << r.action << " state " << r.state << " caption \""
                                            << caption << "\"");
            const bool empty = *caption == '\0';
            IconButtonPaint p = PlanIconButton(kItem, r.action, r.state, empty, 32, kBorder);
            EXPECT_EQ(p.face, r.face);
            EXPECT_EQ(p.pushed, r.pushed);
            const bool disabled = (r.state & kStateDisabled) != 0;
            EXPECT_EQ(p.greyed, disabled);
            // (0 + 50 - 32) / 2 + 1; 3 from the top over a caption, else (48 - 32) / 2.
            EXPECT_EQ(p.iconX, r.pushed ? 11 : 10);
            EXPECT_EQ(p.iconY, (empty ? 8 : 3) + (r.pushed ? 1 : 0));
            ExpectStrips(p.frame, r.pushed ? sunken : raised);
            EXPECT_EQ(p.caption, !empty);
            const IntRect text = r.pushed ? IntRect{1, 33, 51, 49} : IntRect{0, 32, 50, 48};
            EXPECT_EQ(p.textRect.left, text.left);
            EXPECT_EQ(p.textRect.top, text.top);
            EXPECT_EQ(p.textRect.right, text.right);
            EXPECT_EQ(p.textRect.bottom, text.bottom);
            EXPECT_EQ(p.textColour, disabled ? kColourButtonShadow : kColourButtonText);
        }
    }
}

TEST(IconButtonDrawing, IconCentresOnTheSystemIconWidth)
{
    EXPECT_EQ(PlanIconButton(kItem, kDrawEntire, 0, false, 48, kBorder).iconX, 2);   // (50 - 48) / 2 + 1
    EXPECT_EQ(PlanIconButton({0, 0, 51, 47}, kDrawEntire, 0, true, 32, kBorder).iconY, 7);   // 15 / 2
}

TEST(IconButtonDrawing, GreyedPictureDither)
{
    // F: the pixel fades to the face colour.
    const char* rows[] = {"F..F..F", ".FF.FF.", "F..F..F", ".FF.FF."};
    for (int y = 0; y < 4; y++) {
        std::string got;
        for (int x = 0; x < 7; x++)
            got += GreyedPixelFades(x, y) ? 'F' : '.';
        EXPECT_EQ(got, rows[y]) << "row " << y;
    }
}
