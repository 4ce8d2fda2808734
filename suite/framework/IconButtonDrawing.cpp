// The icon button's drawing rules.
#include "IconButtonDrawing.h"

namespace {

// Top, left, bottom, right strips of width t inside r; where two meet, the later one wins.
void Frame(const IntRect& r, int t, int first, int second, FrameStrip* out)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    out[0] = {r.left, r.top, w, t, first};
    out[1] = {r.left, r.top, t, h, first};
    out[2] = {r.left, r.bottom - t, w, t, second};
    out[3] = {r.right - t, r.top, t, h, second};
}

}  // namespace

IconButtonPaint PlanIconButton(const IntRect& item, unsigned action, unsigned state, bool captionEmpty,
                               int iconWidth, int border)
{
    IconButtonPaint p = {};
    p.face = (action & (kDrawEntire | kDrawSelect)) != 0;
    // The selected state alone is not enough: the action must also report a selection change.
    p.pushed = (action & kDrawSelect) && (state & kStateSelected);
    p.greyed = (state & kStateDisabled) != 0;
    const int push = p.pushed ? 1 : 0;
    // An icon of 32 in an item from 0 to 60 starts at 15, or at 16 when pushed, moving together
    // with the caption.
    p.iconX = (item.left + item.right - iconWidth) / 2 + 1 + push;
    p.iconY = (captionEmpty ? (item.bottom - kButtonPicture) / 2 : 3) + push;
    if (p.pushed)
        Frame(item, border, kColourButtonShadow, kColourButtonShadow, p.frame);
    else
        Frame(item, 2 * border, kColourButtonHighlight, kColourButtonShadow, p.frame);
    p.caption = !captionEmpty;
    p.textRect = item;
    // The caption takes the bottom third: in an item from 0 to 60 it starts at 40.
    p.textRect.top = item.bottom - (item.bottom - item.top) / 3;
    if (p.pushed) {
        p.textRect.left++;
        p.textRect.top++;
        p.textRect.right++;
        p.textRect.bottom++;
    }
    p.textColour = p.greyed ? kColourButtonShadow : kColourButtonText;
    return p;
}

// Even rows fade columns 0, 3, 6 and so on, odd rows the columns between, so two rows together
// fade half their pixels.
bool GreyedPixelFades(int x, int y)
{
    const bool third = x % 3 == 0;
    return (y % 2 == 1) ? !third : third;
}
