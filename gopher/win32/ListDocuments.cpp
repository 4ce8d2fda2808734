// The bookmark and history documents.
#include "ListDocuments.h"

#include "DelvaneApp.h"

// Gives the bookmark and history views indexed access to an item list that SetList lends them, and
// tells the application when such a document goes.
IMPLEMENT_DYNAMIC(CGopherListDoc, CDocument)
IMPLEMENT_DYNCREATE(CDvBookmarkDoc, CGopherListDoc)
IMPLEMENT_DYNCREATE(CDvHistoryDoc, CGopherListDoc)

CGopherListDoc::~CGopherListDoc()
{
    if (CDelvaneApp* app = GetDelvaneApp())
        app->ForgetDocument(this);
}

CGopherItem* CGopherListDoc::GetItem(int index) const
{
    if (!m_pList || index < 0 || index >= m_pList->GetCount())
        return nullptr;
    return static_cast<CGopherItem*>(m_pList->GetAt(m_pList->FindIndex(index)));
}

void CDvHistoryDoc::OnCloseDocument()
{
    // Frees the items but keeps the borrowed list object, before the base call, which may delete
    // this document.
    if (m_pList)
        while (!m_pList->IsEmpty())
            delete static_cast<CGopherItem*>(m_pList->RemoveHead());
    CGopherListDoc::OnCloseDocument();
}
