// The main window's 3-D look: raised and pressed button faces, the owner-drawn panel
// buttons with icon and caption, and the raised panel frame.
#include <windows.h>

#include <string.h>

#include "telnet/shell/MainLayout.h"
#include "TermelaWindows.h"

namespace {
// Builds the 3-D look from plain GDI lines and fills: light edges at the top left and dark ones at
// the bottom right look raised, a dark top left looks pressed. DrawIconButton chooses the face,
// lets IconButtonLayout place icon and caption, and draws them on top. PaintPanelFrame answers a
// panel's WM_PAINT. Pens live in short ScopedPen blocks, and changes to the device context are
// undone before it goes back to the caller.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// LineTo moves the current position, so the second line starts where the first ended and a single
// MoveToEx is enough.
void Corner(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// The pen of a system colour (or white), selected until the returned one is put back.
struct ScopedPen {
    HDC dc;
    HPEN pen;
    HGDIOBJ old;
    ScopedPen(HDC d, int width, COLORREF colour) : dc(d), pen(CreatePen(PS_SOLID, width, colour)) {
        old = SelectObject(dc, pen);
    }
    ~ScopedPen() {
        // An object must not be deleted while it is selected, so the old pen goes back first.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
};

// The four edges stop short of the corner points, which leaves the corners open. For a rectangle
// from 0,0 to 40,40 the left edge runs at x 1 from y 38 up to y 2.
void Outline(HDC dc, const RECT& r) {
    ScopedPen frame(dc, 2, GetSysColor(COLOR_WINDOWFRAME));
    Line(dc, r.left + 1, r.bottom - 2, r.left + 1, r.top + 2);
    Line(dc, r.left + 2, r.top + 1, r.right - 2, r.top + 1);
    Line(dc, r.right - 1, r.top + 2, r.right - 1, r.bottom - 2);
    Line(dc, r.right - 2, r.bottom - 1, r.left + 2, r.bottom - 1);
}

// FillRect leaves out the right and bottom edges, so callers pass the coordinates just past the
// last filled pixel.
void Face(HDC dc, int left, int top, int right, int bottom) {
    RECT face = {left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &face, brush);
    DeleteObject(brush);
}

// Creates a new font at each call; the caller owns it and has to delete it.
HFONT CaptionFont() {
    return CreateFontA(12, 6, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x31, "Helv");
}

// Callback for IconButtonLayout, with the device context passed as context. The width depends on
// the font selected there, which is why DrawIconButton selects the caption font before it asks for
// the layout.
int MeasureCaption(const char* caption, void* context) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(static_cast<HDC>(context), caption, static_cast<int>(strlen(caption)), &size);
    return size.cx;
}
}  // namespace

// Has its dark line along the top and left. The focus rectangle is drawn after the face because
// filling the face would wipe it out.
void Paint3DButtonDown(HDC dc, const RECT& r) {
    const int saved = SaveDC(dc);
    Outline(dc, r);
    {
        ScopedPen shadow(dc, 1, GetSysColor(COLOR_BTNSHADOW));
        Corner(dc, r.left + 2, r.bottom - 3, r.left + 2, r.top + 2, r.right - 2, r.top + 2);
    }
    Face(dc, r.left + 3, r.top + 3, r.right - 2, r.bottom - 2);
    RECT focus = {r.left + 6, r.top + 6, r.right - 6, r.bottom - 6};
    DrawFocusRect(dc, &focus);
    RestoreDC(dc, saved);
}

// Two one-pixel shadow corners side by side balance the white line, which is two pixels wide. The
// face is filled last, four pixels in on each side.
void Paint3DButtonUp(HDC dc, const RECT& r) {
    const int saved = SaveDC(dc);
    Outline(dc, r);
    {
        ScopedPen white(dc, 2, RGB(255, 255, 255));
        Corner(dc, r.left + 3, r.bottom - 4, r.left + 3, r.top + 3, r.right - 3, r.top + 3);
    }
    {
        ScopedPen shadow(dc, 1, GetSysColor(COLOR_BTNSHADOW));
        Corner(dc, r.right - 3, r.top + 2, r.right - 3, r.bottom - 3, r.left + 1, r.bottom - 3);
        Corner(dc, r.left + 3, r.bottom - 4, r.right - 4, r.bottom - 4, r.right - 4, r.top + 2);
    }
    Face(dc, r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
    RestoreDC(dc, saved);
}

void DrawIconButton(const DRAWITEMSTRUCT* item, HICON icon, const char* caption) {
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // The focus action alone paints no face.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        // The pressed face needs both a selection change and the selected state. DrawSideBarButton
        // asks for ODA_DRAWENTIRE alone, so its button comes out raised.
        if ((item->itemAction & ODA_SELECT) && (item->itemState & ODS_SELECTED))
            Paint3DButtonDown(dc, r);
        else
            Paint3DButtonUp(dc, r);
    }
    HFONT font = caption != nullptr ? CaptionFont() : nullptr;
    // If no font could be made, the caption is measured and drawn in the font the device context
    // already has.
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const IconButtonGeometry g = IconButtonLayout({r.left, r.top, r.right, r.bottom}, GetSystemMetrics(SM_CXICON),
                                                  GetSystemMetrics(SM_CYICON), caption, MeasureCaption, dc);
    if (icon != nullptr)
        DrawIcon(dc, g.IconX, g.IconY, icon);
    if (caption != nullptr) {
        RECT band = {g.TextBand.Left, g.TextBand.Top, g.TextBand.Right, g.TextBand.Bottom};
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, caption, -1, &band,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (g.Align == CAPTION_CENTRED ? DT_CENTER : DT_LEFT));
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    if (font != nullptr) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
}

// BeginPaint and EndPaint also mark the window as painted. Without that pair Windows would go on
// sending WM_PAINT, since the panel procedures report the message as handled.
void PaintPanelFrame(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    {
        ScopedPen white(dc, 2, RGB(255, 255, 255));
        Corner(dc, r.left + 2, r.bottom - 2, r.left + 2, r.top + 2, r.right - 2, r.top + 2);
    }
    {
        ScopedPen shadow(dc, 1, GetSysColor(COLOR_BTNSHADOW));
        Corner(dc, r.right, r.top + 1, r.right, r.bottom, r.left, r.bottom);
        Corner(dc, r.left + 2, r.bottom - 1, r.right - 1, r.bottom - 1, r.right - 1, r.top + 1);
    }
    SetBkMode(dc, oldMode);
    EndPaint(window, &ps);
}
