// CWinSockLib: WinSock's start-up and clean-up for the application, and the blocking
// hook calls (through the blocking layer, so a lookup in progress can be seen and ended).
#pragma once
#include "WinSockCalls.h"

#include "platform/classlib/core/ClassCore.h"

class CWinSockLib : public CObject {
    DECLARE_DYNAMIC(CWinSockLib)
public:
    explicit CWinSockLib(WORD version = 0x0101);
    ~CWinSockLib() override;

    int Startup(WORD version);   // 0: WinSock started
    void Cleanup();
    int Restart(WORD version);
    BOOL SetBlockingHook(FARPROC hook);   // TRUE when there was a previous hook
    BOOL UnhookBlockingHook();
    BOOL IsBlocking() const;
    // Only while a call blocks; FALSE when nothing did.
    BOOL CancelBlockingCall();

    const WSADATA& GetData() const { return m_data; }
    int GetStartupResult() const { return m_nStartupResult; }

private:
    WSADATA m_data;
    WORD m_wVersion;
    int m_nStartupResult;   // of the last WSAStartup; not 0 once cleaned up
    FARPROC m_pPreviousHook;
};
