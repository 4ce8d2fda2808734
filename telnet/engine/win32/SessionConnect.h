// Opening a session's TCP connection: the host lookup and the connect, each behind a
// small modal dialog that the user can cancel, over WinSock 1.1's asynchronous calls.
#pragma once
#include <winsock.h>
#include <windows.h>

// 0 connected (state bit 16 set, the window shown); -1 failed, the window destroyed.
int SessionConnect(HWND window);

// The dialog procedures of "GetHostBox" and "ConnectBox".
INT_PTR CALLBACK GETHOSTBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CONNECTBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The asynchronous WinSock calls of the connect step; a test replaces them to hold a
// lookup or a connect open.
struct ConnectCalls {
    virtual HANDLE asyncGetHostByName(HWND window, unsigned message, const char* name, char* buffer, int size) {
        return WSAAsyncGetHostByName(window, message, name, buffer, size);
    }
    virtual int cancelAsyncRequest(HANDLE task) { return WSACancelAsyncRequest(task); }
    virtual int connect(SOCKET s, const sockaddr* address, int length) { return ::connect(s, address, length); }
    virtual ~ConnectCalls() = default;
};
// Installs calls (null: the real ones); returns the previous.
ConnectCalls* SessionConnect_SetCalls(ConnectCalls* calls);

// Dialog template names and control ids.
#define IDD_GETHOSTBOX "GetHostBox"
#define IDD_CONNECTBOX "ConnectBox"
#define IDC_CONNECT_TEXT 100
