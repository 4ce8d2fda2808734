// The window driver's message hook, which windrive.exe has loaded into the program it
// drives: menus and pictures live in the program's own process, so the state of a menu
// command and a control's painted picture are read here and posted back to the driver.
#include <windows.h>

namespace {

// The popup that holds the command, and its position in its parent.
HMENU PopupOf(HMENU menu, UINT command, HMENU* parent, int* index)
{
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; i++) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        if (GetMenuState(sub, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
            // The innermost popup with the command as its own item.
            HMENU inner = PopupOf(sub, command, parent, index);
            if (inner)
                return inner;
            *parent = menu;
            *index = i;
            return sub;
        }
    }
    return nullptr;
}

// FNV-1a over the bits of the window's client area as it paints it into a bitmap of ours.
DWORD PictureHash(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DWORD hash = 2166136261u;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        const BYTE* p = static_cast<const BYTE*>(bits);
        for (LONG i = 0; i < r.right * r.bottom * 4; i++)
            hash = (hash ^ p[i]) * 16777619u;
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return hash;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WinDriveHook(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT ask = RegisterWindowMessageA("WinDrive.MenuState");
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == ask) {
        UINT command = static_cast<UINT>(msg->wParam);
        DWORD driver = static_cast<DWORD>(msg->lParam);
        HMENU bar = GetMenu(msg->hwnd);
        HMENU parent = nullptr;
        int index = 0;
        HMENU popup = bar ? PopupOf(bar, command, &parent, &index) : nullptr;
        if (popup) {
            // As opening the popup would: its items are brought up to date first.
            SendMessageA(msg->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
            PostThreadMessageA(driver, WM_APP, GetMenuState(popup, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 1);
        } else {
            PostThreadMessageA(driver, WM_APP, 0, 0);
        }
        msg->message = WM_NULL;
    }
    static const UINT picture = RegisterWindowMessageA("WinDrive.Picture");
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == picture) {
        PostThreadMessageA(static_cast<DWORD>(msg->lParam), WM_APP, PictureHash(msg->hwnd), 1);
        msg->message = WM_NULL;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
