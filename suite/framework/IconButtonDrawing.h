// How an icon button paints itself, as numbers: which parts a drawing call paints, where
// the icon and the caption go, the strips of its 3-D frame, and which pixels of the
// greyed picture fade to the face colour. The window side only carries it out.
#pragma once
#include "IntRect.h"

// The system colour indices and owner-drawing bits the rules speak of (the values of the
// Windows headers).
const int kColourButtonFace = 15;
const int kColourButtonShadow = 16;
const int kColourButtonText = 18;
const int kColourButtonHighlight = 20;
const unsigned kDrawEntire = 0x0001;
const unsigned kDrawSelect = 0x0002;
const unsigned kDrawFocus = 0x0004;
const unsigned kStateSelected = 0x0001;
const unsigned kStateDisabled = 0x0004;

const int kButtonPicture = 32;   // the pictures are 32 by 32

// One strip of a frame: filled at (x, y), cx by cy, in a system colour.
struct FrameStrip {
    int x, y, cx, cy;
    int colour;
};

struct IconButtonPaint {
    bool face;             // the face, the frame and the picture are drawn
    bool pushed;
    bool greyed;           // the disabled picture rather than the normal one
    int iconX, iconY;
    FrameStrip frame[4];   // top, left, bottom, right, in drawing order
    bool caption;          // the caption is drawn (on every call)
    IntRect textRect;
    int textColour;
};

// One drawing call: the item rectangle, the call's action and the item's state bits,
// whether the caption is empty, the system's icon width and border width.
IconButtonPaint PlanIconButton(const IntRect& item, unsigned action, unsigned state, bool captionEmpty,
                               int iconWidth, int border);

// Whether pixel (x, y) of the greyed picture takes the face colour: two in three on odd
// rows, one in three on even rows.
bool GreyedPixelFades(int x, int y);
