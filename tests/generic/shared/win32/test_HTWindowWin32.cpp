// The frame's window helpers on a real MDI frame: the client rectangle between the
// bars, the style of a new child, and moving to the next child.
#include "generic/shared/win32/HTWindow.h"

#include <gtest/gtest.h>

namespace {

// Checks the window helpers against a live MDI frame, client and two children that share the
// globals gFrameWindow and gMDIClient. The test starts with no client, then creates the frame, the
// client and the children in that order, since each is the parent of the next. Bar heights are
// plain numbers here, with no bar windows behind them. DefFrameProcA needs the client's handle, so
// this procedure reads it from the global at every message.
LRESULT CALLBACK FrameProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return DefFrameProcA(window, gMDIClient, msg, wp, lp);
}

LRESULT CALLBACK ChildProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        // For an MDI child, lpCreateParams points to the MDICREATESTRUCT given to WM_MDICREATE.
        // Its lParam, the record, goes into the window's extra bytes at offset 0, where
        // Wnd_GetRecord is expected to find it.
        CREATESTRUCTA* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        MDICREATESTRUCTA* mdi = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
        SetWindowLongPtrA(window, 0, mdi->lParam);
    }
    return DefMDIChildProcA(window, msg, wp, lp);
}

HWND NewChild(LPARAM record, LONG style) {
    MDICREATESTRUCTA mdi = {};
    mdi.szClass = "WndTestChild";
    mdi.szTitle = "child";
    mdi.hOwner = GetModuleHandleA(nullptr);
    mdi.x = mdi.y = mdi.cx = mdi.cy = CW_USEDEFAULT;
    mdi.style = style;
    mdi.lParam = record;
    return (HWND)SendMessageA(gMDIClient, WM_MDICREATE, 0, (LPARAM)&mdi);
}

HWND Active() { return (HWND)SendMessageA(gMDIClient, WM_MDIGETACTIVE, 0, 0); }

}  // namespace

TEST(HTWindowWin32, HelpersFollowTheFrameAndItsChildren) {
    EXPECT_EQ(Wnd_NewChildStyle(), 0) << "no MDI client yet";

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.lpszClassName = "WndTestFrame";
    ASSERT_TRUE(RegisterClassA(&wc));
    wc.lpfnWndProc = ChildProc;
    // Reserves the pointer-sized slot that ChildProc writes. Without it SetWindowLongPtrA at
    // offset 0 would fail.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "WndTestChild";
    ASSERT_TRUE(RegisterClassA(&wc));
    gFrameWindow = CreateWindowA("WndTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                                 nullptr, nullptr, instance, nullptr);
    ASSERT_NE(gFrameWindow, nullptr);
    CLIENTCREATESTRUCT ccs = {nullptr, 113};
    gMDIClient = CreateWindowA("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 10,
                               10, gFrameWindow, (HMENU)32626, instance, &ccs);
    ASSERT_NE(gMDIClient, nullptr);
    gToolBarHeight = 60;
    gStatusBarHeight = 25;

    RECT client, rect;
    GetClientRect(gFrameWindow, &client);
    Wnd_MDIClientRect(gFrameWindow, &rect);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.bottom, client.bottom - 25);
    EXPECT_EQ(rect.right, client.right);
    Wnd_SizeMDIClient(gFrameWindow);
    RECT placed;
    GetWindowRect(gMDIClient, &placed);
    // GetWindowRect gives screen coordinates, so both corners are mapped into the frame's client
    // area before comparing.
    MapWindowPoints(nullptr, gFrameWindow, (POINT*)&placed, 2);
    EXPECT_EQ(placed.top, 60);
    EXPECT_EQ(placed.bottom, client.bottom - 25);

    EXPECT_EQ(Wnd_NewChildStyle(), (LONG)WS_MAXIMIZE) << "no active child";
    int first_record = 1, second_record = 2;
    HWND first = NewChild((LPARAM)&first_record, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Wnd_GetRecord(first), &first_record);
    EXPECT_EQ(Wnd_NewChildStyle(), 0) << "active child not maximised";
    HWND second = NewChild((LPARAM)&second_record, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Active(), second);

    SendMessageA(gMDIClient, WM_MDIMAXIMIZE, (WPARAM)second, 0);
    EXPECT_EQ(Wnd_NewChildStyle(), (LONG)WS_MAXIMIZE) << "active child maximised";
    SendMessageA(gMDIClient, WM_MDIRESTORE, (WPARAM)second, 0);

    // Leaves the first child minimised and the second active, so the next move must both activate
    // and restore the first.
    ShowWindow(first, SW_MINIMIZE);
    SendMessageA(gMDIClient, WM_MDIACTIVATE, (WPARAM)second, 0);
    Wnd_MDINext(0);
    EXPECT_EQ(Active(), first);
    EXPECT_FALSE(IsIconic(first)) << "a minimised child is restored";
    // With two children either direction leads to the other one, so this does not tell the
    // directions apart.
    Wnd_MDINext(1);
    EXPECT_EQ(Active(), second);

    // Destroying the frame destroys the client and children too, so the globals are cleared to
    // leave no stale handles.
    DestroyWindow(gFrameWindow);
    gFrameWindow = gMDIClient = nullptr;
    gToolBarHeight = gStatusBarHeight = 0;
}
