// CMainFrame: the archie program's fixed-size main window: the suite's SDI frame with a
// bar of four icon buttons that are never greyed (busy commands refuse work themselves)
// and a status bar with the key indicators. Its close saves the settings once, cancels
// what runs and waits for it to return.
#pragma once
#include "suite/framework/win32/MainFrames.h"

class CSeekmerButtonBar : public CButtonBar {
    DECLARE_DYNCREATE(CSeekmerButtonBar)
public:
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class CMainFrame : public CSDIFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The title set at start stays.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnEndSession(BOOL bEnding);
    void OnToolBar();
    void OnStatusBar();
    void OnUpdateToolBar(CCmdUI* pCmdUI);
    void OnUpdateStatusBar(CCmdUI* pCmdUI);

    BOOL CreateButtonBar();
    // The third button: the transfer type's icon, the caption "FTP Mode".
    void SetModeButton(int transferType);
    // The fourth button: "Zoom Out" with its icon when zoomed, else "Zoom In".
    void SetZoomButton(int zoomed);
    void CancelAll();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ToggleBar(CControlBar* bar);
    CIconButton* Button(int n) const;
};
