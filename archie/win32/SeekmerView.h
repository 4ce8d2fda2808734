// CSeekmerView: the archie program's one window content, the search form (template 13001)
// with the results list in its lower part. It fills itself from the history, reads a
// query out of the form with its checks, keeps the two combos' histories in step, shows
// results, lists directories and switches between the form and the zoomed results.
// CSeekmerDoc holds nothing; the template needs one.
#pragma once
#include "archie/ArchieQuery.h"
#include "platform/classlib/win32/ClassLib.h"
#include "ResultsListBox.h"

class CSeekmerDoc : public CDocument {
    DECLARE_DYNCREATE(CSeekmerDoc)
public:
    BOOL OnNewDocument() override;
};

class CSeekmerView : public CFormView {
    DECLARE_DYNCREATE(CSeekmerView)
public:
    CSeekmerView();

    void OnInitialUpdate() override;
    // Null: a default query's fields. The search combo is not touched.
    void QueryToForm(const CArchieQuery* query);
    // A new query from the form, or null after the check's message.
    CArchieQuery* FormToQuery();
    void ZoomIn();
    void ZoomOut();

    // The search combo's entries: text the search string, data the query.
    void InsertQueryItem(CArchieQuery* query, int index);
    // An entry of the same text (any case) goes, the query comes first and is selected.
    void PromoteQuery(CArchieQuery* query);
    void PromoteString(int comboId, const CString& text);
    void FillQueryCombo(const CQueryHistoryList& queries);
    void FillStringCombo(int comboId, const CStringList& strings);

    void ShowResults(const CArchieQuery& query);
    // The number of entries the listing attached.
    int ExpandDirectory(int index);
    void ActivateResult();
    void EnableEnter(BOOL enable);

    void OnQuerySelected();
    void OnEnterKey();
    void OnResultsDblClk();
    int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);

    CResultsListBox m_results;
    CRect m_normalRect;
    CRect m_zoomedRect;

protected:
    DECLARE_MESSAGE_MAP()
};
