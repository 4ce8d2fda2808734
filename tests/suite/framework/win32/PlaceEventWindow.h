// While it lives, the next "Network Event Window" is moved to (x, y) as it is made, before
// it is shown: window tests share one display. (Wine does not take changes to the
// creation parameters from a CBT hook, so the hook subclasses the window and moves it
// once its WM_CREATE is through.)
#pragma once
#include <windows.h>

#include <string>

class PlaceEventWindow {
public:
    PlaceEventWindow(int x, int y, int cx, int cy)
    {
        Place() = {x, y, cx, cy};
        hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~PlaceEventWindow() { UnhookWindowsHookEx(hook_); }

private:
    HHOOK hook_;
    static RECT& Place()
    {
        static RECT r;
        return r;
    }
    static WNDPROC& Previous()
    {
        static WNDPROC p;
        return p;
    }
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        WNDPROC previous = Previous();
        LRESULT r = CallWindowProcA(previous, wnd, msg, wp, lp);
        if (msg == WM_CREATE) {
            SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            const RECT& p = Place();
            SetWindowPos(wnd, nullptr, p.left, p.top, p.right, p.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return r;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp)
    {
        if (code == HCBT_CREATEWND) {
            CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lp)->lpcs;
            if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName) &&
                std::string(cs->lpszName) == "Network Event Window") {
                HWND wnd = reinterpret_cast<HWND>(wp);
                Previous() = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
            }
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
};
