// The multiple-document frames: CMDIFrameWnd holds the MDI client (with the Window menu)
// and routes commands through the active child first; CMDIChildWnd is a document's
// window inside it, which shows its template's menu while active.
#pragma once
#include <windows.h>

#include "CFrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // The MDI client; its Window menu is the popup of pWindowMenu's menu that holds the
    // window commands (57648-57652), or none.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;   // DefFrameProc
    BOOL PreTranslateMessage(MSG* pMsg) override;   // the child's keys, MDI keys, its own
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    CDocument* GetActiveDocument() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    // The menu bar and Window menu while a child of a template is (or none is) active.
    void SetMenuFor(HMENU hMenu);

    BOOL OnMDIWindowCmd(UINT nID);
    void OnWindowCascade() { OnMDIWindowCmd(ID_WINDOW_CASCADE); }
    void OnWindowTile() { OnMDIWindowCmd(ID_WINDOW_TILE_HORZ); }
    void OnWindowArrange() { OnMDIWindowCmd(ID_WINDOW_ARRANGE); }
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

    HWND m_hWndMDIClient;
    HMENU m_hMenuWindowDefault;   // the Window menu of the frame's own menu

protected:
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    // A child of the main MDI frame (or pParentWnd); the template's menu from the context.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;   // DefMDIChildProc
    BOOL DestroyWindow() override;   // through the MDI client
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    CMDIFrameWnd* GetMDIFrame() const;

    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();

    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    HMENU m_hMenuShared;   // the template's menu, or NULL
    CMDIFrameWnd* m_pMDIFrame;

protected:
    DECLARE_MESSAGE_MAP()
};
