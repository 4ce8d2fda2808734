// The article list: windows of unread articles by XHDR, viewed articles by HEAD.
#include "NntpArticleListSession.h"

#include <climits>
#include <cstdio>

#include "ArticleWindow.h"
#include "NewsApp.h"
#include "platform/clock/TickSource.h"
#include "SessionReports.h"
#include "XhdrKinds.h"

// Fills the article pane in one of two modes, each reply sending the next command. In window mode
// the group reply starts XHDR requests, one header field at a time; a finished window goes to the
// owner and the next one follows until no unread articles remain. In viewed mode the session walks
// the group's records and sends a HEAD for each one without headers. The window bounds, m_listPos
// and m_pCurrent carry the position between replies. Finish reports the end with a WM_NEWS_LOADED
// that carries no record.
IMPLEMENT_DYNAMIC(CNntpArticleListSession, CNntpHeaderSession)

CNntpArticleListSession::CNntpArticleListSession()
    : m_listPos(nullptr), m_pCurrent(nullptr), m_nMode(kModeWindow), m_pProgress(nullptr), m_nWindowEnd(-1),
      m_nWindowStart(-1), m_nWindowSize(1)
{
}

CNntpArticleListSession::~CNntpArticleListSession() { EndProgress(m_pProgress); }

BOOL CNntpArticleListSession::LoadArticles(CNewsgroup* group, CWnd* owner, int windowSize)
{
    m_nMode = kModeWindow;
    m_nWindowSize = windowSize > 1 ? windowSize : 1;
    m_bBusy = TRUE;
    EndProgress(m_pProgress);
    m_pGroup = group;
    m_pOwner = owner;
    ArticleWindow window;
    // With nothing unread the owner gets its end report at once and no display is created.
    if (!NextArticleWindow(*group, group->m_nFirst, m_nWindowSize, window)) {
        Finish(FALSE);
        return TRUE;
    }
    m_nWindowStart = window.start;
    m_nWindowEnd = window.end;
    m_pProgress = CNewsApp::CreateProgress(this, owner);
    if (m_pProgress) {
        m_pProgress->SetCaption("Loading articles");
        m_pProgress->SetText("Retrieving article list");
    }
    return Start(group, owner, kXhdrFirstKind);
}

NntpGroupReply* CNntpArticleListSession::OnGroupReply(int code, const CString& line)
{
    NntpGroupReply* reply = CNntpSession::OnGroupReply(code, line);
    if (!reply) {
        // Finish comes before the box, so the display is closed and the session no longer busy
        // when the error appears.
        Finish(FALSE);
        ServerErrorBox(m_pOwner, line);
        return nullptr;
    }
    if (m_nMode == kModeViewed) {
        NextViewed();
        return reply;
    }
    if (reply->count > 0)
        SendXhdr(m_nHeaderKind, m_nWindowStart, m_nWindowEnd);
    else
        Finish(FALSE);
    return reply;
}

BOOL CNntpArticleListSession::OnXhdrEnd(int code, const CString& line)
{
    // The owner hears of this failure by WM_NEWS_XHDRFAILED, not by the usual end report.
    if (code != 0) {
        EndProgress(m_pProgress);
        ServerErrorBox(m_pOwner, code == 501 ? CString("Remote server does not support XHDR") : line);
        PostToOwner(m_pOwner, WM_NEWS_XHDRFAILED, 0, 0);
        return FALSE;   // busy until Cancel
    }
    // Each field is fetched for the whole window before the next; zero means that all are in and
    // the window can be shown.
    int next = XhdrNextKind(m_nHeaderKind);
    if (next) {
        m_nHeaderKind = next;
        SendXhdr(next, m_nWindowStart, m_nWindowEnd);
        return TRUE;
    }
    ShowFinishedWindow();
    ArticleWindow window;
    // The LONG_MAX test comes first because adding 1 to that end would overflow. A window ending
    // at 150 continues the search from 151.
    if (m_nWindowEnd == LONG_MAX || !NextArticleWindow(*m_pGroup, m_nWindowEnd + 1, m_nWindowSize, window)) {
        Finish(FALSE);
        return TRUE;
    }
    m_nWindowStart = window.start;
    m_nWindowEnd = window.end;
    m_nHeaderKind = kXhdrFirstKind;
    SendXhdr(m_nHeaderKind, m_nWindowStart, m_nWindowEnd);
    return TRUE;
}

