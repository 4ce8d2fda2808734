// A program on the framework, started by the class library's own entry point, whose INI
// file turns the network log on: the event window shows a few log lines at a place of
// the test's choosing for a screenshot. Prints "READY x y w h lines lineHeight" (the
// client area on the screen) and runs until the signal file, its last argument, exists.
#include <cstdio>
#include <string>

#include "PlaceEventWindow.h"
#include "suite/framework/win32/NetApp.h"

namespace {

std::string g_signal;

void CALLBACK CheckSignal(HWND, UINT, UINT_PTR, DWORD)
{
    if (GetFileAttributesA(g_signal.c_str()) != INVALID_FILE_ATTRIBUTES)
        PostQuitMessage(0);
}

class CLogWindowApp : public CNetApp {
public:
    BOOL InitInstance() override
    {
        std::string args = m_lpCmdLine ? m_lpCmdLine : "";
        g_signal = args.substr(args.find_last_of(' ') == std::string::npos ? 0 : args.find_last_of(' ') + 1);
        {
            PlaceEventWindow place(700, 640, 520, 300);   // the lower right, away from other tests
            CNetApp::InitInstance();
        }
        if (!m_eventWnd.IsDebug() || !IsWindowVisible(m_eventWnd.m_hWnd)) {
            std::printf("NOT SHOWN\n");
            std::fflush(stdout);
            return FALSE;
        }
        const int lines = 6;
        m_eventWnd.SendMessage(WM_NETEVENT, 5, FD_READ);
        m_eventWnd.SendMessage(WM_NETEVENT, 5, FD_WRITE);
        m_eventWnd.AddLog("WinConn: WSAAsyncSelect() called with: FD_READ FD_CLOSE enabled\r\n");
        m_eventWnd.AddLog("Socket: Recv() called with buffer size 4096\r\n");
        m_eventWnd.SendMessage(WM_NETEVENT, 5, FD_CLOSE);
        m_eventWnd.AddLog("WinSock: Received FD_CLOSE message.\r\n");
        m_eventWnd.UpdateWindow();
        CRect client;
        m_eventWnd.GetClientRect(&client);
        POINT origin = {0, 0};
        ClientToScreen(m_eventWnd.m_hWnd, &origin);
        CClientDC dc(&m_eventWnd);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        std::printf("READY %ld %ld %d %d %d %ld %ld\n", origin.x, origin.y, client.Width(), client.Height(), lines,
                    tm.tmHeight + tm.tmExternalLeading, tm.tmAveCharWidth);
        std::fflush(stdout);
        SetTimer(nullptr, 0, 100, CheckSignal);
        return TRUE;
    }
};

CLogWindowApp theApp;

}  // namespace
