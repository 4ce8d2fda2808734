// Checking the subscribed groups against the server.
#include "NntpGroupCheckSession.h"

#include "SessionReports.h"

// Walks the group list with one GROUP command at a time. CheckNext picks a group and sends the
// command; OnGroupReply updates that group's record from the answer and calls CheckNext again.
// m_pCurrent ties a reply to the group that was asked, while m_listPos already stands past it. The
// end of the list, or a refusal other than 411, leads to Finish and its closing report.
IMPLEMENT_DYNAMIC(CNntpGroupCheckSession, CNntpSession)

CNntpGroupCheckSession::CNntpGroupCheckSession()
    : m_pGroups(nullptr), m_pCurrent(nullptr), m_listPos(nullptr), m_pOwner(nullptr)
{
}

BOOL CNntpGroupCheckSession::CheckGroups(CNewsgroupList* groups, CWnd* owner)
{
    m_pGroups = groups;
    m_pOwner = owner;
    m_listPos = groups ? groups->m_groups.GetHeadPosition() : nullptr;
    m_bBusy = TRUE;
    CheckNext();
    return TRUE;
}

void CNntpGroupCheckSession::CheckNext()
{
    // Download groups are read off line.
    m_pCurrent = nullptr;
    while (m_listPos && !m_pCurrent) {
        CNewsgroup* group = static_cast<CNewsgroup*>(m_pGroups->m_groups.GetNext(m_listPos));
        if (!group->m_bDownload)
            m_pCurrent = group;
    }
    if (!m_pCurrent) {
        Finish(FALSE);
        return;
    }
    CNewsgroup* asked = m_pCurrent;
    m_bBusy = TRUE;   // again, after a lost connection
    // A failure can be delivered inside SendCommand, and OnGroupReply has then already moved on or
    // finished. Comparing with the group asked for keeps the check from being finished a second
    // time.
    if (!SendCommand("GROUP " + asked->m_strName + "\r\n") && m_pCurrent == asked)
        Finish(TRUE);   // not even started, nothing reported (no server)
}

NntpGroupReply* CNntpGroupCheckSession::OnGroupReply(int code, const CString& line)
{
    NntpGroupReply* reply = CNntpSession::OnGroupReply(code, line);
    CNewsgroup* group = m_pCurrent;
    if (!group)
        return reply;   // nothing was asked
    if (reply) {
        group->m_nFirst = reply->first;
        group->m_nLast = reply->last;
        if (!reply->name.IsEmpty())
            group->m_strName = reply->name;
        group->PruneArticles(reply->first, reply->last);
        // Pruning comes first so that read records outside the server's range are not subtracted.
        // The server's count is an estimate: 10 articles against 12 read records gives -2, which
        // is stored as 0.
        long unread = reply->count - group->CountRead();
        group->m_nUnread = unread < 1 ? 0 : unread;
        group->m_bChecked = TRUE;
        PostToOwner(m_pOwner, WM_NEWS_GROUPS, 0, reinterpret_cast<LPARAM>(group));
    } else if (code == 411) {
        ReplyBox(m_pOwner, line, "Group " + group->m_strName + " was not found on the server", kBoxOk);
    } else {
        ReplyBox(m_pOwner, line, "Error received for group " + group->m_strName, kBoxOk);
        Finish(TRUE);
        return reply;
    }
    CheckNext();
    return reply;
}

void CNntpGroupCheckSession::Finish(BOOL failed)
{
    m_bBusy = FALSE;
    m_pCurrent = nullptr;
    PostToOwner(m_pOwner, WM_NEWS_GROUPS, failed ? 1 : 0, 0);
}
