// Device contexts: the handle map and the drawing calls.
#include "CDC.h"

#include "CWnd.h"
#include "HandleMap.h"
#include "platform/printerdc/win32/PrinterDC.h"

// Wraps GDI device contexts in objects and ties each attached handle to its object through one
// handle map. A context enters by Attach, which the Create calls and the window contexts'
// constructors also use, and leaves by Detach. Output and state changes go to m_hDC, while
// capabilities, text measuring and coordinate conversion ask m_hAttribDC; selecting an object
// keeps the two in step. Whatever handle is still attached at destruction is deleted, so the
// window contexts detach theirs first and give it back with EndPaint or ReleaseDC. Text drawn
// through TextOut and ExtTextOut takes the printer path while m_bPrinting is set, and the print
// job calls take it regardless.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// The one map that FromHandle, Attach, Detach and DeleteTempMap share. It is built on the first
// call, so a context attached during static initialization still finds it ready.
CHandleMap<HDC, CDC>& Map()
{
    static CHandleMap<HDC, CDC> map;
    return map;
}

}  // namespace

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_bPrinting(FALSE) {}

CDC::~CDC()
{
    // Detach takes the handle out of the map before the context is deleted. Otherwise the map
    // would keep an entry for a dead handle, whose value the system may reuse for another context.
    if (m_hDC)
        PrinterDC_Delete(Detach());
}

CDC* CDC::FromHandle(HDC hDC)
{
    // The lambda makes the wrapper for a handle the map has no object for. It fills the fields
    // directly rather than through Attach, which would register the wrapper as a permanent owner.
    return Map().FromHandle(hDC, [](HDC h) {
        CDC* p = new CDC;
        p->m_hDC = p->m_hAttribDC = h;
        return p;
    });
}

void CDC::DeleteTempMap()
{
    // Both handles are cleared because the destructor deletes any context still held, and a
    // temporary wrapper doesn't own its context.
    Map().DeleteTemporary([](CDC* p) { p->m_hDC = p->m_hAttribDC = nullptr; });
}

BOOL CDC::Attach(HDC hDC)
{
    // Refuses a null handle, which is how a failed create or BeginPaint arrives here, and refuses
    // to replace a context already held. Detach or DeleteDC has to come first.
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    Map().SetPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    // The handle is copied before the fields are cleared, since the caller becomes its owner. With
    // nothing attached this returns null and leaves the map alone.
    HDC h = m_hDC;
    if (h)
        Map().RemovePermanent(h, this);
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(PrinterDC_Create(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}

BOOL CDC::CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, static_cast<const DEVMODEA*>(lpInitData)));
}

// A null pDC gives a memory context that matches the screen. A new memory context holds a 1 by 1
// monochrome bitmap, so a bitmap must be selected before drawing into it is useful.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Afterwards the object is empty and can take another context; a second call returns FALSE.
    return PrinterDC_Delete(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const { return PrinterDC_GetCaps(m_hAttribDC, nIndex); }
CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

HGDIOBJ CDC::SelectHandle(HGDIOBJ hObject)
{
    // The attribute context gets the object too, so that text measured there uses the font that
    // m_hDC draws with. The test also protects the return value: if both handles were the same, a
    // second selection would return the new object instead of the one it replaced.
    if (m_hAttribDC && m_hAttribDC != m_hDC)
        ::SelectObject(m_hAttribDC, hObject);
    return ::SelectObject(m_hDC, hObject);
}

// The result wraps the object that was selected before, to be selected again when drawing is done.
// A null argument selects nothing and returns null; the overloads below work the same way.
CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(SelectHandle(pPen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectHandle(pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(SelectHandle(pFont->m_hObject)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!pBitmap)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(SelectHandle(pBitmap->m_hObject)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject)
        return nullptr;
    return CGdiObject::FromHandle(SelectHandle(pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(SelectHandle(::GetStockObject(nIndex)));
}

CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }

int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }
int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }

CPoint CDC::SetWindowOrg(int x, int y)
{
    // Zeroed first, so a failed call returns (0, 0) rather than stack contents. The other calls
    // here that return a point or size through an out parameter do the same.
    POINT p = {0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s = {0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &s);
    return CSize(s);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT p = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return CPoint(p);
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s = {0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &s);
    return CSize(s);
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT is four LONGs in the order of two POINTs, so the corners convert as a pair: {10, 20, 110,
// 70} is read as (10, 20) and (110, 70). A mapping that flips an axis can leave top greater than
// bottom.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::SelectClipRgn(HRGN hRgn) { return ::SelectClipRgn(m_hDC, hRgn); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

CPoint CDC::GetCurrentPosition() const
{
    POINT p = {0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return CPoint(p);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT p = {0, 0};
    ::MoveToEx(m_hDC, x, y, &p);
    return CPoint(p);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(LPPOINT lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(LPPOINT lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    // Without a brush nothing is drawn.
    if (pBrush)
        ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (pBrush)
        ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject));
}

void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null source suits raster operations that read no source, such as PATCOPY.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    // Goes through ExtTextOut to share its choice between printer and screen. A negative count
    // becomes 0 and draws no characters; cast directly, -1 would turn into 4294967295.
    return ExtTextOut(x, y, 0, nullptr, lpszString, nCount > 0 ? static_cast<UINT>(nCount) : 0, nullptr);
}
BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    // The flag decides, not the kind of context, so a preview drawing on a screen context also has
    // its text placed by the printer code.
    if (m_bPrinting)
        return PrinterDC_TextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin)
{
    LONG r = ::TabbedTextOutA(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // The width is packed in the low word and the height in the high word: 0x00100064 gives 100
    // wide and 16 high.
    return CSize(LOWORD(r), HIWORD(r));
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    // Measured on the attribute context, so in a print preview the widths are the printer's and
    // line breaks fall where they will on paper.
    SIZE s = {0, 0};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &s);
    return CSize(s);
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsA(m_hAttribDC, lpMetrics); }
int CDC::GetTextFace(int nCount, LPSTR lpszFacename) const { return ::GetTextFaceA(m_hDC, nCount, lpszFacename); }
int CDC::SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }

// The job calls act on m_hDC and neither read nor set m_bPrinting. GDI expects StartDoc first,
// each page between StartPage and EndPage, then EndDoc, or AbortDoc to drop the job.
int CDC::StartDoc(LPDOCINFO lpDocInfo) { return PrinterDC_StartDoc(m_hDC, lpDocInfo); }
int CDC::EndDoc() { return PrinterDC_EndDoc(m_hDC); }
int CDC::AbortDoc() { return PrinterDC_AbortDoc(m_hDC); }
int CDC::StartPage() { return PrinterDC_StartPage(m_hDC); }
int CDC::EndPage() { return PrinterDC_EndPage(m_hDC); }
int CDC::SetAbortProc(ABORTPROC lpfn) { return PrinterDC_SetAbortProc(m_hDC, lpfn); }

int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
}

// Without a window BeginPaint is skipped and the object stays empty. The window handle is kept
// because EndPaint needs it together with the same m_ps.
CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    if (m_hWnd)
        Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    if (m_hWnd) {
        // Detached first, because EndPaint releases the context and the base destructor, which
        // runs next, would otherwise delete it as well.
        Detach();
        ::EndPaint(m_hWnd, &m_ps);
    }
}

// A CWnd that has no window yet counts as null too, and so yields the screen's context.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

// Detach supplies the handle to release and leaves the object empty, so the base destructor
// deletes nothing. A context from GetDC must be released, not deleted.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }

// Released like the client context, since GetWindowDC also lends its context.
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
