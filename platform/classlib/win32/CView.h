// CView: a window that shows a document inside a frame. Commands reach the active view
// first, then its document; a view is deleted with its window.
#pragma once
#include <windows.h>

#include "CWnd.h"

class CDC;
class CDocument;
class CFrameWnd;
class CPreviewView;
struct CCreateContext;
struct CPrintInfo;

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
    // Before drawing; pInfo is the job's when printing or previewing, else null.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    // Printing. OnPreparePrinting calls DoPreparePrinting (FALSE ends the job before it
    // starts); OnBeginPrinting has the printer's DC once; then, per page, OnPrepareDC and
    // OnPrint between StartPage and EndPage; OnEndPrinting at the end. A print preview
    // runs the same with a preview DC and ends in OnEndPrintPreview.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);   // FALSE
    // The printer: without one set up, FALSE and the library's message. Printing asks
    // with the print dialog (for its DC); a preview takes the default printer's.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);   // OnDraw
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // OnEndPrinting, then the preview window goes and the frame shows its pane again.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);
    // Handlers a view maps to 57607 and 57608.
    void OnFilePrint();
    void OnFilePrintPreview();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Its own map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;   // delete this

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnSetFocus(CWnd* pOldWnd);
    void OnDestroy();   // no longer the frame's active view; its print preview ends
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
