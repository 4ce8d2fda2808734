// A view's printing and print preview: the job's information, the printer the view
// prints on, the page loop and the preview's start and end.
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CPreviewView.h"
#include "CPrintInfo.h"
#include "CView.h"
#include "CWinApp.h"
#include "platform/printerdc/win32/PrinterDC.h"
#include "Report.h"

// Runs a view's print job from the printer's choice to the last page, or hands the same job to a
// preview window. OnPreparePrinting must leave a printer DC in the job's dialog, which
// DoPreparePrinting does. OnFilePrint then moves that DC into a local CDC and loops over the pages
// before it returns. OnFilePrintPreview instead gives the job and DC to a CPreviewView that lives
// on after the call. On both paths, once OnBeginPrinting has run, OnEndPrinting follows, also when
// the job or window cannot start.
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_HIDEPRINTTOFILE)),
      m_bPreview(FALSE), m_bContinuePrinting(TRUE), m_nCurPage(1), m_lpUserData(nullptr)
{
    m_pPD->m_pd.nMinPage = 1;
    m_pPD->m_pd.nMaxPage = 0xFFFF;
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    // Only a DC nobody took is still here; the print and preview paths set hDC to null when they
    // take it, or it would be deleted twice.
    if (m_pPD->m_pd.hDC)
        PrinterDC_Delete(m_pPD->m_pd.hDC);
    m_pPD->m_pd.hDC = nullptr;
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const
{
    return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : m_pPD->m_pd.nMinPage;
}

// The limit holds for a chosen range too: pages 2 to 10 with a maximum of 3 end at 3.
UINT CPrintInfo::GetToPage() const
{
    UINT to = (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : m_pPD->m_pd.nMaxPage;
    return to < GetMaxPage() ? to : GetMaxPage();
}

BOOL CView::OnPreparePrinting(CPrintInfo*) { return FALSE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* app = AfxGetApp();
    CPrintDialog* dlg = pInfo->m_pPD;
    if (!app || !app->GetPrinterDeviceDefaults(&dlg->m_pd)) {
        dlg->ReleaseBlocks();
        AfxMessageBox(AFX_IDP_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    BOOL ok = TRUE;
    if (pInfo->m_bPreview) {
        // No dialog: the default printer's measures.
        dlg->m_pd.hDC = dlg->CreatePrinterDC();
    } else {
        dlg->m_pd.Flags |= PD_RETURNDC;
        dlg->m_pParentWnd = AfxGetMainWnd();
        ok = dlg->DoModal() == IDOK;
        // The dialog may have replaced the blocks: the application keeps what it leaves.
        app->m_hDevMode = dlg->m_pd.hDevMode;
        app->m_hDevNames = dlg->m_pd.hDevNames;
    }
    dlg->ReleaseBlocks();
    if (!ok)
        return FALSE;   // cancelled: nothing to say
    if (!dlg->m_pd.hDC) {
        AfxMessageBox(AFX_IDP_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

namespace {

// While a page spools, the windows still paint; the main window takes no input meanwhile.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has removed the WM_QUIT, so it is posted again for the main loop to see;
        // FALSE cancels the job.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return FALSE;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

}  // namespace

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);   // the job's now: deleted with dc
    info.m_pPD->m_pd.hDC = nullptr;
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);

    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFOA docInfo = {};
    docInfo.cbSize = sizeof docInfo;
    docInfo.lpszDocName = title;
    CWnd* main = AfxGetMainWnd();
    // Remembers whether the window was enabled, so that one disabled beforehand stays disabled
    // after the job.
    BOOL enabled = main && main->m_hWnd && main->IsWindowEnabled();
    if (enabled)
        main->EnableWindow(FALSE);
    dc.SetAbortProc(PrintAbortProc);
    if (dc.StartDoc(&docInfo) <= 0) {
        if (enabled)
            main->EnableWindow(TRUE);
        OnEndPrinting(&dc, &info);
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BOOL failed = FALSE;
    // The range is read again for each page, so a view may still change the maximum while
    // printing. Clearing m_bContinuePrinting lets the current page finish and stops the next.
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage() && info.m_bContinuePrinting;
         info.m_nCurPage++) {
        if (dc.StartPage() <= 0) {
            failed = TRUE;
            break;
        }
        OnPrepareDC(&dc, &info);
        // The printable area in device pixels becomes logical units only after OnPrepareDC has set
        // the mapping: 4800 pixels at 600 per inch are 800 wide in MM_LOENGLISH.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        OnPrint(&dc, &info);
        // A page that cannot be finished, or the abort procedure's no, ends the job.
        if (dc.EndPage() <= 0) {
            failed = TRUE;
            break;
        }
    }
    if (failed)
        dc.AbortDoc();
    else
        dc.EndDoc();
    // The abort procedure dispatches messages, so the main window may have been destroyed during
    // the job.
    if (enabled && main->m_hWnd)
        main->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
}

void CView::OnFilePrintPreview()
{
    CFrameWnd* frame = GetTopLevelFrame();
    if (!frame || frame->InPrintPreview())
        return;
    CPrintInfo* info = new CPrintInfo;
    info->m_bPreview = TRUE;
    if (!OnPreparePrinting(info)) {
        delete info;
        return;
    }
    HDC printer = info->m_pPD->m_pd.hDC;
    info->m_pPD->m_pd.hDC = nullptr;
    CPreviewView* preview = new CPreviewView(this, info, printer);
    OnBeginPrinting(preview->GetPrinterDC(), info);
    // Set after OnBeginPrinting, where a view may still change the page range.
    info->m_nCurPage = info->GetFromPage();
    if (!preview->Create(frame)) {
        // Must come before the delete, which takes the DC and the job with it.
        OnEndPrinting(preview->GetPrinterDC(), info);
        delete preview;
    }
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    // Finish destroys the preview, which owns pDC and pInfo, so the view's cleanup has to come
    // first.
    OnEndPrinting(pDC, pInfo);
    if (pView)
        pView->Finish();
}
