// The document's subscription file, server name and shared connection.
#include "PelmoDoc.h"

#include "NewsProfile.h"
#include "NewsText.h"
#include "NntpSession.h"
#include "SharedConnection.h"
#include "Subscriptions.h"
#include "suite/framework/ConnectionProfile.h"

IMPLEMENT_DYNCREATE(CPelmoDoc, CDocument)

namespace {
CString Stripped(const CString& text) { return CWordString(text).Strip('B', " \t\r\n"); }
}  // namespace

CPelmoDoc::CPelmoDoc() : m_bContentsSeen(FALSE)
{
    CString etc = GetEtcPath();
    CString connection;
    if (HasCurrentConnection() && GetCurrentConnection(connection)) {
        CString ini;
        if (GetUserIniFile(ini, GetNewsIniFile()))
            SetNewsIniFile(ini);
        m_strSubscriptionFile = etc + connection + ".RC";
        CString server;
        GetConnNewsServer(server);
        m_strServer = Stripped(server);
    } else {
        m_strSubscriptionFile = etc + "NEWS.RC";
        char server[1024];
        ::GetPrivateProfileStringA("Servers", "Server1", "", server, sizeof server, GetNewsIniFile());
        m_strServer = Stripped(server);
    }
}

CPelmoDoc::~CPelmoDoc() { m_subscriptions.RemoveAll(); }

void CPelmoDoc::DeleteContents()
{
    if (!m_bContentsSeen) {
        m_bContentsSeen = TRUE;
        return;
    }
    SaveSubscriptions(m_strSubscriptionFile, m_subscriptions);
    m_subscriptions.RemoveAll();
    if (!HasCurrentConnection())
        ::WritePrivateProfileStringA("Servers", "Server1", m_strServer, GetNewsIniFile());
    else
        SetConnNewsServer(m_strServer);
    m_sessions.RemoveAll();
}

void CPelmoDoc::LoadSubscriptions(const char* path, CNewsgroupList& list) { ::LoadSubscriptions(path, list); }

void CPelmoDoc::SaveSubscriptions(const char* path, const CNewsgroupList& list) { ::SaveSubscriptions(path, list); }

BOOL CPelmoDoc::AcquireConnection(CNntpSession* session)
{
    return AcquireSharedConnection(m_sessions, session, m_strServer);
}

int CPelmoDoc::GetConnectionState() const
{
    BOOL busy = FALSE;
    POSITION pos = m_sessions.GetHeadPosition();
    while (pos) {
        const CNntpSession* s = static_cast<const CNntpSession*>(m_sessions.GetNext(pos));
        if (s->IsGreeted())
            return 1;
        busy = busy || s->IsBusy();
    }
    return busy ? 0 : -1;
}
