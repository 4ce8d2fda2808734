// A rectangle as the window calls give it (left, top, right, bottom), for the framework's
// rules that build in both trees.
#pragma once

struct IntRect {
    int left;
    int top;
    int right;
    int bottom;
};

inline bool operator==(const IntRect& a, const IntRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const IntRect& a, const IntRect& b) { return !(a == b); }
