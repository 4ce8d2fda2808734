// Control bars: joining the frame, the idle update of their controls, commands passed to
// the frame; the status bar's panes on the system control; dialog bars.
#include "CControlBar.h"

#include <commctrl.h>

#include <cstring>

#include "CFrameWnd.h"
#include "ChildDialog.h"
#include "CWinApp.h"
#include "MessageMap.h"
#include "Report.h"

// Gives toolbar-like windows their link to a frame: a bar enters the frame's list when created and
// leaves it when destroyed. Commands from its controls try the bar's own map and then go to the
// frame, and idle updates run the other way, asking the frame about each control. The status bar
// keeps its panes in m_panes and pushes them to the system control, first the part edges and then
// the texts. The dialog bar takes its size from its template window and reports it when the frame
// asks for a layout.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() : m_dwStyle(0), m_pDockSite(nullptr) {}

CControlBar::~CControlBar()
{
    // The frame's list holds plain pointers, so the bar must take itself out before it goes.
    if (m_pDockSite)
        if (POSITION pos = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(pos);
    m_pDockSite = nullptr;
}

// The frame is the parent itself or, for another kind of window, the frame above it. The bar is
// looked up before it is added, so joining the same frame twice leaves one entry. With no frame
// found m_pDockSite is null, and commands and idle updates are then not passed on.
void CControlBar::JoinFrame(CWnd* pParentWnd)
{
    CFrameWnd* frame = pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))
                           ? static_cast<CFrameWnd*>(pParentWnd)
                           : (pParentWnd ? pParentWnd->GetParentFrame() : nullptr);
    if (frame && !frame->m_listControlBars.Find(this))
        frame->m_listControlBars.AddTail(this);
    m_pDockSite = frame;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect r;
    if (m_hWnd)
        GetWindowRect(&r);
    return r.Size();
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && m_pDockSite && m_pDockSite->m_hWnd) {
        UINT nID = LOWORD(wParam);
        UINT code = HIWORD(wParam);
        // The qualified call searches just this bar's own maps and bypasses any override of
        // OnCmdMsg, so a command the bar does not handle goes on to the frame.
        if (CCmdTarget::OnCmdMsg(nID, static_cast<int>(code), nullptr, nullptr))
            return 0;
        // A button on a bar is a command like a menu item's; other notices go as they are.
        if (code == BN_CLICKED && lParam)
            m_pDockSite->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        else
            m_pDockSite->SendMessage(WM_COMMAND, wParam, lParam);
        // Once a frame is attached, WM_COMMAND ends here and does not reach CWnd's processing.
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A bar without the visible style skips the work. wParam says whether buttons lacking a
    // handler are to be disabled.
    if (m_hWnd && (GetStyle() & WS_VISIBLE) && m_pDockSite)
        OnUpdateCmdUI(m_pDockSite, static_cast<BOOL>(wParam));
    return 0;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // One CCmdUI serves all the children in turn. Its m_pMenu stays null, so Enable, SetCheck and
    // SetText act on the control in m_pOther.
    CCmdUI state;
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
        // Children with these ids cannot be told apart as commands; 0xFFFF is what IDC_STATIC (-1)
        // becomes in a dialog template.
        if (id == 0 || id == 0xFFFF)
            continue;
        state.m_pOther = CWnd::FromHandle(h);
        state.m_nID = id;
        // Only a button is disabled for want of a handler; other controls are not commands.
        BOOL button = (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON |
                                                                   DLGC_UNDEFPUSHBUTTON)) != 0;
        state.DoUpdate(pTarget, bDisableIfNoHndler && button);
    }
}

// Status bar.

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

namespace {

const char* KeyIndicatorText(UINT id)
{
    switch (id) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    default: return nullptr;
    }
}

// Zero marks a pane that follows no key; SetIndicators and OnUpdateCmdUI use it to tell the two
// kinds apart.
int KeyOf(UINT id)
{
    switch (id) {
    case ID_INDICATOR_CAPS: return VK_CAPITAL;
    case ID_INDICATOR_NUM: return VK_NUMLOCK;
    case ID_INDICATOR_SCRL: return VK_SCROLL;
    default: return 0;
    }
}

}  // namespace

CStatusBar::CStatusBar() {}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Fails if this object already has a window or the parent has none.
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    // The common controls need registering once per process, however many status bars are created.
    static bool initialised = false;
    if (!initialised) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&icc);
        initialised = true;
    }
    // The CBRS bits describe the bar to this library and are kept here; they are taken out of the
    // style passed to the control, where the same bits could mean something else.
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame places the bar: the control must neither move nor size itself.
    DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CreateEx(0, STATUSCLASSNAMEA, "", style, 0, 0, 0, 0, pParentWnd->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    // Joined after the window exists, so a failed creation leaves no entry in the frame's list.
    JoinFrame(pParentWnd);
    return TRUE;
}

