// CFrameWnd: a top-level (or MDI child) window with a menu, accelerators, control bars
// along its edges and a pane 0xE900 in what is left. It knows its active view, routes
// commands through view, document, itself and the application, shows menu prompts in
// its status bar, and carries the help commands a program may map.
#pragma once
#include <windows.h>

#include "CWnd.h"
#include "StandardIds.h"

class CControlBar;
class CDocument;
class CPreviewView;
class CView;
struct CCreateContext;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const RECT rectDefault;   // CW_USEDEFAULT place and size

    // Menu, accelerators and icon of the id; title from its string (first field). FALSE
    // when the menu is missing or the window cannot be made; nothing is then left.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Default: one view of the context's class, id 0xE900. FALSE fails the creation.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // Bars along their edges in the order they were made, hidden ones taking no space;
    // the pane 0xE900 gets the rest.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void GetClientForLayout(CRect& rect);   // the client area the bars share

    virtual CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Initial update to every view, an active view, shown (the first frame with the
    // application's show state), the title.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // Pane 0 of the status bar 0xE801 (or that window's text).
    virtual void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);   // the string up to its first "\n"
    CWnd* GetMessageBar();

    // A print preview stands over the pane while it runs.
    BOOL InPrintPreview() const { return m_pPreviewView != nullptr; }
    CPreviewView* m_pPreviewView;

    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);

    BOOL PreTranslateMessage(MSG* pMsg) override;   // accelerators, help mode
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;   // help mode takes menu commands
    // Active view (and its document), then this frame's map; not the application.
    virtual BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    void PostNcDestroy() override;   // delete this

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnClose();   // through the document: its frames and views go, then it does
    BOOL OnQueryEndSession();   // the main frame: every document with changes is asked about
    void OnEndSession(BOOL bEnding);   // the main frame: the documents close
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);   // wait and help cursors
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    // lParam a context: that help topic. 0: the highlighted menu item's, else not handled.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    // Bars 59392 and 59393 and their menu checks.
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnViewToolBar() { OnBarCheck(ID_VIEW_TOOLBAR); }
    void OnViewStatusBar() { OnBarCheck(ID_VIEW_STATUS_BAR); }
    // 57680/57681: the next or previous leaf pane of the splitters, wrapping.
    void OnNextPane() { ActivateNextPane(FALSE); }
    void OnPrevPane() { ActivateNextPane(TRUE); }
    void ActivateNextPane(BOOL bPrevious);

    // Help commands a frame may map: 57666 index, 57667 using help, 57669 F1,
    // 57670 Shift+F1 help mode, 57671 default help (the index).
    void OnHelpIndex();
    void OnHelpUsing();
    void OnHelp();
    void OnContextHelp();
    void OnDefaultHelp() { OnHelpIndex(); }
    BOOL m_bHelpMode;

    HACCEL m_hAccelTable;
    HMENU m_hMenuDefault;   // the frame's own menu
    UINT m_nIDHelp;         // the resource id it was loaded from
    CString m_strTitle;     // the application part of the title
    UINT m_nIDTracking;     // the menu item highlighted, 0 for none
    CPtrList m_listControlBars;   // its bars, in the order they were made

protected:
    CView* m_pViewActive;
    CString m_strSavedMessage;   // pane 0 before the menu opened
    BOOL m_bMenuTracking;
    void ExitHelpMode();
    DECLARE_MESSAGE_MAP()

private:
    friend class CView;   // a view leaving its frame stops being the active one
};

// The leaf panes under a frame's pane window, depth first, row by row.
void AfxCollectPanes(CWnd* pPane, CPtrList& panes);
