// CPrintInfo: what a view's printing (or print preview) knows of the job: its print
// dialog, the page range, the page being printed and the rectangle to print it in.
#pragma once
#include <windows.h>

#include "CommonDialogs.h"
#include "Geometry.h"

struct CPrintInfo {
    CPrintInfo();    // a print dialog of all pages, 1 to 0xFFFF
    ~CPrintInfo();   // deletes the dialog (and a DC it still holds)
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage > 0xFFFF ? 0xFFFF : nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The range the user chose, else all pages.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;
    BOOL m_bPreview;
    BOOL m_bContinuePrinting;   // a view clears it to end the job early
    UINT m_nCurPage;
    CRect m_rectDraw;           // the page, in the DC's logical units, for OnPrint
    LPVOID m_lpUserData;
};
