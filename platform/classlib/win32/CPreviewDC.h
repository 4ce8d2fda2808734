// CPreviewDC: a print preview's device context. It draws on a window what a printer DC
// would print: the printer's page is scaled into a rectangle of the window, under
// whatever mapping the program sets, while its questions (capabilities, text metrics,
// coordinates) go to the printer's DC as printing would ask them.
#pragma once
#include <windows.h>

#include "CDC.h"

class CPreviewDC : public CDC {
    DECLARE_DYNAMIC(CPreviewDC)
public:
    // output: the window's DC; printer: the printer's; page: where its page goes on output.
    CPreviewDC(HDC output, HDC printer, const CRect& page);
    ~CPreviewDC() override;   // deletes neither DC

    int GetMapMode() const override;
    int SetMapMode(int nMapMode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CSize SetWindowExt(int cx, int cy) override;
    CPoint SetViewportOrg(int x, int y) override;
    CSize SetViewportExt(int cx, int cy) override;

private:
    CRect m_page;
    CSize m_printerSize;   // HORZRES, VERTRES
    // The output's mapping: the printer's, then the page's scale and place.
    void Compose();
};