void CNntpArticleListSession::ShowFinishedWindow()
{
    if (m_pProgress) {
        m_pProgress->SetCaption("Displaying Articles");
        m_pProgress->SetText("Formatting articles");
    }
    // The list draws the window's rows once, not once a row.
    BOOL hold = m_pOwner && m_pOwner->m_hWnd;
    if (hold)
        m_pOwner->SetRedraw(FALSE);
    // A long is 32 bits on Windows, so with an end of LONG_MAX a long counter could never pass it;
    // the wider type ends the loop. Numbers without a record are skipped.
    for (long long n = m_nWindowStart; n <= m_nWindowEnd; n++) {
        CArticleInfo* record = m_pGroup->FindArticle(static_cast<long>(n));
        if (!record)
            continue;
        // The range can take in articles already read; they are not sent to the owner.
        if (record->m_bRead)
            record->m_strMessageId.Empty();
        else
            SendToOwner(m_pOwner, WM_NEWS_LOADED, 0, reinterpret_cast<LPARAM>(record));
    }
    // The owner's handlers ran during the loop, so its window is tested again. SetRedraw(TRUE)
    // alone does not repaint, hence Invalidate.
    if (hold && m_pOwner->m_hWnd) {
        m_pOwner->SetRedraw(TRUE);
        m_pOwner->Invalidate();
    }
    // Later windows run without a display.
    EndProgress(m_pProgress);
}

BOOL CNntpArticleListSession::FetchViewedHeaders(CNewsgroup* group, CWnd* owner)
{
    m_nMode = kModeViewed;
    m_pCurrent = nullptr;
    m_pGroup = group;
    m_pOwner = owner;
    // The walk starts only when the GROUP reply arrives, so the group must stay alive, and its
    // list position valid, until then.
    m_listPos = group->m_articles.GetHeadPosition();
    m_bBusy = TRUE;
    EndProgress(m_pProgress);
    return Send("GROUP " + group->m_strName + "\r\n");
}

void CNntpArticleListSession::NextViewed()
{
    m_pCurrent = nullptr;
    while (m_listPos) {
        // GetNext moves m_listPos on before the record is tested, so the next call resumes behind
        // the record chosen here.
        CArticleInfo* record = static_cast<CArticleInfo*>(m_pGroup->m_articles.GetNext(m_listPos));
        if (!record->IsLoaded()) {
            m_pCurrent = record;
            break;
        }
    }
    if (!m_pCurrent) {
        Finish(FALSE);
        return;
    }
    char command[32];
    std::snprintf(command, sizeof command, "HEAD %ld\r\n", m_pCurrent->m_nNumber);
    Send(command);
}

CArticleInfo* CNntpArticleListSession::OnHeadEnd(int code, const CString& line)
{
    CArticleInfo* headers = CNntpSession::OnHeadEnd(code, line);
    // The headers are copied into the group's own record, and a pointer to it is posted; the
    // record must still exist when the owner handles the message.
    if (headers && m_pCurrent) {
        m_pCurrent->m_nLines = headers->m_nLines;
        m_pCurrent->m_strSubject = headers->m_strSubject;
        m_pCurrent->m_strFrom = headers->m_strFrom;
        m_pCurrent->m_strMessageId = headers->m_strMessageId;
        m_pCurrent->m_strReferences = headers->m_strReferences;
        m_pCurrent->m_strDate = headers->m_strDate;
        PostToOwner(m_pOwner, WM_NEWS_LOADED, 0, reinterpret_cast<LPARAM>(m_pCurrent));
    }
    // 423 and 430 mean that the server has no such article: that record is passed over and the
    // walk goes on. Other failures end the fetch.
    if (headers || code == 423 || code == 430) {
        NextViewed();
        return headers;
    }
    Finish(FALSE);
    ServerErrorBox(m_pOwner, line);
    return nullptr;
}

void CNntpArticleListSession::Finish(BOOL failed)
{
    (void)failed;   // the list reports the end alike
    EndProgress(m_pProgress);
    m_bBusy = FALSE;
    // The time is noted however the load ended, after errors too.
    if (m_pGroup)
        m_pGroup->m_nLoadedTime = Tick_Count();
    PostToOwner(m_pOwner, WM_NEWS_LOADED, 0, 0);
}

// wParam 1 tells a cancelled load from the 0 that Finish sends. TRUE lets the progress dialog that
// called this close itself.
BOOL CNntpArticleListSession::Cancel()
{
    Disconnect();
    PostToOwner(m_pOwner, WM_NEWS_LOADED, 1, 0);
    return TRUE;
}
