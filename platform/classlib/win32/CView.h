// CView: a window that shows a document inside a frame. Commands reach the active view
// first, then its document; a view is deleted with its window.
#pragma once
#include <windows.h>

#include "CWnd.h"

class CDocument;
class CFrameWnd;
struct CCreateContext;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;   // leaves its document

    CDocument* GetDocument() const { return m_pDocument; }

    // pContext's document takes the view; the view gets the frame's focus and clicks.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;

    virtual void OnInitialUpdate();   // OnUpdate(NULL, 0, NULL)
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);   // repaints
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Its own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;   // delete this

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();   // no longer the frame's active view
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

    CDocument* m_pDocument;

protected:
    CCreateContext* m_pPendingContext;   // during Create: the document to join
    DECLARE_MESSAGE_MAP()
};

// A view of a document that the view does not draw itself (its children do): OnDraw is empty.
class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    void OnDraw(CDC*) override {}
};
