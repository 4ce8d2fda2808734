// The list box's keys.
#include "GoodListBox.h"

// Claims the keyboard from the dialog through WM_GETDLGCODE and then does itself what the dialog
// would have done for Enter and Tab. Keys it has no case for, such as the arrows, go on to
// CListBox.
IMPLEMENT_DYNAMIC(CGoodListBox, CListBox)

LRESULT CGoodListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_CHAR:
        if (wParam == VK_RETURN)
            if (HWND parent = ::GetParent(m_hWnd))
                ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), LBN_DBLCLK),
                               reinterpret_cast<LPARAM>(m_hWnd));
        // Dropping the character also keeps the list box from jumping to an item that starts with
        // it.
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            if (HWND parent = ::GetParent(m_hWnd)) {
                BOOL back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
                if (HWND next = ::GetNextDlgTabItem(parent, m_hWnd, back))
                    ::SetFocus(next);
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