// Measures in the control's current font, or in the device context's default font when WM_GETFONT
// gives none. The old font is selected again before the context is released. Without a window the
// width is 0.
int CStatusBar::TextWidth(LPCSTR text) const
{
    if (!m_hWnd || !text || !*text)
        return 0;
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return size.cx;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // The control holds at most 256 parts.
    if (nIDCount < 0 || nIDCount > 256 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    // Replaces the panes as a whole, including texts and styles set earlier; a count of 0 leaves
    // the bar without panes.
    m_panes.clear();
    for (int i = 0; i < nIDCount; i++) {
        Pane p;
        p.nID = lpIDArray[i];
        p.nStyle = SBPS_NORMAL;
        if (p.nID == ID_SEPARATOR) {
            // A separator has no text to measure, so it starts at a quarter of the screen: 480 on
            // a screen 1920 wide.
            p.cxWidth = ::GetSystemMetrics(SM_CXSCREEN) / 4;
        } else {
            CString text = AfxLoadString(p.nID);
            // The string resource comes first; the built-in key names serve when the program has
            // none.
            if (text.IsEmpty() && KeyIndicatorText(p.nID))
                text = KeyIndicatorText(p.nID);
            p.cxWidth = TextWidth(text);
            // A key pane is sized for its text but starts empty; OnUpdateCmdUI fills it while the
            // key is on.
            if (!KeyOf(p.nID))
                p.text = text;
        }
        m_panes.push_back(p);
    }
    // The parts must exist before the texts are sent, because the control addresses a text by part
    // number.
    UpdateParts();
    for (int i = 0; i < GetCount(); i++)
        ShowPaneText(i);
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // With duplicate ids the first pane is found.
    for (int i = 0; i < GetCount(); i++)
        if (m_panes[i].nID == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    if (m_hWnd && nIndex >= 0 && nIndex < GetCount())
        ::SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    nID = m_panes[nIndex].nID;
    nStyle = m_panes[nIndex].nStyle;
    cxWidth = m_panes[nIndex].cxWidth;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_panes[nIndex].nID = nID;
    m_panes[nIndex].nStyle = nStyle;
    // A negative width is stored as 0. The pane's text is kept; changing the id does not load a
    // new one.
    m_panes[nIndex].cxWidth = cxWidth < 0 ? 0 : cxWidth;
    // The whole row is laid out again, since one width moves the edges of the panes after it.
    UpdateParts();
    ShowPaneText(nIndex);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_panes[nIndex].nStyle = nStyle;
    UpdateParts();
    ShowPaneText(nIndex);
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    CString text = lpszNewText ? lpszNewText : "";
    // An unchanged text costs no repaint, which matters because the idle update sets the key panes
    // on each pass.
    if (m_panes[nIndex].text == text)
        return TRUE;
    m_panes[nIndex].text = text;
    ShowPaneText(nIndex);
    if (bUpdate && m_hWnd)
        ::UpdateWindow(m_hWnd);
    return TRUE;
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    // An index out of range gives an empty string.
    rString = nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].text : CString();
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    CString s;
    GetPaneText(nIndex, s);
    return s;
}

void CStatusBar::ShowPaneText(int nIndex)
{
    if (!m_hWnd || nIndex < 0 || nIndex >= GetCount())
        return;
    UINT style = m_panes[nIndex].nStyle;
    // The message takes the part number in the low byte and the drawing flags above it, which is
    // why the two can be joined with OR.
    WPARAM flags = static_cast<WPARAM>(nIndex);
    if (style & SBPS_NOBORDERS)
        flags |= SBT_NOBORDERS;
    if (style & SBPS_POPOUT)
        flags |= SBT_POPOUT;
    // A disabled pane shows nothing but keeps its text, which comes back when the style is
    // cleared.
    LPCSTR text = (style & SBPS_DISABLED) ? "" : static_cast<LPCSTR>(m_panes[nIndex].text);
    // The control's own procedure: this object's WM_SETTEXT stands for pane 0.
    ::CallWindowProcA(m_pfnSuper, m_hWnd, SB_SETTEXTA, flags, reinterpret_cast<LPARAM>(text));
}

void CStatusBar::UpdateParts()
{
    if (!m_hWnd)
        return;
    int n = GetCount();
    if (n == 0) {
        // A right edge of -1 makes the single part reach to the end of the window.
        int whole = -1;
        ::CallWindowProcA(m_pfnSuper, m_hWnd, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&whole));
        return;
    }
    CRect client;
    GetClientRect(&client);
    int borders[3] = {0, 0, 0};
    ::CallWindowProcA(m_pfnSuper, m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // Space each pane needs besides its content: an edge on both sides and the gap between parts,
    // which SB_GETBORDERS returns in the third value.
    const int edge = 2 * ::GetSystemMetrics(SM_CXEDGE) + borders[2];
    int fixed = 0, stretch = 0;
    for (const Pane& p : m_panes) {
        fixed += edge;
        if (p.nStyle & SBPS_STRETCH)
            stretch++;
        else
            fixed += p.cxWidth;
    }
    // With a client width of 500, an edge of 6 and panes of stretch, 40 and 40, fixed is 3 * 6 +
    // 80 = 98 and spare is 402. The right edges become 408, 454 and 500.
    int spare = client.Width() - fixed;
    // In a window too narrow for the fixed panes the stretch panes shrink to nothing, and the last
    // edges lie beyond the client area.
    if (spare < 0)
        spare = 0;
    std::vector<int> rights(static_cast<size_t>(n));
    int x = 0, given = 0;
    for (int i = 0; i < n; i++) {
        const Pane& p = m_panes[static_cast<size_t>(i)];
        // For a stretch pane cxWidth is ignored. The division below is reached with at least one
        // such pane, so stretch is not 0; 301 spare pixels over two panes give 151 and 150.
        int width = p.cxWidth;
        if (p.nStyle & SBPS_STRETCH) {
            // The stretch panes share what the others leave; the first takes the remainder.
            width = spare / stretch + (given == 0 ? spare % stretch : 0);
            given++;
        }
        // SB_SETPARTS wants right edges, not widths, hence the running sum.
        x += width + edge;
        rights[static_cast<size_t>(i)] = x;
    }
    ::CallWindowProcA(m_pfnSuper, m_hWnd, SB_SETPARTS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rights.data()));
}

