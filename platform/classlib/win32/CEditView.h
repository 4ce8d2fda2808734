// CEditView: a view that is a multi-line edit control filling it (the child with id 1).
// Printing prints the control's lines in the view's font scaled to the printer, as many
// to a page as the page's height holds.
#pragma once
#include <windows.h>

#include "Controls.h"
#include "CView.h"

class CEditView : public CView {
    DECLARE_DYNCREATE(CEditView)
public:
    CEditView();
    ~CEditView() override;   // deletes the printer font

    static const UINT kEditId = 1;

    CEdit& GetEditCtrl() { return m_edit; }
    // The edit control's font (kept by the caller), and so the printed lines'.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    void OnDraw(CDC*) override {}   // the control paints itself
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;   // DoPreparePrinting
    // The printer font, the lines per page and the page count.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);

protected:
    CEdit m_edit;
    HFONT m_hPrinterFont;
    int m_nLineHeight;     // in printer units
    int m_nLinesPerPage;
    DECLARE_MESSAGE_MAP()
};
