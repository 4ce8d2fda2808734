// CNntpArticleListSession: fills the article pane. It loads the headers of the next window
// of unread articles of a group, field by field with XHDR, and hands each record to the
// owner; for "Retrieve Viewed Articles" it fetches with HEAD the headers of the records
// that have none yet.
#pragma once
#include "NewsProgress.h"
#include "NntpHeaderSession.h"

class CNntpArticleListSession : public CNntpHeaderSession {
    DECLARE_DYNAMIC(CNntpArticleListSession)
public:
    CNntpArticleListSession();
    ~CNntpArticleListSession() override;

    // The next window of unread articles (mode 1); windowSize below 1 counts as 1.
    BOOL LoadArticles(CNewsgroup* group, CWnd* owner, int windowSize);
    // The headers of known records without them, one HEAD each (mode 0).
    BOOL FetchViewedHeaders(CNewsgroup* group, CWnd* owner);
    // Disconnects and reports the load as cancelled; TRUE.
    BOOL Cancel() override;
    // Closes the display, clears busy, notes the group's loaded time and reports.
    void Finish(BOOL failed) override;

    NntpGroupReply* OnGroupReply(int code, const CString& line) override;
    BOOL OnXhdrEnd(int code, const CString& line) override;
    CArticleInfo* OnHeadEnd(int code, const CString& line) override;

    enum { kModeViewed = 0, kModeWindow = 1 };

    POSITION m_listPos;           // next record to examine in viewed-article mode
    CArticleInfo* m_pCurrent;     // record whose HEAD is awaited
    int m_nMode;
    CNewsProgress* m_pProgress;   // owned; null when none is shown
    long m_nWindowEnd;
    long m_nWindowStart;
    int m_nWindowSize;

private:
    // The next record without headers gets its HEAD, else the fetch finishes.
    void NextViewed();
    void ShowFinishedWindow();
};
