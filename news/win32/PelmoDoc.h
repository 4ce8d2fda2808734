// CPelmoDoc: the news reader's one document. It owns what the panes and the main frame
// share: the per-connection files, the server, the posting identity, the options and
// block lists (NewsSettings), the subscriptions and the sessions that share the one
// connection.
#pragma once
#include "Newsgroup.h"
#include "NewsSettings.h"
#include "platform/classlib/win32/ClassLib.h"

class CArticleView;
class CArtTextView;
class CGroupView;
class CNntpSession;

class CPelmoDoc : public CDocument, public NewsSettings {
    DECLARE_DYNCREATE(CPelmoDoc)
public:
    // Reads every setting; with a current connection the program's INI file (the news
    // helpers' and the application's profile) becomes the connection's own.
    CPelmoDoc();
    // Writes the [Posting] keys, fallbacks included.
    ~CPelmoDoc() override;

    // Saves the subscriptions when they were loaded since the contents were last cleared,
    // empties them, writes the options and the server and empties the session list.
    void DeleteContents() override;
    // The base's, then every started session of the main frame and the panes is
    // disconnected.
    BOOL OnNewDocument() override;
    // Copies the article the text pane has loaded to the path, which becomes the save path
    // (the target of Append To); a box and FALSE when it cannot, or without an article.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;

    // Reads the subscription file and the download groups into the list; from then on
    // the next DeleteContents saves them.
    void LoadSubscriptions(const char* path, CNewsgroupList& list);
    void SaveSubscriptions(const char* path, const CNewsgroupList& list);
    BOOL AcquireConnection(CNntpSession* session);
    // -1 offline, 0 connecting, 1 online.
    int GetConnectionState() const;

    CString GetAttribution(const CArticleInfo& article) const;   // From + " writes:"
    BOOL IsBlocked(const CArticleInfo& article) const;
    BOOL IsBlockedSubject(const CArticleInfo& article) const;
    BOOL IsBlockedAuthor(const CArticleInfo& article) const;
    void GetBlockedSubjects(CStringArray& list) const;
    void SetBlockedSubjects(const CStringArray& list);
    void GetBlockedAuthors(CStringArray& list) const;
    void SetBlockedAuthors(const CStringArray& list);
    int GetSortKey() const { return m_nSortKey; }
    void SetSortKey(int key) { m_nSortKey = key; }

    // The keys of [Deferred Posts], appended; their count.
    int ReadDeferredPosts(CStringList& list) const;
    void WriteDeferredPosts(const CStringList& list);
    void AddDeferredPost(const char* fileName);
    void RemoveDeferredPost(const char* fileName);
    // The server as the document keeps it: blanks, tabs, CR and LF stripped at both ends.
    void SetServerName(const char* name);

    // The document's pane of that kind; null while there is none.
    CGroupView* FindGroupView() const;
    CArticleView* FindArticleView() const;
    CArtTextView* FindTextView() const;

    CNewsgroupList m_subscriptions;
    CString m_strSavePath;
    CWnd* m_pActivePane;   // the pane that last took the focus
    CObList m_sessions;    // CNntpSession sharing the connection, not owned

private:
    BOOL m_bSubscriptionsLoaded;
};
