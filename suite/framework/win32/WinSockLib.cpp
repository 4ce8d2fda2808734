// WinSock start-up. Clean-up runs once per start-up: the destructor runs it again after
// the application's own, and WinSock counts its start-ups.
#include "WinSockLib.h"

#include <cstring>

// Pairs a successful WinSock start-up with one clean-up: m_nStartupResult tells whether a clean-up
// is due, and m_pPreviousHook whether a blocking hook has to come off first. A second start
// belongs in Restart, since Startup alone adds to WinSock's count without ending the first.
IMPLEMENT_DYNAMIC(CWinSockLib, CObject)

namespace {
// WSAStartup returns 0 or a positive error code, so -1 cannot be mistaken for a result.
const int kNotStarted = -1;
}

CWinSockLib::CWinSockLib(WORD version) : m_wVersion(version), m_nStartupResult(kNotStarted), m_pPreviousHook(nullptr)
{
    std::memset(&m_data, 0, sizeof m_data);
    Startup(version);
}

CWinSockLib::~CWinSockLib() { Cleanup(); }

int CWinSockLib::Startup(WORD version)
{
    m_pPreviousHook = nullptr;
    m_wVersion = version;
    m_nStartupResult = WinSock().startup(version, &m_data);
    return m_nStartupResult;
}

void CWinSockLib::Cleanup()
{
    if (m_pPreviousHook) {
        WinSock().unhookBlockingHook();
        m_pPreviousHook = nullptr;
    }
    // Cancelled first, because WSACleanup fails with WSAEINPROGRESS while a call blocks.
    if (WinSock().isBlocking())
        WinSock().cancelBlockingCall();
    if (m_nStartupResult == 0) {
        WinSock().cleanup();
        // Makes a repeated Cleanup skip WinSock's.
        m_nStartupResult = kNotStarted;
    }
}

int CWinSockLib::Restart(WORD version)
{
    Cleanup();
    return Startup(version);
}

BOOL CWinSockLib::SetBlockingHook(FARPROC hook)
{
    m_pPreviousHook = WinSock().setBlockingHook(hook);
    return m_pPreviousHook != nullptr;
}

BOOL CWinSockLib::UnhookBlockingHook() { return WinSock().unhookBlockingHook() != SOCKET_ERROR; }

BOOL CWinSockLib::IsBlocking() const { return WinSock().isBlocking() != 0; }

BOOL CWinSockLib::CancelBlockingCall()
{
    if (!IsBlocking())
        return FALSE;
    return WinSock().cancelBlockingCall() != SOCKET_ERROR;
}
