// Centring a window over the main window or the screen.
#include "CenterWindow.h"

// Puts the window's middle over the middle of the main window or screen. A main window from 100 to
// 900 and a window 400 wide give x = 100 + (800 - 400) / 2 = 300.
void CenterWindow(CWnd* window, BOOL onScreen)
{
    if (!window || !window->m_hWnd)
        return;
    RECT area = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    CWnd* main = AfxGetMainWnd();
    if (!onScreen && main && main->m_hWnd && main->m_hWnd != window->m_hWnd && ::IsWindow(main->m_hWnd))
        main->GetWindowRect(&area);
    RECT own;
    window->GetWindowRect(&own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    // SetWindowPos takes a child's position relative to its parent, so the screen point must be
    // converted first.
    if (HWND parent = ::GetParent(window->m_hWnd); parent && (window->GetStyle() & WS_CHILD)) {
        POINT at = {x, y};
        ::ScreenToClient(parent, &at);
        x = at.x;
        y = at.y;
    }
    window->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