// The height follows the font and the control's vertical border: a font 13 high, no external
// leading, borders[1] of 2 and a system border of 1 give 13 + 4 + 4 + 2 = 23. The width 32767 is
// not measured, unlike the height.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    if (!m_hWnd)
        return CSize(0, 0);
    TEXTMETRICA tm = {};
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::GetTextMetricsA(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    int borders[3] = {0, 0, 0};
    ::CallWindowProcA(m_pfnSuper, m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    return CSize(32767, tm.tmHeight + tm.tmExternalLeading + 2 * borders[1] + 4 * ::GetSystemMetrics(SM_CYBORDER) + 2);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The key indicators show while their key is on.
    for (int i = 0; i < GetCount(); i++) {
        // Panes without a key are skipped, so texts set by the program stay as they are.
        int key = KeyOf(m_panes[static_cast<size_t>(i)].nID);
        if (!key)
            continue;
        CString text;
        // The low bit of GetKeyState is the toggle state; the sign bit would tell whether the key
        // is held down. When the bit is clear, text stays empty and blanks the pane.
        if (::GetKeyState(key) & 1) {
            text = AfxLoadString(m_panes[static_cast<size_t>(i)].nID);
            if (text.IsEmpty())
                text = KeyIndicatorText(m_panes[static_cast<size_t>(i)].nID);
        }
        SetPaneText(i, text, FALSE);
    }
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles its new size first; the edges are then worked out again, because stretch
    // panes depend on the client width.
    Default();
    UpdateParts();
}

LRESULT CStatusBar::OnSetFont(WPARAM, LPARAM)
{
    // The control must hold the new font before TextWidth asks for it with WM_GETFONT.
    LRESULT r = Default();
    // Widths of named panes follow the new font.
    for (Pane& p : m_panes) {
        // Separators keep their width, as it does not come from a text. For the other panes the
        // measured width replaces one given through SetPaneInfo.
        if (p.nID == ID_SEPARATOR)
            continue;
        CString text = AfxLoadString(p.nID);
        if (text.IsEmpty() && KeyIndicatorText(p.nID))
            text = KeyIndicatorText(p.nID);
        p.cxWidth = TextWidth(text);
    }
    UpdateParts();
    // The bar's height depends on the font too, so the frame has to place its bars again.
    if (m_pDockSite && m_pDockSite->m_hWnd)
        m_pDockSite->RecalcLayout();
    return r;
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // A bar without panes gets one stretch pane to hold the text, so setting the window text works
    // before SetIndicators has been called.
    if (GetCount() == 0) {
        Pane p = {ID_SEPARATOR, SBPS_STRETCH, 0, CString()};
        m_panes.push_back(p);
        UpdateParts();
    }
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    CString text = GetPaneText(0);
    int n = static_cast<int>(wParam);
    if (n <= 0 || !lParam)
        return 0;
    // The buffer size counts the terminator. For "Ready" and a size of 4, len is 3: "Rea" and a
    // zero byte are written and 3 is returned.
    int len = text.GetLength() < n - 1 ? text.GetLength() : n - 1;
    std::memcpy(reinterpret_cast<char*>(lParam), static_cast<LPCSTR>(text), static_cast<size_t>(len));
    reinterpret_cast<char*>(lParam)[len] = '\0';
    return len;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) { return GetPaneText(0).GetLength(); }

// Dialog bar.

CDialogBar::CDialogBar() {}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
}

// An existing window or a parent without one makes this fail, and a template that cannot be
// created does so before the bar joins a frame.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    if (m_hWnd || !pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    if (!AfxCreateChildDialog(this, lpszTemplateName, pParentWnd->m_hWnd, 0))
        return FALSE;
    CRect r;
    GetWindowRect(&r);
    // Taken before the frame can resize the window, so it is the template's size; CalcFixedLayout
    // relies on it from then on.
    m_sizeDefault = r.Size();
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    JoinFrame(pParentWnd);
    // Shown last, once size, id and frame are set, and without taking the activation from the
    // current window.
    if (nStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Stretching affects the bar's long side alone: a horizontal bar keeps the template's height,
    // a vertical one its width.
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}
