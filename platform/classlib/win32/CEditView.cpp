// The edit view: its control, its font and its printing.
#include "CEditView.h"

#include <vector>

#include "CDC.h"
#include "CPrintInfo.h"
#include "Gdi.h"
#include "MessageMap.h"
#include "platform/printerdc/win32/PrinterDC.h"

// Fills a view with a multiline edit control and prints that control's text line by line. OnCreate
// makes the control, and sizing, focus and font calls are passed on to it. For printing,
// OnBeginPrinting makes a printer font and works out lines per page, OnPrint uses both to draw one
// page, and OnEndPrinting frees the font.
IMPLEMENT_DYNCREATE(CEditView, CView)

BEGIN_MESSAGE_MAP(CEditView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CEditView::CEditView() : m_hPrinterFont(nullptr), m_nLineHeight(1), m_nLinesPerPage(1) {}

CEditView::~CEditView()
{
    if (m_hPrinterFont)
        ::DeleteObject(m_hPrinterFont);
}

int CEditView::OnCreate(LPCREATESTRUCT lpcs)
{
    // Returning -1 from either step makes the window's creation fail.
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // With horizontal scrolling the control does not wrap, so the line count used in printing
    // follows the text's own line breaks and not the window's width.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                        ES_AUTOHSCROLL | ES_NOHIDESEL;
    if (!m_edit.Create(style, CRect(0, 0, lpcs->cx, lpcs->cy), this, kEditId))
        return -1;
    m_edit.LimitText(0);   // as much as the control can hold
    return 0;
}

void CEditView::OnSize(UINT, int cx, int cy)
{
    if (m_edit.m_hWnd)
        m_edit.MoveWindow(0, 0, cx, cy);
}

void CEditView::OnSetFocus(CWnd*)
{
    if (m_edit.m_hWnd)
        m_edit.SetFocus();
}

void CEditView::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (m_edit.m_hWnd)
        m_edit.SetFont(pFont, bRedraw);
}

CFont* CEditView::GetFont() const { return m_edit.m_hWnd ? m_edit.GetFont() : nullptr; }

BOOL CEditView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CEditView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_hPrinterFont)
        ::DeleteObject(m_hPrinterFont);
    m_hPrinterFont = nullptr;
    // The screen font at the printer's resolution.
    HFONT screenFont = m_edit.m_hWnd ? reinterpret_cast<HFONT>(m_edit.SendMessage(WM_GETFONT)) : nullptr;
    LOGFONTA lf = {};
    // WM_GETFONT gives null when the control uses the system font, so that font is described
    // instead.
    if (!screenFont || !::GetObjectA(screenFont, sizeof lf, &lf))
        ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    HDC screen = ::GetDC(nullptr);
    int screenY = ::GetDeviceCaps(screen, LOGPIXELSY), screenX = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // Scaling by the ratio of resolutions keeps the printed size: a height of -13 at 96 dpi
    // becomes -81 at 600 dpi. The sign survives, and with it the meaning of the height.
    lf.lfHeight = ::MulDiv(lf.lfHeight, pDC->GetDeviceCaps(LOGPIXELSY), screenY);
    lf.lfWidth = ::MulDiv(lf.lfWidth, pDC->GetDeviceCaps(LOGPIXELSX), screenX);
    m_hPrinterFont = ::CreateFontIndirectA(&lf);

    CFont* old = pDC->SelectObject(CFont::FromHandle(m_hPrinterFont));
    TEXTMETRICA tm = {};
    pDC->GetTextMetrics(&tm);
    if (old)
        pDC->SelectObject(old);
    // Both values are held at 1 or more, as each is used as a divisor.
    m_nLineHeight = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 1;
    int page = pDC->GetDeviceCaps(VERTRES);
    m_nLinesPerPage = page / m_nLineHeight > 0 ? page / m_nLineHeight : 1;
    int lines = m_edit.m_hWnd ? m_edit.GetLineCount() : 0;
    // Rounds up: 130 lines at 60 a page give (130 + 59) / 60 = 3 pages.
    int pages = (lines + m_nLinesPerPage - 1) / m_nLinesPerPage;
    pInfo->SetMaxPage(pages > 0 ? pages : 1);
}

void CEditView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!m_edit.m_hWnd || !m_hPrinterFont)
        return;
    CFont* old = pDC->SelectObject(CFont::FromHandle(m_hPrinterFont));
    const int lines = m_edit.GetLineCount();
    const int first = static_cast<int>(pInfo->m_nCurPage - 1) * m_nLinesPerPage;
    std::vector<char> text;
    for (int i = 0; i < m_nLinesPerPage && first + i < lines; i++) {
        int line = first + i;
        // LineLength wants a character position, not a line number, so LineIndex converts it
        // first.
        int length = m_edit.LineLength(m_edit.LineIndex(line));
        text.assign(static_cast<size_t>(length) + 2, '\0');
        // A blank line is not fetched but still takes up its row, as the row comes from i.
        int got = length > 0 ? m_edit.GetLine(line, text.data(), length + 1) : 0;
        pDC->TextOut(0, i * m_nLineHeight, text.data(), got < length ? got : length);
    }
    // The font has to leave the device context before OnEndPrinting deletes it.
    if (old)
        pDC->SelectObject(old);
}

void CEditView::OnEndPrinting(CDC*, CPrintInfo*)
{
    if (m_hPrinterFont)
        ::DeleteObject(m_hPrinterFont);
    m_hPrinterFont = nullptr;
}
