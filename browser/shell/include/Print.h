// Printing: the printer from the print dialog or the last choice, the document laid
// out again for the printer and cut into pages, header and footer templates, the
// "Now Printing" dialog with its abort procedure, and Page Setup.
#ifndef PRINT_H
#define PRINT_H

#include <stdint.h>

#include "BrowserWindow.h"
#include "platform/wintypes/PlatformTypes.h"
#include "Preferences.h"

enum { PRINT_TEMPLATE_SIZE = 512 };

// While it is set form-control windows are not moved and the painter draws the
// controls itself.
extern int gPrinting;

typedef struct PrintJob {
    HDC dc;
    BrowserWindow* window;
    int page;                       // 0 at start, counted up as pages start
    int pageCount;
    int cancelled;
    HWND dialog;                    // "Now Printing"
} PrintJob;

extern PrintJob gPrintJob;

// The print set-up, a PRINTDLGA of the Windows API; none until the first print or
// printer set-up (the support report reads its printer names).
extern struct tagPDA* gPrintSetup;

typedef void (*PrintPagesFn)(HDC dc, BrowserWindow* window);

void DlgPageSetup_Run(HWND owner, PageSetup* setup);
// Non-zero when the user confirmed.
int DlgPrnt_RunDialog(HWND owner, int wantDC);
HDC Print_GetPrinterDC(HWND owner);
// 0 when no printer DC could be had.
int Print_Window(BrowserWindow* window, PrintPagesFn pages);
void Print_Pages(HDC dc, BrowserWindow* window);
// -1 cancelled, 0 page skipped, 1 page started.
int Print_StartPage(BrowserWindow* window, int top, int left, int bottom, int right, int pageHeight);
int Print_EndPage(void);
// The template expanded into a buffer of PRINT_TEMPLATE_SIZE (the result is cut).
void Print_ExpandTemplate(BrowserWindow* window, const char* text, char* out);
BOOL CALLBACK Print_AbortProc(HDC dc, int code);
// A WM_CLOSE of the frame or the printed window during a job: 1 when it is held until
// the job ends (the caller must not close now), 0 when not printing.
int Print_DeferClose(HWND window);

#endif
