// Selecting a group and storing one listed header field.
#include "NntpHeaderSession.h"

#include "SessionReports.h"
#include "XhdrKinds.h"

// Runs the two steps its derived sessions share: select a group, then list one header field over
// the range the server gave. Start remembers the group, owner and kind, OnGroupReply turns the
// reply into an XHDR command, and OnXhdrLine files the values in the group's records. How an
// operation ends is left to the overridable Finish and OnEmptyGroup.
IMPLEMENT_DYNAMIC(CNntpHeaderSession, CNntpSession)

CNntpHeaderSession::CNntpHeaderSession()
    : m_pGroup(nullptr), m_pOwner(nullptr), m_nHeaderKind(kXhdrUnknown), m_nXhdrFirst(0), m_nXhdrLast(-1)
{
}

BOOL CNntpHeaderSession::Send(const CString& line)
{
    if (SendCommand(line))
        return TRUE;
    // A failure the base reports (a name not resolved) has finished the operation already.
    if (m_bBusy)
        Finish(TRUE);
    return FALSE;
}

BOOL CNntpHeaderSession::Start(CNewsgroup* group, CWnd* owner, int kind)
{
    m_pGroup = group;
    m_pOwner = owner;
    m_nHeaderKind = kind;
    return Send("GROUP " + group->m_strName + "\r\n");
}

BOOL CNntpHeaderSession::SendXhdr(int kind, long first, long last)
{
    // Kept because OnXhdrLine measures the reply against it: after a request for 100-200, a line
    // for 250 is left out and gives -1.
    m_nXhdrFirst = first;
    m_nXhdrLast = last;
    return Send(XhdrCommand(kind, first, last));
}

NntpGroupReply* CNntpHeaderSession::OnGroupReply(int code, const CString& line)
{
    NntpGroupReply* reply = CNntpSession::OnGroupReply(code, line);
    if (!reply) {
        // Finish goes first, so a derived session can close its display before the box appears.
        Finish(TRUE);
        ServerErrorBox(m_pOwner, line);
        return nullptr;
    }
    if (reply->count > 0)
        SendXhdr(m_nHeaderKind, reply->first, reply->last);
    else
        OnEmptyGroup();
    return reply;
}

long CNntpHeaderSession::OnXhdrLine(const CString& line)
{
    if (!m_pGroup)
        return -1;
    CArticleInfo* record = StoreXhdrLine(*m_pGroup, m_nHeaderKind, line, m_nXhdrFirst, m_nXhdrLast);
    return record ? record->m_nNumber : -1;
}
