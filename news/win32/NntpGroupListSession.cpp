// The server's group list into the group list file.
#include "NntpGroupListSession.h"

#include <cstdio>

#include "NewsApp.h"
#include "SessionReports.h"

// Collects the names of a LIST reply in memory and touches the file only at the end. Retrieve
// opens the progress display and sends the command, OnListLine adds names as they arrive, and
// OnListEnd sorts and writes them. m_bRunning goes up in Retrieve and down in OnListEnd or Cancel,
// so one retrieval is ended once.
IMPLEMENT_DYNAMIC(CNntpGroupListSession, CNntpSession)

CNntpGroupListSession::CNntpGroupListSession() : m_pOwner(nullptr), m_pProgress(nullptr), m_bRunning(FALSE) {}

CNntpGroupListSession::~CNntpGroupListSession() { EndProgress(m_pProgress); }

BOOL CNntpGroupListSession::Retrieve(const char* fileName, CWnd* owner)
{
    m_pOwner = owner;
    m_strFileName = fileName ? fileName : "";
    m_names.Clear();
    EndProgress(m_pProgress);
    m_pProgress = CNewsApp::CreateProgress(this, owner);
    m_pProgress->SetCaption("Retrieving group list");
    m_pProgress->SetText("0 Groups retrieved");
    m_bBusy = TRUE;
    m_bRunning = TRUE;
    // A failure reported inside SendCommand has been through OnListEnd, which cleared m_bRunning,
    // and counts as handled. With the flag still up nobody has heard of it, so the end is
    // delivered by hand below.
    if (SendCommand("LIST\r\n") || !m_bRunning)
        return TRUE;
    // Not even started, nothing reported (no server).
    CString text;
    text.Format(kNntpUnresolved, static_cast<const char*>(m_strServer));
    OnListEnd(400, text);
    return FALSE;
}

NntpGroupReply* CNntpGroupListSession::OnListLine(const CString& line)
{
    NntpGroupReply* reply = CNntpSession::OnListLine(line);
    const unsigned long before = m_names.Count();
    m_names.Add(reply->name, static_cast<size_t>(reply->name.GetLength()));
    const unsigned long count = m_names.Count();
    // The count can stay the same after Add. Without the first test, such a line at 200 names
    // would report 200 again.
    if (count != before && count % 100 == 0) {
        char text[48];
        std::snprintf(text, sizeof text, "%lu groups retrieved", count);
        if (m_pProgress)
            m_pProgress->SetText(text);
        PostToOwner(m_pOwner, WM_NEWS_LISTPROGRESS, count, 0);
    }
    return reply;
}

BOOL CNntpGroupListSession::OnListEnd(int code, const CString& line)
{
    if (!m_bRunning)
        return FALSE;
    m_bRunning = FALSE;
    if (code == 0) {
        CWinApp* app = AfxGetApp();
        if (app)
            app->DoWaitCursor(1);
        if (m_pProgress)
            m_pProgress->SetText("...Sorting...");
        m_names.Sort();
        if (m_pProgress)
            m_pProgress->SetText("...Writing to disk...");
        if (!WriteGroupListFile(m_strFileName, m_names))
            NewsBox_Show(OwnerHandle(m_pOwner), "Could not open " + m_strFileName + ". Group list was not written.",
                         "Error opening file", kBoxOk | kBoxIconWarning);
        if (app)
            app->DoWaitCursor(-1);
    } else {
        ReplyBox(m_pOwner, line, "Error received from the server", kBoxOk | kBoxIconInformation);
    }
    m_names.Clear();
    EndProgress(m_pProgress);
    m_bBusy = FALSE;
    if (code == 0)
        PostToOwner(m_pOwner, WM_NEWS_GROUPLIST, 0, 0);
    return code == 0;
}

BOOL CNntpGroupListSession::Cancel()
{
    // Lowered first, so that an OnListEnd arriving after the cancel returns at once and writes
    // nothing.
    m_bRunning = FALSE;
    Disconnect();
    m_names.Clear();
    PostToOwner(m_pOwner, WM_NEWS_GROUPLIST, 1, 0);
    return TRUE;
}
