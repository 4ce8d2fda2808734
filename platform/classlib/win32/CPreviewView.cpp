// The print preview window.
#include "CPreviewView.h"

#include "CFrameWnd.h"
#include "CPreviewDC.h"
#include "CView.h"
#include "CWinApp.h"
#include "MessageMap.h"
#include "platform/printerdc/win32/PrinterDC.h"
#include "StandardIds.h"

// Shows a view's printed pages in a child window that takes the place of the frame's main pane.
// Create hides that pane, registers the preview with the frame and has the layout redone; painting
// then asks the view to prepare and print the current page through a CPreviewDC fitted to the
// sheet. Buttons and keys change the page number in the print info and repaint. Close hands the
// ending to the view once, and Finish brings the pane back and destroys the window, which deletes
// the object.
IMPLEMENT_DYNAMIC(CPreviewView, CWnd)

BEGIN_MESSAGE_MAP(CPreviewView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The order matters: m_buttons is filled in the same order, and UpdateButtons relies on Next being
// at index 1 and Previous at index 2.
const struct {
    UINT id;
    const char* text;
} kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print..."},
    {AFX_ID_PREVIEW_NEXT, "&Next Page"},
    {AFX_ID_PREVIEW_PREV, "Pre&v Page"},
    {AFX_ID_PREVIEW_CLOSE, "&Close"},
};

const int kMargin = 12;

}  // namespace

CPreviewView* AfxGetPreview(CFrameWnd* pFrame) { return pFrame ? pFrame->m_pPreviewView : nullptr; }

void AfxEndPreviewOf(CView* pView)
{
    CFrameWnd* frame = pView ? pView->GetTopLevelFrame() : nullptr;
    CPreviewView* preview = AfxGetPreview(frame);
    // A preview of some other view in the same frame is left open.
    if (preview && preview->GetPrintView() == pView)
        preview->Close();
}

CPreviewView::CPreviewView(CView* pView, CPrintInfo* pInfo, HDC printer)
    : m_pView(pView), m_pInfo(pInfo), m_pFrame(nullptr), m_hPane(nullptr), m_hFont(nullptr), m_buttons()
{
    m_printer.Attach(printer);
    m_printer.m_bPrinting = TRUE;
}

CPreviewView::~CPreviewView()
{
    // The frame's pointer is cleared only if it still refers to this preview.
    if (m_pFrame && m_pFrame->m_pPreviewView == this)
        m_pFrame->m_pPreviewView = nullptr;
    // The print info belongs to the preview from construction on, so the caller must not delete
    // it.
    delete m_pInfo;
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

BOOL CPreviewView::Create(CFrameWnd* pFrame)
{
    // A frame holds one preview at a time, so a second request is refused.
    if (!pFrame || !pFrame->m_hWnd || pFrame->m_pPreviewView)
        return FALSE;
    m_pFrame = pFrame;
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                     reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
    if (!CWnd::Create(cls, "Print Preview", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pFrame, 0)) {
        m_pFrame = nullptr;
        return FALSE;
    }
    // In an MDI frame this is the MDI client, which is created with the same id. A frame without
    // such a pane is accepted.
    m_hPane = ::GetDlgItem(pFrame->m_hWnd, AFX_IDW_PANE_FIRST);
    pFrame->m_pPreviewView = this;
    if (m_hPane)
        ::ShowWindow(m_hPane, SW_HIDE);
    // Runs after the preview is registered and the pane hidden, so the layout sees the new state.
    // The window was created with an empty rectangle.
    pFrame->RecalcLayout();
    ShowWindow(SW_SHOW);
    SetFocus();
    return TRUE;
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    // If the query fails, m_hFont stays null and the buttons keep their default font.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        m_hFont = ::CreateFontIndirectA(&metrics.lfMessageFont);
    int x = 6;
    // Each button is 84 wide with a gap of 6, so they start at 6, 96, 186 and 276.
    for (int i = 0; i < 4; i++) {
        m_buttons[i] = ::CreateWindowExA(0, "BUTTON", kButtons[i].text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, 3,
                                         84, kBarHeight - 6, m_hWnd,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtons[i].id)),
                                         AfxGetInstanceHandle(), nullptr);
        if (!m_buttons[i])
            return -1;
        if (m_hFont)
            ::SendMessageA(m_buttons[i], WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
        x += 90;
    }
    UpdateButtons();
    return 0;
}

