// CPelmoDoc: the news reader's one document. This first version holds the subscription
// list and its file, the server name and the sessions that share the connection.
#pragma once
#include "Newsgroup.h"
#include "platform/classlib/win32/ClassLib.h"
#include "suite/framework/WordString.h"

class CNntpSession;

class CPelmoDoc : public CDocument {
    DECLARE_DYNCREATE(CPelmoDoc)
public:
    CPelmoDoc();
    ~CPelmoDoc() override;

    // The first call after start-up writes nothing: the file has not been read yet.
    void DeleteContents() override;

    void LoadSubscriptions(const char* path, CNewsgroupList& list);
    void SaveSubscriptions(const char* path, const CNewsgroupList& list);
    BOOL AcquireConnection(CNntpSession* session);
    // -1 offline, 0 connecting, 1 online.
    int GetConnectionState() const;

    CNewsgroupList m_subscriptions;
    CString m_strSubscriptionFile;
    CString m_strServer;
    CObList m_sessions;   // CNntpSession, not owned

private:
    BOOL m_bContentsSeen;
};
