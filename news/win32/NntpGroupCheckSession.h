// CNntpGroupCheckSession: selects every subscribed group read from the server, takes its
// range and estimated count, drops records outside the range and works out the unread
// count, reporting each group to the owner window.
#pragma once
#include "NntpSession.h"

class CNntpGroupCheckSession : public CNntpSession {
    DECLARE_DYNAMIC(CNntpGroupCheckSession)
public:
    CNntpGroupCheckSession();

    // Every group of the list but the download groups, in order.
    BOOL CheckGroups(CNewsgroupList* groups, CWnd* owner);
    // 211 sets the group's counts and reports it; 411 is shown and the check goes on; any
    // other refusal is shown and ends the check as failed.
    NntpGroupReply* OnGroupReply(int code, const CString& line) override;
    // Clears busy and posts WM_NEWS_GROUPS (failed, 0).
    virtual void Finish(BOOL failed);

    CNewsgroupList* m_pGroups;   // the document's; not owned
    CNewsgroup* m_pCurrent;      // the group asked for; null once the check ended
    POSITION m_listPos;          // after the current group
    CWnd* m_pOwner;

private:
    void CheckNext();
};
