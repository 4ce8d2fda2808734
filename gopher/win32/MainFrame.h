// CMainFrame: the gopher program's MDI main frame: the suite frame with a tool bar of
// seven icon buttons and a status bar of one pane. Its title stays the one set at start,
// whichever child is active.
#pragma once
#include "suite/framework/win32/MainFrames.h"

class CMainFrame : public CMDIFrame {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();

    // The title set at start stays.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual void ShowMessageText(LPCSTR text);

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnEndSession(BOOL bEnding);
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    void OnToolBar();
    void OnUpdateToolBar(CCmdUI* pCmdUI);
    void OnPreviousWindow();
    void OnNextWindow();
    void OnUpdateWindowStep(CCmdUI* pCmdUI);
    void OnHelpF1();
    // A print preview hides a shown tool bar and shows it again when it ends.
    void HideToolBarForPreview();
    void ShowToolBarAfterPreview();

    CButtonBar* m_pToolBar;     // the first button bar of the suite frame
    WORD m_wPreviewHidden;      // the tool bar is hidden for a print preview
    CStatusBar* m_pOwnStatusBar;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SaveToolBarState();
    void StepWindow(LPARAM behind);
};
