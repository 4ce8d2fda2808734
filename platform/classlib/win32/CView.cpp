// Views: joining the document, painting through OnDraw, updates, activation in the frame.
#include "CView.h"

#include "CDC.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "LiveObjects.h"
#include "CPreviewView.h"
#include "MessageMap.h"

// Ties a window to a document and to the frame that tracks the active view. Create holds the
// context while the window is made, and OnCreate uses it to join the document. Painting runs
// OnPrepareDC and then OnDraw on one DC, so a mapping set by the first holds for the second. Focus
// and mouse clicks make the view active in its frame, and OnDestroy takes that back before
// PostNcDestroy deletes the object.
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr), m_pPendingContext(nullptr) { AfxNoteLiveView(this, true); }

CView::~CView()
{
    AfxNoteLiveView(this, false);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WM_CREATE arrives inside CWnd::Create, so the context must be in place before that call for
    // OnCreate to find it.
    m_pPendingContext = pContext;
    BOOL ok = CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
    m_pPendingContext = nullptr;
    return ok;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (m_pPendingContext && m_pPendingContext->m_pCurrentDoc)
        m_pPendingContext->m_pCurrentDoc->AddView(this);
    return 0;
}

// Views must therefore come from new, and a pointer to one is dead once its window is destroyed.
void CView::PostNcDestroy() { delete this; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

// Focus already in the view or in one of its children stays where it is, so a child control keeps
// the caret.
void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (!bActivate || pActivateView != this || !m_hWnd)
        return;
    // The focus follows the active view only inside the active window: a frame shown
    // without activation must not take it from another program.
    CWnd* top = GetTopLevelParent();
    if (top && ::GetActiveWindow() == top->m_hWnd && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
        ::SetFocus(m_hWnd);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (CFrameWnd* frame = GetParentFrame())
        if (frame->m_pViewActive != this)
            frame->SetActiveView(this, FALSE);
}

void CView::OnDestroy()
{
    // The preview goes first, while the view and its window still exist, because it holds a
    // pointer to the view and ends through it.
    AfxEndPreviewOf(this);
    if (CFrameWnd* frame = GetParentFrame())
        if (frame->m_pViewActive == this)
            frame->m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

LRESULT CView::OnMouseActivate(WPARAM, LPARAM)
{
    LRESULT r = Default();
    // A refusal to activate is passed on without touching the frame's active view.
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT)
        return r;
    if (CFrameWnd* frame = GetParentFrame()) {
        if (frame->m_pViewActive != this)
            frame->SetActiveView(this);
    }
    return r;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}
