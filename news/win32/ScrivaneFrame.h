// CScrivaneFrame: the news reader's main window on the suite's SDI frame. It lays the
// three panes out in two static splitters, carries the program's commands and their
// enable rules, shows the connection state once a second, remembers its layout, waits
// for a blocking lookup before it closes, and owns the post and group-list sessions.
// It is the shell through which posting and subscribing reach the panes.
#pragma once
#include "NewsShell.h"
#include "news/FrameCommands.h"
#include "NntpGroupListSession.h"
#include "NntpPostSession.h"
#include "NntpSession.h"
#include "platform/classlib/win32/ClassLib.h"
#include "SessionOwner.h"
#include "suite/framework/win32/MainFrames.h"

class CArticleView;
class CArtTextView;
class CGroupView;
class CPelmoDoc;

class CScrivaneFrame : public CSDIFrame, public CClosePending, public CSessionOwner, public CNewsShell {
    DECLARE_DYNCREATE(CScrivaneFrame)
public:
    CScrivaneFrame();
    ~CScrivaneFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnSetFocus(CWnd* pOldWnd);
    void SetMessageText(LPCSTR text) override;
    void SetStatusPane(LPCSTR text);
    void GetSessions(CObList& sessions) const override;

    BOOL IsClosePending() const override { return m_bClosePending; }
    void ClearClosePending() override { m_bClosePending = FALSE; }
    void PostClose() override { PostMessage(WM_CLOSE); }

    // The shell the post and subscribe commands work through.
    CPelmoDoc* GetNewsDocument() override;
    void SetStatusText(const char* text) override { SetMessageText(text); }
    BOOL IsPostSessionBusy() override { return m_postSession.IsBusy(); }
    void StartPosting(const char* fileName) override;
    int GetSelectedGroupNames(CString& names) override;
    void GetServerGroupNames(CStringArray& names) override;
    BOOL RemoveSubscription(const char* name, BOOL download) override;
    void AddGroupRow(CNewsgroup* group) override;
    CNntpGroupCheckSession* GetGroupCheckSession() override;
    CWnd* GetGroupReportWindow() override;

    void SendDeferredPosts(const CStringList& files);
    // A new LOGFONT (the caller deletes it) from [Settings] name + "Font"; a missing or
    // empty value gives ten points of "MS Sans Serif" at the window's resolution, written
    // back.
    static LOGFONTA* ReadFontSetting(CWnd* window, const char* name);
    static void WriteFontSetting(const char* name, const LOGFONTA& font);
    CGroupView* GetGroupView();
    CArticleView* GetArticleView();
    CArtTextView* GetTextView();
    // What the panes and the document hold now, as the enable rules read it.
    FrameState GetFrameState();

    // Commands. Those that open the option dialogs (download, subscribe by name,
    // unblocking, posting options, signature, deferred posts) come with those dialogs.
    void OnNewServer();
    void OnReconnect();
    void OnAppendTo();
    void OnArticleFont();
    void OnDownloadNow();
    void OnSubscribe();
    void OnSubscribeByName();
    void OnUnblockAuthor();
    void OnUnblockSubject();
    void OnPostingOptions();
    void OnDeleteDeferredPosts();
    void OnSignatureFile();
    void OnDownload();
    void OnDeleteSubscriptions();
    void OnRetrieveGroupList();
    void OnMarkAllRead();
    void OnMarkRead();
    void OnMarkUnread();
    void OnBlockAuthor();
    void OnBlockSubject();
    void OnPrevious();
    void OnNext();
    void OnRetrieveViewedArticles();
    void OnStatusLine();
    void OnToolBar();
    void OnSortByNumber();
    void OnSortByAuthor();
    void OnSortBySubject();
    void OnFullHeaders();
    void OnRot13();
    void OnNewPost();
    void OnFollowUp();
    void OnTopicSearch();
    void OnGettingStarted();
    void OnHowToUseHelp();
    void OnUpdateCommand(CCmdUI* pCmdUI);
    LRESULT OnGroupListDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnGroupListProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnPostDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnDumpState(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    void ShowMessageText();

    CSplitterWnd m_outer;
    CSplitterWnd m_inner;
    CFont m_statusFont;
    BOOL m_bClosePending;
    CNntpPostSession m_postSession;
    CNntpGroupListSession m_groupListSession;
    int m_nColumns;   // the layout made: 1 side by side, else stacked
    CString m_strMessage;    // the status text last set
    BOOL m_bMessagePosted;   // its showing is on its way

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Sort(int key);
    void ReloadOpenGroup();
    void ShowBar(CControlBar* bar, BOOL show);
};
