// The print preview's device context.
#include "CPreviewDC.h"

#include "platform/printerdc/win32/PrinterDC.h"

// Draws a printer page scaled into a rectangle by keeping two mappings in step. The printer's DC
// serves as the attribute DC and takes the mapping the program sets; after each change Compose
// reads it back and derives the output DC's mapping from it. The setters therefore return the
// printer's previous values. Neither DC is owned, and the destructor clears both handles so the
// base class is left with none.
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)

namespace {

// Euclid's method on absolute values, so the quotients keep their signs. Two zeros give 1, which
// keeps the result usable as a divisor.
long Gcd(long a, long b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b) {
        long t = a % b;
        a = b;
        b = t;
    }
    return a ? a : 1;
}

}  // namespace

CPreviewDC::CPreviewDC(HDC output, HDC printer, const CRect& page) : m_page(page)
{
    m_hDC = output;
    m_hAttribDC = printer;
    m_bPrinting = TRUE;
    m_printerSize = CSize(PrinterDC_GetCaps(printer, HORZRES), PrinterDC_GetCaps(printer, VERTRES));
    // Both sizes are divisors in Compose, so they must not be zero.
    if (m_printerSize.cx <= 0)
        m_printerSize.cx = 1;
    if (m_printerSize.cy <= 0)
        m_printerSize.cy = 1;
    ::SetMapMode(printer, MM_TEXT);
    Compose();
}

CPreviewDC::~CPreviewDC() { m_hDC = m_hAttribDC = nullptr; }

void CPreviewDC::Compose()
{
    // printer pixel = viewport org + (logical - window org) * viewport ext / window ext;
    // output pixel = page corner + printer pixel * page size / printer size.
    SIZE we, ve;
    POINT wo, vo;
    ::GetWindowExtEx(m_hAttribDC, &we);
    ::GetViewportExtEx(m_hAttribDC, &ve);
    ::GetWindowOrgEx(m_hAttribDC, &wo);
    ::GetViewportOrgEx(m_hAttribDC, &vo);
    // With extents of 1:1, a printer 4800 pixels wide and a page rectangle 600 wide, wx is 4800
    // and vx is 600. Their divisor 600 reduces this to 8:1, eight logical units to one output
    // pixel.
    long wx = static_cast<long>(we.cx) * m_printerSize.cx, vx = static_cast<long>(ve.cx) * m_page.Width();
    long wy = static_cast<long>(we.cy) * m_printerSize.cy, vy = static_cast<long>(ve.cy) * m_page.Height();
    // The mode must be MM_ANISOTROPIC before the extents are set, since the fixed modes ignore
    // them.
    long gx = Gcd(wx, vx), gy = Gcd(wy, vy);
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(m_hDC, static_cast<int>(wx / gx), static_cast<int>(wy / gy), nullptr);
    ::SetViewportExtEx(m_hDC, static_cast<int>(vx / gx ? vx / gx : 1), static_cast<int>(vy / gy ? vy / gy : 1), nullptr);
    ::SetWindowOrgEx(m_hDC, wo.x, wo.y, nullptr);
    ::SetViewportOrgEx(m_hDC, m_page.left + MulDiv(vo.x, m_page.Width(), m_printerSize.cx),
                       m_page.top + MulDiv(vo.y, m_page.Height(), m_printerSize.cy), nullptr);
}

int CPreviewDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

int CPreviewDC::SetMapMode(int nMapMode)
{
    // Windows resets the printer's extents for the new mode, so Compose has to run after this.
    int previous = ::SetMapMode(m_hAttribDC, nMapMode);
    Compose();
    return previous;
}

CPoint CPreviewDC::SetWindowOrg(int x, int y)
{
    POINT p = {0, 0};
    ::SetWindowOrgEx(m_hAttribDC, x, y, &p);
    Compose();
    return CPoint(p);
}

CSize CPreviewDC::SetWindowExt(int cx, int cy)
{
    SIZE s = {0, 0};
    ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    Compose();
    return CSize(s);
}

CPoint CPreviewDC::SetViewportOrg(int x, int y)
{
    POINT p = {0, 0};
    ::SetViewportOrgEx(m_hAttribDC, x, y, &p);
    Compose();
    return CPoint(p);
}

CSize CPreviewDC::SetViewportExt(int cx, int cy)
{
    SIZE s = {0, 0};
    ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    Compose();
    return CSize(s);
}
