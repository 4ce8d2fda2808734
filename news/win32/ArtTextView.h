// CArtTextView: the article text pane. A framed strip with the From, Subject and Date of
// the article and a read-only edit with its text (the header lines hidden unless full
// headers are on, rot 13 on request, cut at the size limit), loaded from the article's
// download file or through the article session; Next and Previous move along the
// article list. CArticleEdit is its edit, which passes the focus on with Tab and F6.
#pragma once
#include "NntpArticleSession.h"
#include "platform/classlib/win32/ClassLib.h"
#include "SessionOwner.h"

class CArticleView;
class CGroupView;
class CPelmoDoc;
class CArtTextView;

class CArticleEdit : public CEdit {
public:
    CArtTextView* m_pOwnerView = nullptr;
    UINT OnGetDlgCode();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

protected:
    DECLARE_MESSAGE_MAP()
};

class CArtTextView : public CFormView, public CSessionOwner {
    DECLARE_DYNCREATE(CArtTextView)
public:
    CArtTextView();

    CPelmoDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void GetSessions(CObList& sessions) const override;

    void LoadArticle(CNewsgroup* group, long number);
    BOOL ShowArticle(const char* fileName);
    BOOL Redisplay();
    void Clear();
    BOOL GetArticleFileName(CString& out) const;
    void SetArticleFont(const LOGFONTA& font);
    void CopyText(BOOL whole);
    CArticleEdit* GetTextEdit() { return &m_edit; }
    void Next();
    void Previous();
    CArticleView* FindArticleView() const;
    CGroupView* FindGroupView() const;

    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnPaint();
    void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    LRESULT OnArticleLoaded(WPARAM wParam, LPARAM lParam);

    CNewsgroup* m_pGroup;
    CArticleInfo* m_pArticle;
    long m_nNumber;
    CFont m_font;
    CString m_strLoadedFile;
    CArticleEdit m_edit;
    CNntpArticleSession m_session;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The record whose request the session took: its file is the one that arrives.
    CArticleInfo* m_pRequested;
    void ShowFields(const CArticleInfo* article);
};
