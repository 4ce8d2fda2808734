// The suite's main frames: CSDIFrame for single-document programs, CMDIFrame for
// multiple-document ones. Each owns a status bar and two button bars (the derived frame
// makes their windows), opens where the program last closed (the MDI frame maximized
// again), sends help requests to the application's index and keeps the 3-D controls in
// step with colour changes.
#pragma once
#include "ButtonBar.h"
#include "platform/classlib/win32/ClassLib.h"

// The bar objects both frames own: null until the frame's creation makes those a derived
// frame did not make first; deleted with the frame.
class CSuiteFrameBars {
public:
    CSuiteFrameBars() = default;
    CSuiteFrameBars(const CSuiteFrameBars&) = delete;
    CSuiteFrameBars& operator=(const CSuiteFrameBars&) = delete;
    virtual ~CSuiteFrameBars();

    CStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CButtonBar* GetButtonBar1() const { return m_pButtonBar1; }
    CButtonBar* GetButtonBar2() const { return m_pButtonBar2; }
    void MakeBars();

    CStatusBar* m_pStatusBar = nullptr;
    CButtonBar* m_pButtonBar1 = nullptr;
    CButtonBar* m_pButtonBar2 = nullptr;
};

class CSDIFrame : public CFrameWnd, public CSuiteFrameBars {
    DECLARE_DYNCREATE(CSDIFrame)
public:
    // The frame, then the saved place ("MainFrame"), and the bar objects still missing.
    int OnCreate(LPCREATESTRUCT lpcs);
    // Saves the normal place, then closes.
    void OnClose();
    // The application's help index; handled.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    void OnSysColorChange();

protected:
    DECLARE_MESSAGE_MAP()
};

class CMDIFrame : public CMDIFrameWnd, public CSuiteFrameBars {
    DECLARE_DYNAMIC(CMDIFrame)
public:
    // As the SDI frame, with the MDI first place; the application's start-up show state
    // then follows MainFrameState.
    int OnCreate(LPCREATESTRUCT lpcs);
    // Saves the normal place and MainFrameState, then closes.
    void OnClose();
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    void OnSysColorChange();

protected:
    DECLARE_MESSAGE_MAP()
};

// The bars of a CSDIFrame or a CMDIFrame, else null.
CSuiteFrameBars* SuiteFrameBars(CWnd* pWnd);
