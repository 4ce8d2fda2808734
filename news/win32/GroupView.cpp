// The group pane's list of subscribed groups.
#include "GroupView.h"

#include "PelmoDoc.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CGroupView, CFormView)
BEGIN_MESSAGE_MAP(CGroupView, CFormView)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CGroupView::CGroupView() : CFormView(IDD_GROUP_VIEW) {}

CPelmoDoc* CGroupView::GetDocument() const { return static_cast<CPelmoDoc*>(m_pDocument); }

void CGroupView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    CPelmoDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->m_subscriptions.RemoveAll();
    doc->LoadSubscriptions(doc->m_strSubscriptionFile, doc->m_subscriptions);
    CListBox* list = static_cast<CListBox*>(GetDlgItem(IDC_GROUP_LIST));
    if (!list)
        return;
    list->ResetContent();
    POSITION pos = doc->m_subscriptions.m_groups.GetHeadPosition();
    while (pos)
        list->AddString(static_cast<CNewsgroup*>(doc->m_subscriptions.m_groups.GetNext(pos))->m_strName);
}

void CGroupView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (CWnd* list = GetDlgItem(IDC_GROUP_LIST))
        list->MoveWindow(0, 0, cx, cy);
}
