// CSplitterWnd, static only: a fixed grid of panes with bars between them that the user
// drags. Rows and columns are laid out from the first, each at its ideal size; the last
// takes what is left; one below its minimum is shown at 0. A pane may be a splitter of
// its own, which then takes that pane's id.
#pragma once
#include <windows.h>

#include <vector>

#include "CWnd.h"
#include "StandardIds.h"

struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // A view of the class in the pane; its size becomes the row's and column's ideal size.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    // Negative values count as 0. The getters give what the last layout made.
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;

    CWnd* GetPane(int row, int col) const;   // NULL out of range
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    virtual void RecalcLayout();

    void OnSize(UINT nType, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    LRESULT OnCancelModeMessage(WPARAM, LPARAM);

    int m_cxSplitterGap;   // the bar between two panes

protected:
    struct Info {
        int nIdeal = 0;
        int nMin = 0;
        int nCur = 0;
    };
    std::vector<Info> m_rows;
    std::vector<Info> m_cols;
    // Dragging: the bar after row (or column) m_nTrack, grabbed m_nGrab pixels into it.
    BOOL m_bTracking;
    BOOL m_bTrackRow;
    int m_nTrack;
    int m_nGrab;
    // The bar under a point: TRUE with the row or column before it.
    BOOL HitBar(CPoint point, BOOL& bRow, int& index) const;
    static void Layout(std::vector<Info>& infos, int total, int gap);
    int Start(const std::vector<Info>& infos, int index) const;
    DECLARE_MESSAGE_MAP()
};
