// Control bars along a frame's edges: CControlBar (alignment, visibility, the idle
// update of its controls through CCmdUI), CStatusBar on the system's status-bar control,
// and CDialogBar, a child dialog of its template's size. Their controls' commands go to
// the frame as menu commands do.
#pragma once
#include <windows.h>

#include <vector>

#include "CWnd.h"
#include "StandardIds.h"

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;   // leaves its frame's list

    // Its size along its edge: the height of a top or bottom bar, the width of a side bar.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Enables, checks and names its controls through pTarget's routing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    DWORD m_dwStyle;         // CBRS_ bits
    CFrameWnd* m_pDockSite;  // the frame that lays it out

protected:
    void JoinFrame(CWnd* pParentWnd);
    DECLARE_MESSAGE_MAP()
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id: 0 an empty pane, otherwise the id's string (CAP, NUM and SCRL
    // show at idle while their key is on).
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    // FALSE for an index out of range.
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneText(int nIndex, CString& rString) const;
    CString GetPaneText(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);   // the window's text is pane 0
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

protected:
    struct Pane {
        UINT nID;
        UINT nStyle;
        int cxWidth;
        CString text;
    };
    std::vector<Pane> m_panes;
    void UpdateParts();   // the control's parts from the widths and stretch panes
    void ShowPaneText(int nIndex);
    int TextWidth(LPCSTR text) const;
    DECLARE_MESSAGE_MAP()
};

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    // A child dialog of the template's size, placed by the alignment in nStyle; shown
    // when nStyle has WS_VISIBLE. FALSE when the template is missing.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    CSize m_sizeDefault;   // the template's size in pixels
};
