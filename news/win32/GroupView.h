// CGroupView: the group pane. An owner-drawn list of the subscribed groups (icon, unread
// count, name); it runs the program's start-up (server, subscriptions, deferred posts,
// download, group check), opens a group in the article pane and carries the commands
// that act on groups. CGroupListBox is its list.
#pragma once
#include "NntpDownloadSession.h"
#include "NntpGroupCheckSession.h"
#include "platform/classlib/win32/ClassLib.h"
#include "SessionOwner.h"

class CArticleView;
class CArtTextView;
class CGroupView;
class CNewsgroup;
class CPelmoDoc;

class CGroupListBox : public CListBox {
    DECLARE_DYNAMIC(CGroupListBox)
public:
    CGroupListBox();
    ~CGroupListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    int GetOpenIndex();
    // The row at index becomes the one open group; the previous open row or -1.
    int SetOpenIndex(int index);
    int AddGroup(CNewsgroup* group);
    // The row of that group repainted; its index or -1.
    int RefreshGroup(CNewsgroup* group);
    void DrawColumns(CDC* pDC, const CRect& rect, CNewsgroup* group);
    CNewsgroup* GroupAt(int index) const;

    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    UINT OnGetDlgCode();
    LRESULT OnGroupUpdate(WPARAM wParam, LPARAM lParam);

    int m_nLastIndex;
    CGroupView* m_pOwnerView;
    CBitmap m_strip;

protected:
    DECLARE_MESSAGE_MAP()
};

class CGroupView : public CFormView, public CSessionOwner {
    DECLARE_DYNCREATE(CGroupView)
public:
    CGroupView();
    ~CGroupView() override;

    CPelmoDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void GetSessions(CObList& sessions) const override;

    CNewsgroup* GetOpenGroup();
    BOOL AdjustOpenGroupUnread(BOOL decrement);
    BOOL DeleteSelectedSubscriptions();
    BOOL RemoveSubscription(const char* name, BOOL download);
    BOOL MarkSelectedGroupsRead();
    BOOL MarkGroupRead(CNewsgroup* group);
    void DownloadNow();
    int GetSelectedGroupNames(CString& names);
    // The names of the rows of online groups, in row order.
    void GetServerGroupNames(CStringArray& names);
    // The local groups' names in row order.
    void GetLocalGroupNames(CStringArray& names);
    int GetColumnCount() const { return 2; }
    int GetColumnKind(int column) const;
    int GetColumnWidth(int column) const;
    CString GetColumnTitle(int column) const;
    CArticleView* FindArticleView() const;
    CArtTextView* FindTextView() const;

    void OnSize(UINT nType, int cx, int cy);
    void OnOpenGroup();
    int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    void OnSetFocus(CWnd* pOldWnd);
    void OnPaint();
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    LRESULT OnStartup(WPARAM wParam, LPARAM lParam);
    LRESULT OnGroupsDone(WPARAM wParam, LPARAM lParam);

    CNntpGroupCheckSession m_checkSession;
    CNntpDownloadSession m_downloadSession;
    CGroupListBox m_list;
    int m_nItemHeight;
    int m_nCharWidth;
    CFont m_font;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    void StartCheck();
};
