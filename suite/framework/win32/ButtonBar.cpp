// The button bar: its slot from the template's placeholder, buttons in and out, separators
// and the slot rule of ButtonBarLayout.
#include "ButtonBar.h"

#include "ButtonBarLayout.h"

// Keeps a row of buttons on a dialog template. Create takes the placeholder's rectangle as the
// first slot, and GetButtonRect then hands that slot, the alignment and the separators to
// ButtonSlotRect whenever a button is placed. Create has to succeed before AddButton, which needs
// the bar's window. Changes that shift buttons already in place go through RecalcButtons, while
// the frame's layout is redone when the first button comes or the last one goes.
IMPLEMENT_DYNCREATE(CButtonBar, CDialogBar)

static_assert(kBarStyleLeft == CBRS_LEFT && kBarStyleRight == CBRS_RIGHT && kBarStyleTop == CBRS_TOP &&
                  kBarStyleBottom == CBRS_BOTTOM,
              "the slot rule's alignments are the library's bar styles");

BEGIN_MESSAGE_MAP(CButtonBar, CDialogBar)
END_MESSAGE_MAP()

namespace {
const int kSlotPlaceholder = 1000;
}

CButtonBar::CButtonBar() : m_nAlignStyle(0), m_rectSlot{0, 0, 0, 0} {}

CButtonBar::~CButtonBar()
{
    // The array holds bare pointers and RemoveAll frees none of the buttons, so they are deleted
    // first.
    for (int i = 0; i < m_buttons.GetSize(); i++)
        delete m_buttons[i];
    m_buttons.RemoveAll();
    m_separators.RemoveAll();
}

BOOL CButtonBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID))
        return FALSE;
    m_nAlignStyle = static_cast<WORD>(nStyle);
    HWND placeholder = ::GetDlgItem(m_hWnd, kSlotPlaceholder);
    WINDOWPLACEMENT place = {};
    place.length = sizeof place;
    if (!placeholder || !::GetWindowPlacement(placeholder, &place)) {
        // Without the placeholder there is no first slot to reckon from, so the half-made bar is
        // taken down again.
        DestroyWindow();
        return FALSE;
    }
    // A child's normal position is in its parent's client coordinates, so buttons can be placed by
    // it without conversion.
    m_rectSlot = place.rcNormalPosition;
    ShowWindow(SW_HIDE);
    ::DestroyWindow(placeholder);
    return TRUE;
}

CIconButton* CButtonBar::GetButton(int n) const
{
    return n >= 0 && n < m_buttons.GetSize() ? static_cast<CIconButton*>(m_buttons[n]) : nullptr;
}

CRect CButtonBar::GetButtonRect(int n) const
{
    const IntRect slot = {m_rectSlot.left, m_rectSlot.top, m_rectSlot.right, m_rectSlot.bottom};
    const IntRect r = ButtonSlotRect(slot, m_nAlignStyle, m_separators.GetData(), m_separators.GetSize(), n,
                                     m_buttons.GetSize());
    return CRect(r.left, r.top, r.right, r.bottom);
}

void CButtonBar::Relayout()
{
    // The main window, or while it is still being made, the frame the bar stands in.
    CWnd* main = AfxGetMainWnd();
    CFrameWnd* frame = main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : m_pDockSite;
    if (frame)
        frame->RecalcLayout(TRUE);
}

BOOL CButtonBar::AddButton(CIconButton* pButton, LPCSTR lpszCaption, DWORD dwStyle, UINT nID)
{
    // The slot is asked for before the append, while the count still covers just the buttons in
    // place.
    if (!pButton || !m_hWnd || !pButton->Create(lpszCaption, dwStyle, GetButtonRect(-1), this, nID))
        return FALSE;
    m_buttons.Add(pButton);
    if (m_buttons.GetSize() == 1) {
        ShowWindow(SW_SHOWNOACTIVATE);
        Relayout();
    }
    return TRUE;
}

BOOL CButtonBar::AddSeparator()
{
    // The present count is the index the next button will get: with 3 buttons the gap is stored as
    // 3, in front of the fourth.
    m_separators.Add(static_cast<WORD>(m_buttons.GetSize()));
    return TRUE;
}

BOOL CButtonBar::InsertSeparator(int n)
{
    m_separators.Add(static_cast<WORD>(n));
    RecalcButtons();
    return TRUE;
}

BOOL CButtonBar::RemoveSeparator(int n)
{
    for (int i = 0; i < m_separators.GetSize(); i++) {
        // Gaps are stored as 16-bit words, so n is narrowed in the same way before the comparison.
        if (m_separators[i] == static_cast<WORD>(n)) {
            m_separators.RemoveAt(i);
            RecalcButtons();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CButtonBar::RemoveButton(int n)
{
    if (n < 0 || n >= m_buttons.GetSize())
        return FALSE;
    // RemoveAt drops just the pointer, so the button is deleted while the array still has it; the
    // slots are then worked out with the lower count.
    delete m_buttons[n];
    m_buttons.RemoveAt(n);
    RecalcButtons();
    if (m_buttons.GetSize() == 0) {
        ShowWindow(SW_HIDE);
        Relayout();
    }
    return TRUE;
}

void CButtonBar::RecalcButtons()
{
    for (int i = 0; i < m_buttons.GetSize(); i++)
        static_cast<CIconButton*>(m_buttons[i])->MoveWindow(GetButtonRect(i), TRUE);
}
