// CPreviewView: a print preview. It stands over its frame's pane (hidden meanwhile) with
// the buttons Print, Next Page, Prev Page and Close and shows one page, drawn by the
// view's OnPrint through a preview DC onto a sheet that fits the window. Close or Esc
// ends it through the view's OnEndPrintPreview.
#pragma once
#include <windows.h>

#include "CDC.h"
#include "CPrintInfo.h"
#include "CWnd.h"

class CFrameWnd;
class CView;

class CPreviewView : public CWnd {
    DECLARE_DYNAMIC(CPreviewView)
public:
    // Takes the job (and its printer DC) for the preview's life.
    CPreviewView(CView* pView, CPrintInfo* pInfo, HDC printer);
    ~CPreviewView() override;   // the job and its DC go

    // Over the frame's pane; FALSE when the window cannot be made (this object is then
    // the caller's to delete).
    BOOL Create(CFrameWnd* pFrame);
    // Ends the preview through the view (OnEndPrintPreview).
    void Close();
    // The view's OnEndPrintPreview calls this last: the window goes, the pane comes back.
    void Finish();

    CView* GetPrintView() const { return m_pView; }
    CPrintInfo* GetPrintInfo() const { return m_pInfo; }
    CDC* GetPrinterDC() { return &m_printer; }
    UINT GetCurrentPage() const { return m_pInfo->m_nCurPage; }
    void GoToPage(UINT page);   // within the job's range
    // Where the sheet lies in the client area.
    CRect PageRect() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;   // Esc, Page Up and Page Down
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;   // delete this

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);

    static const int kBarHeight = 30;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CView* m_pView;
    CPrintInfo* m_pInfo;
    CDC m_printer;
    CFrameWnd* m_pFrame;
    HWND m_hPane;     // the pane it hides
    HFONT m_hFont;    // the buttons'
    HWND m_buttons[4];
    void UpdateButtons();
};

// The print preview of a frame, or null.
CPreviewView* AfxGetPreview(CFrameWnd* pFrame);
// A view that goes ends its print preview first.
void AfxEndPreviewOf(CView* pView);
