// Stand-in for the Windows side of text selection: the region, the painting and the
// mouse; the hit tests and the mouse state are built in both trees.
#include "browser/shell/include/Selection.h"
#include "StubLog.h"

HRGN DocWin_SelectionRegion(BrowserWindow* window) {
    StubCall("DocWin_SelectionRegion").arg(window);
    return nullptr;
}

void DocWin_SetSelection(BrowserWindow* window, TextPosition a, TextPosition b, int repaint, int dx, int dy) {
    StubCall("DocWin_SetSelection").arg(window).arg(a.element).arg(a.offset).arg(b.element).arg(b.offset).arg(repaint)
        .arg(dx).arg(dy);
}

void DocWin_ClearSelection(BrowserWindow* window) { StubCall("DocWin_ClearSelection").arg(window); }

void DocWin_ScrollTo(BrowserWindow* window, int32_t x, int32_t y) {
    StubCall("DocWin_ScrollTo").arg(window).arg(x).arg(y);
}

void DocWin_OnLButtonDown(BrowserWindow* window, POINT point, int shift) {
    StubCall("DocWin_OnLButtonDown").arg(window).arg(point.x).arg(point.y).arg(shift);
}

void DocWin_OnSelectionMove(BrowserWindow* window, POINT point) {
    StubCall("DocWin_OnSelectionMove").arg(window).arg(point.x).arg(point.y);
}

int DocWin_OnSelectionEnd(BrowserWindow* window, POINT point) {
    StubCall("DocWin_OnSelectionEnd").arg(window).arg(point.x).arg(point.y);
    return 0;
}

void DocWin_OnTimer(BrowserWindow* window, UINT timer) { StubCall("DocWin_OnTimer").arg(window).arg(timer); }
