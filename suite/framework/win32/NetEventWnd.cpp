// The network event window: event arrival, the log and its painting.
#include "NetEventWnd.h"

#include <cstdio>

#include "NetApp.h"
#include "platform/clock/TickSource.h"

// Receives the socket notifications posted as WM_NETEVENT and keeps the debug log. A notification
// passes through OnNetEvent to OnSelect, which logs it, finds the connection that has the socket
// and queues the event there; the connection's handlers run later, from the application's idle
// pass. The log is one static string: AddLog appends to it and invalidates the window, and OnPaint
// redraws the whole text.
IMPLEMENT_DYNAMIC(CNetEventWnd, CWnd)

BEGIN_MESSAGE_MAP(CNetEventWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_NETEVENT, OnNetEvent)
END_MESSAGE_MAP()

namespace {
// One log for the program, as there is one event window.
CString& Log()
{
    static CString log;
    return log;
}
}  // namespace

CNetEventWnd::CNetEventWnd() : m_bDebug(FALSE) {}

CNetEventWnd::~CNetEventWnd()
{
    Log().Empty();
    Log().FreeExtra();
}

const CString& CNetEventWnd::GetLogText() { return Log(); }

void CNetEventWnd::ClearLog() { Log().Empty(); }

BOOL CNetEventWnd::Create(BOOL visible)
{
    // Set before CreateEx, because OnCreate runs inside that call and makes the log font only when
    // this is TRUE.
    m_bDebug = visible ? TRUE : FALSE;
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
    DWORD style = WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0);
    if (!CreateEx(0, cls, "Network Event Window", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, nullptr, nullptr)) {
        NetLog("CNetEventWnd: CreateEx() failed.\r\n");
        return FALSE;
    }
    return TRUE;
}

int CNetEventWnd::OnCreate(LPCREATESTRUCT)
{
    // With FALSE this is the window's own copy of the system menu, so greying Close touches no
    // other window.
    if (CMenu* menu = GetSystemMenu(FALSE))
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    if (m_bDebug) {
        CWinApp* app = AfxGetApp();
        CString face = app ? app->GetProfileString("Settings", "SystemFaceName", "MS Sans Serif")
                           : CString("MS Sans Serif");
        int points = app ? static_cast<int>(app->GetProfileInt("Settings", "SystemFaceHeight", 8)) : 8;
        HDC screen = ::GetDC(nullptr);
        int perInch = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        // A negative height asks for character height instead of cell height. 8 points at 96 dots
        // per inch give -(8 * 96) / 72 = -10.
        m_logFont.CreateFont(-(points * perInch) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, face);
    }
    return 0;
}

void CNetEventWnd::OnClose()
{
    // The user cannot close it: the program's sockets report here until it ends.
}

void CNetEventWnd::OnSize(UINT nType, int cx, int cy) { CWnd::OnSize(nType, cx, cy); }

void CNetEventWnd::AddLog(const CString& text)
{
    if (!m_bDebug)
        return;
    // The length stays below kLogSize: with 2000 characters held and 100 to add, the oldest 100 go
    // first and the log ends at 2000 again.
    CString& log = Log();
    char line[256];
    int n = std::snprintf(line, sizeof line, "[%10.10ld] %s", static_cast<long>(Tick_Count()),
                          static_cast<const char*>(text));
    if (n < 0)
        return;
    // snprintf returns the length the whole line would have had, so a result of 300 is cut to the
    // 255 characters actually stored.
    int length = n < static_cast<int>(sizeof line) ? n : static_cast<int>(sizeof line) - 1;
    // The oldest text makes room; the first line left may start in its middle.
    if (log.GetLength() + length >= kLogSize)
        log = length >= log.GetLength() ? CString() : log.Mid(length);
    log.Append(line, length);
    if (m_hWnd)
        Invalidate(TRUE);
}

void CNetEventWnd::OnPaint()
{
    CPaintDC dc(this);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    int x = tm.tmAveCharWidth, y = tm.tmAveCharWidth, step = tm.tmHeight + tm.tmExternalLeading;
    CFont* old = m_logFont.GetSafeHandle() ? dc.SelectObject(&m_logFont) : nullptr;
    CRect client;
    GetClientRect(&client);
    // No characters are drawn here; ETO_OPAQUE makes the call fill the client area with the
    // background colour.
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &client, "", 0, nullptr);
    const CString& log = Log();
    int start = 0;
    for (;;) {
        // Finds the end of one line. In "ab\r\ncd" the first pass stops at 2 and draws "ab"; the
        // next starts at 4, finds no further pair and takes the rest, "cd".
        int end = start;
        while (end + 1 < log.GetLength() && !(log[end] == '\r' && log[end + 1] == '\n'))
            end++;
        if (end + 1 >= log.GetLength())
            end = log.GetLength();
        dc.TextOut(x, y, static_cast<const char*>(log) + start, end - start);
        y += step;
        if (end >= log.GetLength())
            break;
        start = end + 2;
    }
    if (old)
        dc.SelectObject(old);
}

LRESULT CNetEventWnd::OnNetEvent(WPARAM wParam, LPARAM lParam) { return OnSelect(wParam, lParam); }

LRESULT CNetEventWnd::OnSelect(WPARAM socket, LPARAM event)
{
    CString text;
    text.Format("OnSelect: Socket %d Received ", static_cast<int>(socket));
    if (event == 0)
        text += "NULL message.";
    else
        text += NetEventNames(WSAGETSELECTEVENT(event)) + " message.";
    AddLog(text + "\r\n");
    // An event for a socket that no listed connection has is logged and then dropped. Otherwise
    // the whole word is queued, error half included.
    if (CNetApp* app = AfxGetNetApp())
        if (CWinConnection* connection = app->FindConnection(static_cast<SOCKET>(socket)))
            connection->QueueEvent(static_cast<DWORD>(event));
    return 0;
}
