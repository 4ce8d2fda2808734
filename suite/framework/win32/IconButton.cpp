// The icon button's pictures and painting, on the drawing rules of IconButtonDrawing.
#include "IconButton.h"

#include "IconButtonDrawing.h"

// Prepares two pictures of an icon, plain and dithered, and paints the button from them. Setting
// an icon runs BuildBitmaps, which needs the button's window; an icon set earlier is just
// remembered, and BuildBitmaps has to be called again once the window exists. DrawItem gathers the
// item's state, caption and system metrics, gets a plan from PlanIconButton and carries it out.
// The face colour is part of the pictures, so a new system colour reaches them with the next
// build.
IMPLEMENT_DYNCREATE(CIconButton, CButton)

static_assert(kColourButtonFace == COLOR_BTNFACE && kColourButtonShadow == COLOR_BTNSHADOW &&
                  kColourButtonText == COLOR_BTNTEXT && kColourButtonHighlight == COLOR_BTNHIGHLIGHT,
              "the rules' colour indices are the system's");
// DrawItem passes itemAction and itemState to the plan unconverted, so the bits have to agree.
static_assert(kDrawEntire == ODA_DRAWENTIRE && kDrawSelect == ODA_SELECT && kDrawFocus == ODA_FOCUS &&
                  kStateSelected == ODS_SELECTED && kStateDisabled == ODS_DISABLED,
              "the rules' drawing bits are the system's");

void FillSolidRect(CDC* pDC, int x, int y, int cx, int cy)
{
    // A RECT leaves out its right and bottom edges, so x + cx covers exactly cx pixels.
    RECT r = {x, y, x + cx, y + cy};
    pDC->ExtTextOut(0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

CIconButton::CIconButton() : m_hIcon(nullptr) {}

CIconButton::~CIconButton()
{
    m_bmNormal.DeleteObject();
    m_bmDisabled.DeleteObject();
}

BOOL CIconButton::SetIcon(UINT nIDIcon)
{
    m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDIcon));
    if (!m_hIcon)
        return FALSE;
    // TRUE speaks for the icon alone: without a window this call makes no pictures.
    BuildBitmaps();
    return TRUE;
}

void CIconButton::SetIconHandle(HICON hIcon)
{
    m_hIcon = hIcon;
    BuildBitmaps();
}

void CIconButton::BuildBitmaps()
{
    if (!m_hWnd)
        return;
    CClientDC button(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&button))
        return;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // A CBitmap holds one handle at a time, so the old bitmaps go before new ones are made.
    m_bmNormal.DeleteObject();
    m_bmDisabled.DeleteObject();
    // The bitmaps are made to match the button's context, because a fresh memory context holds a
    // monochrome bitmap and would yield monochrome pictures.
    m_bmNormal.CreateCompatibleBitmap(&button, kButtonPicture, kButtonPicture);
    m_bmDisabled.CreateCompatibleBitmap(&button, kButtonPicture, kButtonPicture);
    CBitmap* old = nullptr;
    for (CBitmap* picture : {&m_bmNormal, &m_bmDisabled}) {
        if (!picture->m_hObject)
            continue;
        CBitmap* before = memory.SelectObject(picture);
        // Just the first selection returns the context's own bitmap; the second returns the normal
        // picture. The first is kept so that both pictures can be deselected at the end.
        if (!old)
            old = before;
        memory.SetBkColor(face);
        FillSolidRect(&memory, 0, 0, kButtonPicture, kButtonPicture);
        if (m_hIcon)
            memory.DrawIcon(0, 0, m_hIcon);
    }
    // The disabled picture comes last in the loop and is still selected, so the faded pixels go
    // into it and not into the normal one.
    if (m_bmDisabled.m_hObject) {
        for (int y = 0; y < kButtonPicture; y++)
            for (int x = 0; x < kButtonPicture; x++)
                if (GreyedPixelFades(x, y))
                    memory.SetPixel(x, y, face);
    }
    if (old)
        memory.SelectObject(old);
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const RECT& r = lpDrawItemStruct->rcItem;
    // Captions are cut to 99 characters, the last byte being the terminator.
    char caption[100] = "";
    ::GetWindowTextA(lpDrawItemStruct->hwndItem, caption, sizeof caption);
    const IconButtonPaint plan =
        PlanIconButton({r.left, r.top, r.right, r.bottom}, lpDrawItemStruct->itemAction, lpDrawItemStruct->itemState,
                       caption[0] == '\0', ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CXBORDER));
    const COLORREF oldBack = dc->GetBkColor();
    if (plan.face) {
        dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        FillSolidRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // FillSolidRect paints in the background colour, so each strip sets its own first; the
        // caller's colour is put back after the picture.
        for (const FrameStrip& s : plan.frame) {
            dc->SetBkColor(::GetSysColor(s.colour));
            FillSolidRect(dc, s.x, s.y, s.cx, s.cy);
        }
        CBitmap& picture = plan.greyed ? m_bmDisabled : m_bmNormal;
        CDC memory;
        if (picture.m_hObject && memory.CreateCompatibleDC(dc)) {
            CBitmap* old = memory.SelectObject(&picture);
            dc->BitBlt(plan.iconX, plan.iconY, kButtonPicture, kButtonPicture, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(old);
        }
    }
    dc->SetBkColor(oldBack);
    // The caption stands outside the face branch because a call that leaves the face alone still
    // draws it.
    if (plan.caption) {
        CWnd* parent = CWnd::FromHandle(::GetParent(lpDrawItemStruct->hwndItem));
        CFont* font = parent ? parent->GetFont() : nullptr;
        CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
        // Transparent mode keeps the text from painting a box of background colour over the face.
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldText = dc->SetTextColor(::GetSysColor(plan.textColour));
        RECT text = {plan.textRect.left, plan.textRect.top, plan.textRect.right, plan.textRect.bottom};
        dc->DrawText(caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc->SetTextColor(oldText);
        dc->SetBkMode(oldMode);
        if (oldFont)
            dc->SelectObject(oldFont);
    }
}
