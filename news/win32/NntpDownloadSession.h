// CNntpDownloadSession: for every group marked for download, lists the subject and from
// of all its articles and then fetches every new one into a file of its own in the
// download directory, recorded in the INI file for reading off line.
#pragma once
#include <set>

#include "NewsProgress.h"
#include "NewsSettings.h"
#include "NntpHeaderSession.h"

class CNntpDownloadSession : public CNntpHeaderSession {
    DECLARE_DYNAMIC(CNntpDownloadSession)
public:
    CNntpDownloadSession();
    ~CNntpDownloadSession() override;

    // The download groups of the list, in order; settings give the download directory and
    // the block lists.
    BOOL Download(CNewsgroupList* groups, CWnd* owner, const NewsSettings* settings);
    // Disconnects (the article being fetched goes) and posts WM_NEWS_GROUPS (1, 0); TRUE.
    BOOL Cancel() override;
    // Closes the display, clears busy and posts WM_NEWS_GROUPS (failed, 0).
    void Finish(BOOL failed) override;

    // A refused GROUP ends the download (the header session's rule); an empty group goes
    // on with the next one.
    void OnEmptyGroup() override;
    // 501 ends the download; another refusal goes on with the next group. After "subject"
    // comes "from", after "from" the articles.
    BOOL OnXhdrEnd(int code, const CString& line) override;
    // A download file that cannot be opened is shown once; the group is left.
    BOOL OnArticleStatus(int code, const CString& line) override;
    // A stored article is recorded and reported, and the next follows; a refusal (or a
    // lost connection) is shown and the group is left.
    const CString* OnArticleEnd(int code, const CString& line) override;

    POSITION m_groupPos;        // after the current group
    POSITION m_articlePos;      // after the current article
    CArticleInfo* m_pCurrent;   // the article being fetched
    CNewsgroupList* m_pGroups;  // the document's; not owned
    CNewsProgress* m_pProgress; // owned; null when none is shown
    const NewsSettings* m_pSettings;

private:
    POSITION m_markPos;        // the first record the high-water mark has not passed
    std::set<long> m_skipped;  // the group's 423 and 430 records: done, without a file
    BOOL m_bFileRefused;       // the last download file would not open
    // From Download to the end report; a lost connection clears busy, not this.
    BOOL m_bRunning;

    void NextGroup();
    void NextArticle();
    bool IsBlocked(const CArticleInfo& article) const;
    void MoveHighWater();
    // The current article's file goes, and its record forgets it.
    void DropArticleFile();
};
