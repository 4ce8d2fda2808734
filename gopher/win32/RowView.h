// CRowView: the list view of menu, bookmark and history windows: one row per item, its
// type icon and display text, a selection bar, scrolling, keys and mouse, find, copy to
// the clipboard, printing and print preview. The three views below only say where the
// rows come from.
#pragma once
#include "GopherItem.h"
#include "RowGeometry.h"
#include "platform/classlib/win32/ClassLib.h"

class CRowView : public CView {
    DECLARE_DYNAMIC(CRowView)
public:
    CRowView();
    ~CRowView() override;

    // Makes the row the selection, scrolls it into view and repaints both bars.
    virtual void SelectRow(int row);
    virtual int GetRowCount() const = 0;
    virtual int GetItemCount() const = 0;
    virtual CGopherItem* GetRowItem(int row) const = 0;
    // A menu view says "...Please wait" when it first shows.
    virtual BOOL IsMenuView() const { return FALSE; }

    static int GetMaxRows() { return kMaxRows; }
    // Clamped to 0..32766, without drawing.
    void SetSelection(int row);
    int GetSelection() const { return m_selection; }
    int GetTopRow() const { return m_topRow; }
    int GetRowHeight() const { return m_rowHeight; }
    const RowPages& GetPages() const { return m_pages; }
    // The status line of the view's child frame, painted at once.
    void ShowStatusText(const CString& text);

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    void OnSetBookmark();
    void OnItemDetails();
    void OnDifferentType();
    void OnEditCopy();
    void OnEditFind();
    void OnUpdateHasRows(CCmdUI* pCmdUI);

    // The search of the find dialog: the next row holding the text, or a beep.
    void Search(const CString& text, BOOL down, BOOL matchCase);

protected:
    DECLARE_MESSAGE_MAP()

    int m_rowWidth;
    int m_rowHeight;
    int m_prevSelection;
    int m_cachedRowCount;
    RowPages m_pages;
    int m_selection;
    CBitmap m_icons;
    CFindReplaceDialog* m_pFindDlg;
    CString m_findText;
    CString m_replaceText;
    BOOL m_searchDown;
    BOOL m_matchCase;
    int m_hPos;
    int m_topRow;
    BOOL m_updating;
    CFont* m_pPrinterFont;
    int m_aveCharWidth;
    RowScrollRanges m_ranges;
    bool m_hBarShown;
    bool m_vBarShown;

    void UpdateMetrics();
    void UpdateScrollSizes();
    void SetBar(int bar, int max, int pos);
    void ScrollTo(int top, int hPos);
    int RowAt(CPoint point) const;
    void InvalidateRow(int row);
    void OpenRow(int row);
    // Screen units onto the printer's.
    void MapToPrinter(CDC* pDC);
};

class CDirView : public CRowView {
    DECLARE_DYNCREATE(CDirView)
public:
    int GetRowCount() const override;
    int GetItemCount() const override;
    CGopherItem* GetRowItem(int row) const override;
    BOOL IsMenuView() const override { return TRUE; }
};

class CBookView : public CRowView {
    DECLARE_DYNCREATE(CBookView)
public:
    int GetRowCount() const override;
    int GetItemCount() const override;
    CGopherItem* GetRowItem(int row) const override;
    void OnDeleteBookmark();
    void OnUpdateDeleteBookmark(CCmdUI* pCmdUI);
    void OnUpdateSetBookmark(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
};

class CHistoryView : public CRowView {
    DECLARE_DYNCREATE(CHistoryView)
public:
    int GetRowCount() const override;
    int GetItemCount() const override;
    CGopherItem* GetRowItem(int row) const override;
};
