// CNntpArticleSession: fetches one whole article, by number or by message-id, into a file
// for the article text pane.
#pragma once
#include "NewsProgress.h"
#include "NntpSession.h"

class CNntpArticleSession : public CNntpSession {
    DECLARE_DYNAMIC(CNntpArticleSession)
public:
    CNntpArticleSession();
    ~CNntpArticleSession() override;

    // spec: an article number, or a message-id in angle brackets, sent as given. An
    // existing file of that name is deleted first.
    BOOL LoadArticle(const char* spec, const char* fileName, CWnd* owner);
    // Disconnects and reports the article as failed; TRUE.
    BOOL Cancel() override;
    // Closes the display and reports, with lParam the session's article file name
    // (a CString* that lives as long as the session).
    virtual void Finish(BOOL failed);

    BOOL OnArticleStatus(int code, const CString& line) override;
    void OnArticleLine(const CString& line) override;
    const CString* OnArticleEnd(int code, const CString& line) override;

    CWnd* m_pOwner;
    CString m_strSpec;
    long m_nBytes;                // bytes of article lines received
    CNewsProgress* m_pProgress;   // owned; null when none is shown

private:
    BOOL m_bFileRefused;   // the server had the article, the file would not open
    BOOL m_bLoading;       // from LoadArticle to the first report
};
