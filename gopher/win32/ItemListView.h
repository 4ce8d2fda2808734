// CItemListView: the view of menu, bookmark and history windows for now: a list box of
// the items' display texts in the directory font. Enter or a double click prepares the
// request of the chosen item.
#pragma once
#include "GopherItem.h"
#include "platform/classlib/win32/ClassLib.h"

class CItemListView : public CView {
    DECLARE_DYNCREATE(CItemListView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    // Refills the list from the document (a hint is the item count so far: only new rows).
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnOpenChosen();

    // The document's item at that row, or null.
    CGopherItem* ItemAt(int index) const;
    int ItemCount() const;

    CListBox m_list;

protected:
    DECLARE_MESSAGE_MAP()
};
