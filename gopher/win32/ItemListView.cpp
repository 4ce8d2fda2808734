// The list view of items.
#include "ItemListView.h"

#include "DelvaneApp.h"
#include "DelvaneDoc.h"
#include "DelvaneIds.h"
#include "ListDocuments.h"

// Shows the items of the document behind it in a child list box that fills the window. ItemCount
// and ItemAt hide which kind of document that is, and OnUpdate copies their display texts into the
// list. Row numbers in the list equal item indexes in the document, and OnOpenChosen relies on
// that to turn the selected row back into an item. Double clicks come through the message map,
// Enter through PreTranslateMessage.
IMPLEMENT_DYNCREATE(CItemListView, CView)

BEGIN_MESSAGE_MAP(CItemListView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_LBN_DBLCLK(IDC_ITEM_LIST, OnOpenChosen)
END_MESSAGE_MAP()

int CItemListView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // There is no LBS_SORT, so added rows stay in document order; LBS_NOTIFY is what makes the
    // list report double clicks.
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 0, 0), this,
                       IDC_ITEM_LIST))
        return -1;
    return 0;
}

void CItemListView::OnSize(UINT, int cx, int cy)
{
    // The size message can arrive while the list has no window.
    if (m_list.m_hWnd)
        m_list.MoveWindow(0, 0, cx, cy);
}

void CItemListView::OnSetFocus(CWnd*)
{
    if (m_list.m_hWnd)
        m_list.SetFocus();
}

int CItemListView::ItemCount() const
{
    CDocument* doc = GetDocument();
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CDelvaneDoc)))
        return static_cast<CDelvaneDoc*>(doc)->GetItemCount();
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CGopherListDoc)))
        return static_cast<CGopherListDoc*>(doc)->GetCount();
    return 0;
}

CGopherItem* CItemListView::ItemAt(int index) const
{
    CDocument* doc = GetDocument();
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CDelvaneDoc)))
        return static_cast<CDelvaneDoc*>(doc)->GetItem(index);
    if (doc && doc->IsKindOf(RUNTIME_CLASS(CGopherListDoc)))
        return static_cast<CGopherListDoc*>(doc)->GetItem(index);
    return nullptr;
}

void CItemListView::OnInitialUpdate()
{
    // Emptied first, so that the fill starts again at row 0 even for a menu, where OnUpdate
    // otherwise just appends.
    m_list.ResetContent();
    CView::OnInitialUpdate();
}

void CItemListView::OnUpdate(CView*, LPARAM, CObject*)
{
    if (!m_list.m_hWnd)
        return;
    if (CDelvaneApp* app = GetDelvaneApp())
        if (app->GetDirectoryFont().m_hObject)
            m_list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(app->GetDirectoryFont().m_hObject), TRUE);
    // A menu's rows come in order and stay while it arrives: only the new ones are
    // added. The bookmark and history lists change anywhere.
    int count = ItemCount();
    CDocument* doc = GetDocument();
    if (!(doc && doc->IsKindOf(RUNTIME_CLASS(CDelvaneDoc))) || m_list.GetCount() > count)
        m_list.ResetContent();
    // With 5 rows listed and 8 items in a menu, rows 5 to 7 are added; a bookmark list was emptied
    // above and gets 0 to 7.
    for (int i = m_list.GetCount(); i < count; i++) {
        CGopherItem* item = ItemAt(i);
        // A missing item still takes an empty row, or later rows would no longer match their
        // indexes.
        m_list.AddString(item ? static_cast<const char*>(item->GetDisplay()) : "");
    }
}

BOOL CItemListView::PreTranslateMessage(MSG* pMsg)
{
    // A list box does not tell its parent about Enter, so the key is caught before it is
    // dispatched.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_list.m_hWnd) {
        OnOpenChosen();
        return TRUE;
    }
    return CView::PreTranslateMessage(pMsg);
}

void CItemListView::OnOpenChosen()
{
    // GetCurSel gives -1 when no row is selected.
    int row = m_list.GetCurSel();
    if (CGopherItem* item = row >= 0 ? ItemAt(row) : nullptr) {
        // Preparing lets messages through (boxes, a lookup): the window and its item
        // may go meanwhile.
        CGopherItem chosen(*item);
        chosen.PrepareRequest();
    }
}
