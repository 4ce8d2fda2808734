// CGopherConnection: one gopher request over the framework's line client in data mode:
// resolve the item's host (through the host cache), connect, send the selector and CR
// LF, then hand every received chunk to the subclass of the document that asked.
#pragma once
#include "suite/framework/win32/WinClient.h"
// After the Windows headers, which it takes a macro back from.
#include "GopherItem.h"

class CGopherConnection : public CWinClient {
    DECLARE_DYNAMIC(CGopherConnection)
public:
    CGopherConnection();
    ~CGopherConnection() override;   // deletes the item

    void SetItem(CGopherItem* item);   // takes it
    CGopherItem* GetItem() const { return m_pItem; }

    BOOL Open() override;
    void OnOpen(BOOL ok) override;
    void OnDataSent(CString& output) override;

    virtual void CloseOwnerViews() = 0;
    virtual void ShowOwnerStatus(const CString& text) = 0;

    BOOL IsResolving() const { return m_wResolving != 0; }
    // The document closes while Open waits for the lookup: cancel the lookup and let Open
    // return FALSE without a box; the opener then closes the document.
    void CancelLookup();
    BOOL WasCancelled() const { return m_bCancelled; }

protected:
    WORD m_wResolving;
    CGopherItem* m_pItem;
    CString m_receive;
    BOOL m_bCancelled;

    // The status text: the string, a blank and the host.
    CString HostText(int id) const;
    // A task-modal error box owned by the main window, caption string 20.
    static void ErrorBox(const CString& text);
};

// The error-text library's text for a WinSock error code.
CString WinSockErrorText(int code);