void CPreviewView::UpdateButtons()
{
    // Nothing to do until the buttons exist.
    if (!m_buttons[1])
        return;
    ::EnableWindow(m_buttons[1], m_pInfo->m_nCurPage < m_pInfo->GetToPage());
    ::EnableWindow(m_buttons[2], m_pInfo->m_nCurPage > m_pInfo->GetFromPage());
}

void CPreviewView::GoToPage(UINT page)
{
    // Callers may pass a page outside the range: with pages 2 to 5, a request for 1 gives 2 and
    // one for 6 gives 5. A request that ends on the current page causes no repaint.
    if (page < m_pInfo->GetFromPage())
        page = m_pInfo->GetFromPage();
    if (page > m_pInfo->GetToPage())
        page = m_pInfo->GetToPage();
    if (page == m_pInfo->m_nCurPage)
        return;
    m_pInfo->m_nCurPage = page;
    UpdateButtons();
    // A button that was just pressed may have been disabled: the keys stay with the preview.
    if (::GetFocus() && !::IsWindowEnabled(::GetFocus()))
        SetFocus();
    Invalidate(TRUE);
}

CRect CPreviewView::PageRect() const
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    client.top += kBarHeight;
    int w = client.Width() - 2 * kMargin, h = client.Height() - 2 * kMargin;
    // The empty rectangle tells OnPaint to draw no sheet.
    if (w <= 0 || h <= 0)
        return CRect(client.left, client.top, client.left, client.top);
    // The sheet keeps the paper's proportions (its size in inches).
    HDC printer = m_printer.m_hAttribDC;
    // The "| 1" keeps the divisor from being zero. An even resolution such as 600 counts as 601,
    // which hardly alters the proportions as both axes are treated alike.
    double paperW = static_cast<double>(PrinterDC_GetCaps(printer, HORZRES)) / (PrinterDC_GetCaps(printer, LOGPIXELSX) | 1);
    double paperH = static_cast<double>(PrinterDC_GetCaps(printer, VERTRES)) / (PrinterDC_GetCaps(printer, LOGPIXELSY) | 1);
    if (paperW <= 0 || paperH <= 0)
        paperW = paperH = 1;
    // The full width is tried first. With 800 by 600 available and paper of 8 by 10, the height
    // would be 1000, so it is cut to 600 and the width becomes 480.
    int sheetW = w, sheetH = static_cast<int>(w * paperH / paperW);
    if (sheetH > h) {
        sheetH = h;
        sheetW = static_cast<int>(h * paperW / paperH);
    }
    // Centred across the window, but always starting at the top margin.
    int left = client.left + (client.Width() - sheetW) / 2;
    int top = client.top + kMargin;
    return CRect(left, top, left + sheetW, top + sheetH);
}

BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }   // OnPaint covers everything

