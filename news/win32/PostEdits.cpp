// Tab and Return in the compose dialogs' edits.
#include "PostEdits.h"

IMPLEMENT_DYNAMIC(CPostEdit, CEdit)
IMPLEMENT_DYNAMIC(CFieldEdit, CEdit)

namespace {

// The dialog leaves these keys to the edit instead of moving the focus or pressing the
// default button.
LRESULT WantKeys(LRESULT code, LPARAM lParam, bool tab)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
        (msg->wParam == VK_RETURN || (tab && msg->wParam == VK_TAB)))
        code |= DLGC_WANTMESSAGE;
    return code;
}

}  // namespace

LRESULT CPostEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return WantKeys(CEdit::WindowProc(message, wParam, lParam), lParam, true);
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            ReplaceSel("\t");
            return 0;
        }
        if (wParam == VK_RETURN) {
            // A LF character breaks the line in a multi-line edit.
            CEdit::WindowProc(WM_CHAR, '\n', lParam);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_TAB || wParam == VK_RETURN)
            return 0;   // done at the key-down
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT CFieldEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return WantKeys(CEdit::WindowProc(message, wParam, lParam), lParam, false);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (CWnd* dialog = GetParent())
                dialog->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_RETURN)
            return 0;
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
