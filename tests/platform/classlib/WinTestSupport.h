// Shared pieces of the class library's window tests: messages pumped by hand, help
// requests recorded, and a plain top-level window to own things.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

#include <commctrl.h>

#include <ostream>
#include <string>
#include <vector>

// Dispatches what is waiting, without PreTranslateMessage or idle processing.
inline void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Drops a WM_QUIT left in the queue by a test that closed a main window.
inline void DropQuit()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

struct HelpCall {
    HWND owner;
    std::string file;
    UINT command;
    ULONG_PTR data;
};

// Records help requests for its lifetime instead of starting the help viewer.
class HelpRecorder {
public:
    HelpRecorder() : previous_(Help_SetPresenter(Record)) { active() = this; }
    ~HelpRecorder()
    {
        Help_SetPresenter(previous_);
        active() = nullptr;
    }
    std::vector<HelpCall> calls;

private:
    HelpPresenter previous_;
    static HelpRecorder*& active()
    {
        static HelpRecorder* r = nullptr;
        return r;
    }
    static BOOL Record(HWND owner, const char* file, UINT command, ULONG_PTR data)
    {
        active()->calls.push_back({owner, file, command, data});
        return TRUE;
    }
};

// A top-level window of the library's default class, hidden unless shown; low on the
// right, away from the screenshot tests that share the display.
inline BOOL CreateTopLevel(CWnd& w, const char* title, DWORD style = WS_OVERLAPPEDWINDOW)
{
    return w.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), title, style, 800, 600, 300, 200, nullptr, nullptr);
}

// Frames of the tests open low on the right too (PreCreateWindow of a test frame).
inline void PlaceLowRight(CREATESTRUCT& cs, int cx = 400, int cy = 300)
{
    cs.x = 660;
    cs.y = 620;
    cs.cx = cx;
    cs.cy = cy;
}

// The text of a status-bar pane as the control holds it.
inline std::string PaneText(HWND statusBar, int index)
{
    char buf[256] = {};
    ::SendMessageA(statusBar, SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// A pane's rectangle in the client coordinates of the window that holds it.
inline CRect ChildRect(HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
