// Stand-in for printing: there is never a printer.
#include "browser/shell/include/Print.h"
#include "StubLog.h"

// Logs printing calls and answers as if no printer were there: Print_GetPrinterDC gives null, the
// dialog 0 and Print_StartPage -1. Print_Window logs its page callback but doesn't call it, so no
// Print_Pages line follows from it.
int gPrinting = 0;
PrintJob gPrintJob;
struct tagPDA* gPrintSetup = nullptr;

void DlgPageSetup_Run(HWND owner, PageSetup* setup) { StubCall("DlgPageSetup_Run").arg(owner).arg(setup); }

int DlgPrnt_RunDialog(HWND owner, int wantDC) {
    StubCall("DlgPrnt_RunDialog").arg(owner).arg(wantDC);
    return 0;
}

HDC Print_GetPrinterDC(HWND owner) {
    StubCall("Print_GetPrinterDC").arg(owner);
    return nullptr;
}

int Print_Window(BrowserWindow* window, PrintPagesFn pages) {
    StubCall("Print_Window").arg(window).arg(pages);
    return 0;
}

void Print_Pages(HDC dc, BrowserWindow* window) { StubCall("Print_Pages").arg(dc).arg(window); }

int Print_StartPage(BrowserWindow* window, int top, int left, int bottom, int right, int pageHeight) {
    StubCall("Print_StartPage").arg(window).arg(top).arg(left).arg(bottom).arg(right).arg(pageHeight);
    return -1;
}

int Print_EndPage(void) {
    StubCall("Print_EndPage");
    return 0;
}

void Print_ExpandTemplate(BrowserWindow* window, const char* text, char* out) {
    // out isn't logged, as arg would read the buffer as text before anything is in it. It is then
    // ended at its first byte, so the caller reads an empty text and not leftover bytes.
    StubCall("Print_ExpandTemplate").arg(window).arg(text);
    if (out) out[0] = '\0';
}

// Nonzero is the answer GDI takes from an abort procedure as leave to go on with the job.
BOOL CALLBACK Print_AbortProc(HDC dc, int code) {
    StubCall("Print_AbortProc").arg(dc).arg(code);
    return 1;
}

int Print_DeferClose(HWND window) {
    StubCall("Print_DeferClose").arg(window);
    return 0;
}
