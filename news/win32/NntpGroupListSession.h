// CNntpGroupListSession: fetches the server's list of all groups with LIST, sorts it and
// writes it to the group list file, which changes only when the list came whole.
#pragma once
#include "GroupNameBlocks.h"
#include "NewsProgress.h"
#include "NntpSession.h"

class CNntpGroupListSession : public CNntpSession {
    DECLARE_DYNAMIC(CNntpGroupListSession)
public:
    CNntpGroupListSession();
    ~CNntpGroupListSession() override;

    BOOL Retrieve(const char* fileName, CWnd* owner);
    // Disconnects, drops the names and posts WM_NEWS_GROUPLIST (1, 0); TRUE.
    BOOL Cancel() override;

    // Every 100 names: the count shown and WM_NEWS_LISTPROGRESS (count, 0).
    NntpGroupReply* OnListLine(const CString& line) override;
    // Complete: sorted and written (a box when the file cannot be made), then
    // WM_NEWS_GROUPLIST (0, 0). Refused: the server's line in a box, no report.
    BOOL OnListEnd(int code, const CString& line) override;

    GroupNameBlocks m_names;
    CString m_strFileName;
    CWnd* m_pOwner;
    CNewsProgress* m_pProgress;   // owned; null when none is shown
    // From Retrieve to the end of the reply; a lost connection clears busy, not this.
    BOOL m_bRunning;
};
