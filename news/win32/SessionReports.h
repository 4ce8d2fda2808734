// How the reading sessions tell their owner window: posted or sent private messages, and
// the boxes of a refusal.
#pragma once
#include "NewsBox.h"
#include "NewsMessages.h"
#include "platform/classlib/win32/ClassLib.h"

inline HWND OwnerHandle(CWnd* owner) { return owner ? owner->m_hWnd : nullptr; }

// Nothing when there is no owner window.
inline void PostToOwner(CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HWND wnd = OwnerHandle(owner))
        ::PostMessageA(wnd, message, wParam, lParam);
}

inline void SendToOwner(CWnd* owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HWND wnd = OwnerHandle(owner))
        ::SendMessageA(wnd, message, wParam, lParam);
}

// A status line as a box shows it: without the line end it arrives with.
inline CString WithoutLineEnd(const char* text)
{
    CString shown = text ? text : "";
    while (!shown.IsEmpty() && (shown[shown.GetLength() - 1] == '\n' || shown[shown.GetLength() - 1] == '\r'))
        shown = shown.Left(shown.GetLength() - 1);
    return shown;
}

// A server's reply (or another text) in a box owned by owner (null: none).
inline void ReplyBox(CWnd* owner, const char* text, const char* caption, unsigned type)
{
    NewsBox_Show(OwnerHandle(owner), WithoutLineEnd(text), caption, type);
}

// The server's refusal (or another text) in a box owned by owner (null: none).
inline void ServerErrorBox(CWnd* owner, const char* text, unsigned icon = 0)
{
    ReplyBox(owner, text, "Error received from server", kBoxOk | icon);
}
