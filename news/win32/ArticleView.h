// CArticleView: the article pane. An owner-drawn list of the open group's articles
// (icon, number and lines, subject, author) in the document's sort order, filled from the
// group's records, its download files or the article-list session; blocked articles
// stay out. It opens an article in the text pane and marks articles read or unread.
// CArticleListBox is its list.
#pragma once
#include <vector>

#include "NntpArticleListSession.h"
#include "platform/classlib/win32/ClassLib.h"
#include "SessionOwner.h"

class CArticleView;
class CArtTextView;
class CGroupView;
class CPelmoDoc;

class CArticleListBox : public CListBox {
    DECLARE_DYNAMIC(CArticleListBox)
public:
    CArticleListBox();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    int GetOpenIndex();
    int SetOpenIndex(int index);
    BOOL SetArticleRead(int index, BOOL read);
    // -1 for a blocked article (marked read, not listed).
    int AddArticle(CArticleInfo* article);
    CArticleInfo* ArticleAt(int index) const;
    void RepaintRow(int index);

    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    UINT OnGetDlgCode();
    LRESULT OnArticleLoaded(WPARAM wParam, LPARAM lParam);
    LRESULT OnListRetrieved(WPARAM wParam, LPARAM lParam);

    int m_nLastIndex;
    int m_nCharWidth;
    int m_nCharHeight;
    CArticleView* m_pOwnerView;
    CBitmap m_strip;

private:
    // The row SetOpenIndex opened, while it is listed: the frame asks for the open row at
    // every idle moment, and a walk of every row costs a message a row.
    CArticleInfo* m_pOpen;

protected:
    DECLARE_MESSAGE_MAP()
};

class CArticleView : public CFormView, public CSessionOwner {
    DECLARE_DYNCREATE(CArticleView)
public:
    CArticleView();

    CPelmoDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void GetSessions(CObList& sessions) const override;

    BOOL Refresh(CNewsgroup* group);
    BOOL MarkSelected(BOOL read);
    BOOL IsOpenFirst();
    BOOL IsOpenLast();
    long OpenPrevious();
    long OpenNext();
    int GetSelectedSubjects(CStringArray& out);
    int GetSelectedAuthors(CStringArray& out);
    void LoadLocalArticles(CNewsgroup* group);
    // The list emptied (its group went).
    void Empty();
    void RepaintList();
    BOOL IsLoading() const { return m_session.IsBusy(); }
    int GetColumnCount() const { return 3; }
    int GetColumnKind(int column) const;
    int GetColumnWidth(int column) const;
    CString GetColumnTitle(int column) const;
    CGroupView* FindGroupView() const;
    CArtTextView* FindTextView() const;

    void OnSize(UINT nType, int cx, int cy);
    void OnOpenArticle();
    int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    void OnSetFocus(CWnd* pOldWnd);
    void OnPaint();
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);

    CNntpArticleListSession m_session;
    CArticleListBox m_list;
    int m_nItemHeight;
    int m_nCharWidth;
    CFont m_font;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Layout();
    int GetSelectedRows(std::vector<int>& rows);
};
