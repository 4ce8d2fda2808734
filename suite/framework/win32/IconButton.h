// CIconButton: the owner-drawn button of the suite's button bars. It paints a 32x32 icon
// on the button face with its caption below and a 3-D frame around, pushed in while held,
// and a dithered picture while its command is disabled.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CIconButton : public CButton {
    DECLARE_DYNCREATE(CIconButton)
public:
    CIconButton();
    ~CIconButton() override;

    // The icon of that resource id, and its pictures; FALSE when it is missing (the icon
    // is then null and the pictures stay as they were).
    BOOL SetIcon(UINT nIDIcon);
    void SetIconHandle(HICON hIcon);
    // The normal and the greyed picture for the button's window; none before it exists.
    void BuildBitmaps();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    HICON m_hIcon;          // not destroyed here
    CBitmap m_bmNormal;     // the icon on the face colour
    CBitmap m_bmDisabled;   // the same, dithered with the face colour
};

// Fills the rectangle with the context's background colour (an opaque ExtTextOut of no text).
void FillSolidRect(CDC* pDC, int x, int y, int cx, int cy);
