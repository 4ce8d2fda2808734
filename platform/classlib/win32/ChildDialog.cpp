// Making a template's dialog a child window of a view or bar.
#include "ChildDialog.h"

#include <cstring>
#include <vector>

#include "CWinApp.h"
#include "CWnd.h"

namespace {

// Nothing of the object's is called from here: its handlers already saw the message.
INT_PTR CALLBACK ChildDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

HWND AfxCreateChildDialog(CWnd* pWnd, LPCSTR lpszTemplateName, HWND hWndParent, DWORD dwAddStyle)
{
    if (!lpszTemplateName || !hWndParent)
        return nullptr;
    HINSTANCE inst = AfxGetResourceHandle();
    HRSRC res = ::FindResourceA(inst, lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = res ? ::LoadResource(inst, res) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    DWORD size = res ? ::SizeofResource(inst, res) : 0;
    if (!bytes || size < sizeof(DLGTEMPLATE))
        return nullptr;
    // A copy with a child's style: no caption, frame or popup, wherever the template says.
    std::vector<BYTE> copy(bytes, bytes + size);
    bool extended = size >= 16 && copy[2] == 0xFF && copy[3] == 0xFF;
    size_t at = extended ? 12 : 0;
    DWORD style;
    std::memcpy(&style, &copy[at], sizeof style);
    style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | WS_MINIMIZEBOX |
               WS_MAXIMIZEBOX | DS_CENTER | DS_ABSALIGN | DS_SYSMODAL);
    style |= WS_CHILD | DS_CONTROL | dwAddStyle;
    std::memcpy(&copy[at], &style, sizeof style);
    AfxHookWindowCreate(pWnd);
    HWND h = ::CreateDialogIndirectParamA(inst, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), hWndParent,
                                          ChildDlgProc, 0);
    AfxUnhookWindowCreate();
    if (h && pWnd->m_hWnd != h) {
        ::DestroyWindow(h);
        return nullptr;
    }
    return h;
}
