// Form views: the template's dialog as a child of the frame or splitter.
#include "CFormView.h"

#include "CDC.h"
#include "CDocTemplate.h"
#include "CFrameWnd.h"
#include "ChildDialog.h"
#include "MessageMap.h"

// Turns a dialog template into a view whose controls are ordinary children of the dialog window.
// Create makes that window and notes its size before fitting it to the caller's rectangle, and
// ResizeParentToFit later compares the view with that noted size. Initial update fills the
// controls before the base class runs, and key messages are offered to the enclosing frames before
// the dialog's own navigation.
IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate) : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)) {}

CFormView::CFormView(LPCSTR lpszTemplateName) : m_lpszTemplateName(lpszTemplateName) {}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext* pContext)
{
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    // The context is held in a member only while the dialog is being made, and is cleared on
    // failure too, so no pointer to the caller's structure outlives the call.
    m_pPendingContext = pContext;
    HWND h = AfxCreateChildDialog(this, m_lpszTemplateName, pParentWnd->m_hWnd, 0);
    m_pPendingContext = nullptr;
    if (!h)
        return FALSE;   // the caller deletes an object that never had a window
    CRect made;
    ::GetWindowRect(h, &made);
    // Must be read before the SetWindowPos below, which replaces the template's size with that of
    // rect.
    m_sizeTemplate = made.Size();
    ::SetWindowLongPtrA(h, GWLP_ID, static_cast<LONG_PTR>(nID));
    DWORD add = dwStyle & (WS_BORDER | WS_VISIBLE | WS_TABSTOP | WS_GROUP);
    if (add & WS_BORDER)
        ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    ::SetWindowPos(h, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | ((add & WS_VISIBLE) ? SWP_SHOWWINDOW : 0));
    return TRUE;
}

void CFormView::OnDraw(CDC*) {}

void CFormView::OnPaint()
{
    // The controls paint themselves; the dialog only fills its background.
    Default();
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    // IsDialogMessage would take every key: the frames' accelerators come first.
    for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame())
        if (frame->PreTranslateMessage(pMsg))
            return TRUE;
    // Mouse and other messages go on to normal dispatch; only keys are offered to the dialog's
    // navigation.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CFormView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame || !m_hWnd)
        return;
    CRect view;
    GetWindowRect(&view);
    CRect outer;
    frame->GetWindowRect(&outer);
    // A template 400 wide in a view 500 wide gives dx = -100, and the frame narrows by 100. In a
    // view 300 wide dx is +100, which bShrinkOnly turns into 0.
    int dx = m_sizeTemplate.cx - view.Width();
    int dy = m_sizeTemplate.cy - view.Height();
    if (bShrinkOnly) {
        dx = dx < 0 ? dx : 0;
        dy = dy < 0 ? dy : 0;
    }
    frame->SetWindowPos(nullptr, 0, 0, outer.Width() + dx, outer.Height() + dy,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
}
