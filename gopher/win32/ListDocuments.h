// The documents behind the bookmark and history windows: each shows one of the
// application's item lists, which it does not own.
#pragma once
#include "GopherItem.h"
#include "platform/classlib/win32/ClassLib.h"

class CGopherListDoc : public CDocument {
    DECLARE_DYNAMIC(CGopherListDoc)
public:
    CGopherListDoc() : m_pList(nullptr) {}
    ~CGopherListDoc() override;   // the application forgets it

    void SetList(CObList* list) { m_pList = list; }
    CGopherItem* GetItem(int index) const;   // null outside the list
    int GetCount() const { return m_pList ? m_pList->GetCount() : 0; }

protected:
    CObList* m_pList;
};

class CDvBookmarkDoc : public CGopherListDoc {
    DECLARE_DYNCREATE(CDvBookmarkDoc)
};

class CDvHistoryDoc : public CGopherListDoc {
    DECLARE_DYNCREATE(CDvHistoryDoc)
public:
    // The history lives only for the run: it goes with its document.
    void OnCloseDocument() override;
};
