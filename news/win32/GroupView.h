// CGroupView: the group pane. This first version lists the subscribed groups, loaded from
// the subscription file when the pane is first shown.
#pragma once
#include "platform/classlib/win32/ClassLib.h"
#include "SessionOwner.h"

class CPelmoDoc;

class CGroupView : public CFormView, public CSessionOwner {
    DECLARE_DYNCREATE(CGroupView)
public:
    CGroupView();
    void OnInitialUpdate() override;
    CPelmoDoc* GetDocument() const;
    void GetSessions(CObList& sessions) const override { (void)sessions; }
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