void CPreviewView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_APPWORKSPACE));
    CRect bar(client.left, client.top, client.right, client.top + kBarHeight);
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNFACE));
    CRect sheet = PageRect();
    // Once Close has cleared m_pView, only the background and the bar are painted.
    if (sheet.Width() > 0 && sheet.Height() > 0 && m_pView) {
        // Drawn before the sheet, which then covers all but a strip 4 pixels wide at the right and
        // bottom.
        CRect shadow(sheet.left + 4, sheet.top + 4, sheet.right + 4, sheet.bottom + 4);
        ::FillRect(dc, &shadow, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        ::FillRect(dc, &sheet, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::FrameRect(dc, &sheet, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        // The view changes both DCs while printing, and the printer's is used again at the next
        // paint, so both states are saved. The clip set below keeps the output inside the sheet's
        // border.
        int saved = ::SaveDC(dc);
        int savedPrinter = ::SaveDC(m_printer.m_hDC);
        ::IntersectClipRect(dc, sheet.left + 1, sheet.top + 1, sheet.right - 1, sheet.bottom - 1);
        {
            // The inner block ends this object before the two DCs are restored.
            CPreviewDC preview(dc, m_printer.m_hDC, sheet);
            m_pView->OnPrepareDC(&preview, m_pInfo);
            // The page's device rectangle is converted under the mapping OnPrepareDC has just set,
            // so this must come after that call and before OnPrint, which may read m_rectDraw.
            m_pInfo->m_rectDraw.SetRect(0, 0, PrinterDC_GetCaps(m_printer.m_hDC, HORZRES),
                                        PrinterDC_GetCaps(m_printer.m_hDC, VERTRES));
            preview.DPtoLP(&m_pInfo->m_rectDraw);
            m_pView->OnPrint(&preview, m_pInfo);
        }
        ::RestoreDC(m_printer.m_hDC, savedPrinter);
        ::RestoreDC(dc, saved);
    }
    ::EndPaint(m_hWnd, &ps);
}

// The sheet's size follows the window's, so all of it has to be redrawn.
void CPreviewView::OnSize(UINT, int, int) { Invalidate(TRUE); }

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg)
{
    // Only keys meant for the preview or its buttons are taken; others continue to the rest of the
    // program.
    if (pMsg->message != WM_KEYDOWN || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    switch (pMsg->wParam) {
    case VK_ESCAPE: Close(); return TRUE;
    case VK_NEXT: GoToPage(m_pInfo->m_nCurPage + 1); return TRUE;
    // Page numbers are unsigned: 0 - 1 would wrap to a huge value, which GoToPage would turn into
    // the last page.
    case VK_PRIOR: GoToPage(m_pInfo->m_nCurPage > 1 ? m_pInfo->m_nCurPage - 1 : 1); return TRUE;
    default: return FALSE;
    }
}

BOOL CPreviewView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A zero lParam means a menu or accelerator command rather than a button.
    if (!lParam || HIWORD(wParam) != BN_CLICKED)
        return CWnd::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case AFX_ID_PREVIEW_NEXT: GoToPage(m_pInfo->m_nCurPage + 1); return TRUE;
    case AFX_ID_PREVIEW_PREV: GoToPage(m_pInfo->m_nCurPage > 1 ? m_pInfo->m_nCurPage - 1 : 1); return TRUE;
    case AFX_ID_PREVIEW_CLOSE: Close(); return TRUE;
    case AFX_ID_PREVIEW_PRINT: {
        // The view prints as 57607 would, once the preview is gone.
        CView* view = m_pView;
        Close();
        if (view && view->m_hWnd)
            view->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        return TRUE;
    }
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CPreviewView::Close()
{
    // A second call, even one made from inside OnEndPrintPreview, finds the view cleared and goes
    // straight to Finish, so the view is told only once.
    if (!m_pView) {
        Finish();
        return;
    }
    CView* view = m_pView;
    m_pView = nullptr;   // once
    POINT point = {0, 0};
    view->OnEndPrintPreview(&m_printer, m_pInfo, point, this);
}

void CPreviewView::Finish()
{
    m_pView = nullptr;
    // The frame and the pane are copied to locals, because the members are gone after
    // DestroyWindow.
    CFrameWnd* frame = m_pFrame;
    // Cleared before RecalcLayout, so the frame is laid out without the preview.
    if (frame && frame->m_pPreviewView == this)
        frame->m_pPreviewView = nullptr;
    HWND pane = m_hPane;
    if (m_hWnd)
        DestroyWindow();   // deletes this
    if (pane && ::IsWindow(pane))
        ::ShowWindow(pane, SW_SHOW);
    if (frame && frame->m_hWnd) {
        frame->RecalcLayout();
        // The focus was in the preview, so it goes back to the view to keep the keyboard working.
        if (CView* active = frame->GetActiveView())
            if (active->m_hWnd)
                active->SetFocus();
    }
}

// Runs when the window is finally gone, so the object must have been created with new and must not
// be deleted elsewhere as well.
void CPreviewView::PostNcDestroy() { delete this; }
