// Printing: the print set-up, the printer DC, the job with its "Now Printing" dialog
// and abort procedure, the pages painted with the screen's painter, the header and
// footer, and Page Setup.
#include <windows.h>

#include <commdlg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "browser/document/include/Layout.h"
#include "browser/document/include/Painter.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/PrintLayout.h"
#include "browser/shell/PrintTemplate.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Print.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTProgress.h"
#include "platform/printerdc/win32/PrinterDC.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "platform/win32/Presenter.h"

#include "ModalDialog.h"

// Runs one print job at a time. Print_Window gets a printer DC, shows a modeless progress dialog,
// disables the frame and calls the page function it was given. Print_Pages fits that role: it lays
// the document out for the printer, splits it into pages and paints each between Print_StartPage
// and Print_EndPage. A cancel or a failed call sets gPrintJob.cancelled, which the page functions
// and the message loop test. gPrintJob and gJob hold the state of the running job, while
// gPrintSetup keeps the chosen printer from one job to the next.
int gPrinting = 0;
PrintJob gPrintJob;
// Null until DlgPrnt_RunDialog allocates it. It owns the hDevMode and hDevNames handles, which
// free_setup releases with it.
struct tagPDA* gPrintSetup = nullptr;

namespace {

enum {
    STRING_NO_MEMORY = 65295,
    STRING_FORMAT = 65535,   // the first further argument is the format
    DLG_NOW_PRINTING = 1056, NP_TITLE = 1057, NP_PAGE = 1058, NP_ICON = 1059,
    DLG_PAGE_SETUP = 1072, PS_LEFT = 1073, PS_RIGHT = 1074, PS_TOP = 1075, PS_BOTTOM = 1076, PS_HEADER_LEFT = 1077,
    PS_HEADER_RIGHT = 1078, PS_FOOTER_LEFT = 1079, PS_FOOTER_RIGHT = 1080,
    PRINT_TITLE = 256
};

PRINTDLGA* setup() { return reinterpret_cast<PRINTDLGA*>(gPrintSetup); }

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// Frees the two global handles before the structure that holds them, then clears the pointer, so a
// second call, at exit for example, returns at once.
void free_setup() {
    PRINTDLGA* pd = setup();
    if (!pd) return;
    if (pd->hDevMode) GlobalFree(pd->hDevMode);
    if (pd->hDevNames) GlobalFree(pd->hDevNames);
    free(pd);
    gPrintSetup = nullptr;
}

// The job's state beyond PrintJob: what the pages need and what waits for its end.
struct JobExtra {
    BusyPumpPass previousPass = nullptr;
    std::vector<HWND> closes;   // WM_CLOSE that came during the job, posted after it
    PrintArea area = {0, 0, 0, 0};
    int32_t vertRes = 0;
    // Taken once at the start of the job, so that end_dialog enables the same window that
    // Print_Window disabled.
    HWND frameWindow = nullptr;
} gJob;

HWND frame_window() { return gFrameWindow; }

// Page 0 gives an empty line, because the dialog is filled before the first page starts and before
// the pages are counted.
void page_text(HWND dialog) {
    char text[64] = "";
    if (gPrintJob.page > 0) snprintf(text, sizeof text, "Page %d of %d...", gPrintJob.page, gPrintJob.pageCount);
    SetDlgItemTextA(dialog, NP_PAGE, text);
}

// The frame is enabled before the dialog is destroyed; otherwise Windows would find the frame
// disabled and could activate another program's window. After a Cancel this runs a second time
// from Print_Window, when the dialog is already null.
void end_dialog() {
    if (gJob.frameWindow) EnableWindow(gJob.frameWindow, TRUE);
    if (gPrintJob.dialog) DestroyWindow(gPrintJob.dialog);
    gPrintJob.dialog = nullptr;
}

// WM_INITDIALOG arrives inside CreateDialogParamA, before gPrintJob.dialog is assigned. The code
// here therefore works on its dialog argument and needs gPrintJob.window to be set beforehand.
INT_PTR CALLBACK now_printing_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        BrowserWindow* w = gPrintJob.window;
        if (w && w->kind == BROWSER_DOCUMENT_WINDOW) {
            HICON icon = w->window ? reinterpret_cast<HICON>(GetClassLongPtrA(w->window, GCLP_HICON)) : nullptr;
            if (icon) SendDlgItemMessageA(dialog, NP_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        }
        // With Close greyed, stopping goes through IDCANCEL, which also aborts the document.
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        char title[PRINT_TITLE] = "";
        if (w && w->window) GetWindowTextA(w->window, title, sizeof title);
        SetDlgItemTextA(dialog, NP_TITLE, title);
        page_text(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        // The flag lets the document be aborted once only, and it is set first so that the message
        // loop and the page functions stop.
        if (LOWORD(wParam) == IDCANCEL && !gPrintJob.cancelled) {
            gPrintJob.cancelled = 1;
            PrinterDC_AbortDoc(gPrintJob.dc);
            end_dialog();
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// A close of the frame or the printed window during the job would free what the job
// works on.
bool held_close(const MSG& m) {
    if (m.message != WM_CLOSE || !gPrinting) return false;
    return Print_DeferClose(m.hwnd) != 0;
}

// Shares the abort procedure's loop, so that messages taken during a busy pass meet the same tests
// for held closes and dialog keys.
void print_pump_pass() { Print_AbortProc(gPrintJob.dc, 0); }

void error_box(const char* format, int code) { MSG_ErrorBox(0, STRING_FORMAT, format, code); }

// SelectClipRgn copies the region, so it can be deleted straight away.
void select_clip(HDC dc, int left, int top, int right, int bottom) {
    HRGN region = CreateRectRgn(left, top, right, bottom);
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

// Two decimals are shown and OK reads the text back, so a margin of 0.756 appears as "0.76" and is
// stored as 0.76 even if the field was not touched.
void set_margin(HWND dialog, int id, float value) {
    char text[64];
    snprintf(text, sizeof text, "%4.2f", (double)value);
    SetDlgItemTextA(dialog, id, text);
}

// atof reads the leading number and gives 0 for an empty field or one without a number.
float read_margin(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return (float)atof(text);
}

struct PageSetupDialog : ModalDialog {
    // The dialog edits this copy, so the caller's settings stay as they were unless
    // DlgPageSetup_Run copies it back after OK.
    PageSetup copy;
    explicit PageSetupDialog(const PageSetup* s) : copy(*s) {}
    struct Field {
        int id;
        float* margin;
        char* text;   // a template when there is no margin
    };
    // Pairs each control with its place in copy; init and ok both walk this table, so a new field
    // is added here once. The pointers lead into this object and must not outlive it.
    std::vector<Field> fields() {
        return {{PS_LEFT, &copy.marginLeft, nullptr},        {PS_RIGHT, &copy.marginRight, nullptr},
                {PS_TOP, &copy.marginTop, nullptr},          {PS_BOTTOM, &copy.marginBottom, nullptr},
                {PS_HEADER_LEFT, nullptr, copy.headerLeft},  {PS_HEADER_RIGHT, nullptr, copy.headerRight},
                {PS_FOOTER_LEFT, nullptr, copy.footerLeft},  {PS_FOOTER_RIGHT, nullptr, copy.footerRight}};
    }
    BOOL init(HWND dialog) override {
        for (const Field& f : fields()) {
            if (f.margin) {
                set_margin(dialog, f.id, *f.margin);
                continue;
            }
            SendDlgItemMessageA(dialog, f.id, EM_LIMITTEXT, 64, 0);
            SetDlgItemTextA(dialog, f.id, f.text);
        }
        return TRUE;
    }
    void ok(HWND dialog) override {
        for (const Field& f : fields()) {
            if (f.margin) *f.margin = read_margin(dialog, f.id);
            else GetDlgItemTextA(dialog, f.id, f.text, 64);
        }
    }
};

}  // namespace

// Answers 1 when the close is held, and the caller must then not close the window. Other windows,
// and any window outside a job, get 0 and close as usual.
int Print_DeferClose(HWND window) {
    if (!gPrinting || !window) return 0;
    bool ours = window == gJob.frameWindow || (gPrintJob.window && window == gPrintJob.window->window);
    if (!ours) return 0;
    // A repeated close is held too, but the window is listed once and so gets a single WM_CLOSE
    // after the job.
    for (HWND w : gJob.closes)
        if (w == window) return 1;
    gJob.closes.push_back(window);
    return 1;
}

void DlgPageSetup_Run(HWND owner, PageSetup* pageSetup) {
    PageSetupDialog d(pageSetup);
    if (ModalDialog_Run(DLG_PAGE_SETUP, "Page Setup", owner, &d) == IDOK) *pageSetup = d.copy;
}

// Returns 1 when the user accepted, with the choice in gPrintSetup, and 0 on a cancel or an error.
// With wantDC the dialog also leaves a printer DC in hDC, which then belongs to the caller.
int DlgPrnt_RunDialog(HWND owner, int wantDC) {
    static bool registered = false;
    if (!registered) {
        App_AddExitCallback(free_setup);
        registered = true;
    }
    bool made = false;
    if (!setup()) {
        PRINTDLGA* pd = static_cast<PRINTDLGA*>(calloc(1, sizeof(PRINTDLGA)));
        if (!pd) {
            MSG_ErrorBox(0, STRING_NO_MEMORY);
            return 0;
        }
        pd->lStructSize = sizeof(PRINTDLGA);
        pd->Flags = PD_NOSELECTION | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
        pd->nFromPage = 1;
        pd->nToPage = 1;
        pd->nMinPage = 1;
        // The page count is known only after Print_Pages has laid the document out, so the dialog
        // accepts the whole WORD range, 1 to 65535.
        pd->nMaxPage = 0xFFFF;
        pd->nCopies = 1;
        gPrintSetup = reinterpret_cast<struct tagPDA*>(pd);
        made = true;
    }
    PRINTDLGA* pd = setup();
    pd->hwndOwner = owner;
    if (wantDC) pd->Flags |= PD_RETURNDC;
    else pd->Flags &= ~PD_RETURNDC;
    // The DC of an earlier job has been deleted, so its handle must not be taken for a new one.
    pd->hDC = nullptr;
    if (pd->hDevNames) {
        DEVNAMES* names = static_cast<DEVNAMES*>(GlobalLock(pd->hDevNames));
        if (names) {
            // DN_DEFAULTPRN says that the names are those of the default printer. Without it the
            // dialog treats them as a particular printer, even if the default has changed since.
            names->wDefault &= ~DN_DEFAULTPRN;
            GlobalUnlock(pd->hDevNames);
        }
    }
    if (CommonDialog_Show(kPrintDialog, pd)) return 1;
    // Zero means that the user cancelled. A set-up made by this very call is then dropped, while
    // one from an earlier call keeps its printer.
    DWORD code = CommDlgExtendedError();
    if (code == 0) {
        if (made) free_setup();
    } else {
        error_box("DlgPrnt_RunDialog: PrintDlg error %x", (int)code);
    }
    return 0;
}

// Tries the kept printer without asking and shows the dialog only if that gives no DC. The caller
// owns the result and deletes it; null means that the user cancelled or the dialog failed.
HDC Print_GetPrinterDC(HWND owner) {
    PRINTDLGA* pd = setup();
    if (pd && pd->hDevNames && pd->hDevMode) {
        const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(pd->hDevNames));
        const DEVMODEA* mode = static_cast<const DEVMODEA*>(GlobalLock(pd->hDevMode));
        HDC dc = nullptr;
        if (names && mode) {
            // The offsets in DEVNAMES count characters from the start of the structure, hence the
            // char pointer. The strings are valid only while the handle is locked, so the DC is
            // created before the unlocking below.
            const char* base = reinterpret_cast<const char*>(names);
            dc = PrinterDC_Create(base + names->wDriverOffset, base + names->wDeviceOffset,
                                  base + names->wOutputOffset, mode);
            if (dc) ResetDCA(dc, mode);
        }
        if (mode) GlobalUnlock(pd->hDevMode);
        if (names) GlobalUnlock(pd->hDevNames);
        if (dc) return dc;
    }
    // No set-up, or its printer has gone: ask again.
    if (!DlgPrnt_RunDialog(owner, 1)) return nullptr;
    return setup() ? setup()->hDC : nullptr;
}

// Returns 0 when no job was begun: no window, a job already running, or no DC. Once begun it
// returns 1, even if the job was cancelled or StartDoc failed.
int Print_Window(BrowserWindow* window, PrintPagesFn pages) {
    if (!window || gPrinting) return 0;
    HWND owner = window->window ? window->window : frame_window();
    HDC dc = Print_GetPrinterDC(owner);
    if (!dc) return 0;
    // From here on every path must reach the end of the function, where this depth is handed back
    // and the frame, the pump pass and gPrinting are restored.
    int depth = Busy_BeginRepaintList();
    gPrinting = 1;
    // Must come before the dialog is created, since its set-up reads the window and its Cancel
    // uses the DC. It also clears the page number and the cancel flag of the last job.
    gPrintJob = PrintJob{dc, window, 0, 0, 0, nullptr};
    gJob.closes.clear();
    gJob.frameWindow = frame_window();
    gPrintJob.dialog = CreateDialogParamA(instance(), MAKEINTRESOURCEA(DLG_NOW_PRINTING), owner, now_printing_proc, 0);
    // The dialog is modeless, so the disabled frame is what keeps its menus from starting commands
    // while messages are dispatched during the job.
    if (gJob.frameWindow) EnableWindow(gJob.frameWindow, FALSE);
    PrinterDC_SetAbortProc(dc, Print_AbortProc);
    gJob.previousPass = Busy_SetPumpPass(print_pump_pass);

    char title[PRINT_TITLE] = "";
    if (window->window) GetWindowTextA(window->window, title, sizeof title);
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = title;
    if (PrinterDC_StartDoc(dc, &info) <= 0) {
        error_box("Print_Window: StartDoc error %x", (int)GetLastError());
        // No document was started, so the flag is set directly, without the abort that fail_job
        // would make.
        gPrintJob.cancelled = 1;
    } else {
        pages(dc, window);
        // A cancelled job has already been ended by its abort, so EndDoc is left out.
        if (!gPrintJob.cancelled) PrinterDC_EndDoc(dc);
    }
    PrinterDC_Delete(dc);
    if (setup()) setup()->hDC = nullptr;
    end_dialog();

    Busy_SetPumpPass(gJob.previousPass);
    // Cleared before the held closes go out; otherwise Print_DeferClose would hold them again.
    gPrinting = 0;
    gPrintJob.dc = nullptr;
    Busy_EndRepaintList(depth);
    // Posting lets this function and its callers return before a window is closed. IsWindow passes
    // over those destroyed in the meantime.
    for (HWND w : gJob.closes)
        if (IsWindow(w)) PostMessageA(w, WM_CLOSE, 0, 0);
    gJob.closes.clear();
    return 1;
}

// A page that failed ends the job as a cancel does, with a box saying which call failed.
static void fail_job(const char* format) {
    // The error code is read before PrinterDC_AbortDoc can change it.
    error_box(format, (int)GetLastError());
    if (!gPrintJob.cancelled) {
        gPrintJob.cancelled = 1;
        PrinterDC_AbortDoc(gPrintJob.dc);
    }
}

// Lends the window to the printer: scroll position, DC and style sheet are replaced, then put back
// after the loop. A return in between would leave the window drawing to the printer.
void Print_Pages(HDC dc, BrowserWindow* window) {
    Document* d = window->currentDocument;
    int32_t horz = PrinterDC_GetCaps(dc, HORZRES), vert = PrinterDC_GetCaps(dc, VERTRES);
    int32_t dx = PrinterDC_GetCaps(dc, LOGPIXELSX), dy = PrinterDC_GetCaps(dc, LOGPIXELSY);
    int32_t savedX = window->scrollX, savedY = window->scrollY;
    HDC savedDC = window->dc;
    StyleSheet* savedSheet = d ? d->styleSheet : nullptr;
    if (d && d->styleSheet) {
        StyleSheet* printer = StyleSheet_ForPrinter(d->styleSheet->name, dy);
        // Without a printer version of the sheet, the screen's sheet stays in use.
        if (printer) d->styleSheet = printer;
    }
    window->scrollX = window->scrollY = 0;
    window->dc = dc;
    PrintArea a = Print_PrintableArea(&gPrefs.pageSetup, dx, dy, horz, vert);
    gJob.area = a;
    gJob.vertRes = vert;
    RECT layout = {a.left, a.top, a.right, a.bottom};
    if (d) Layout_Reformat(window, &layout);
    // Pages are cut from the layout just made for the printable area, so this must follow
    // Layout_Reformat. The count is stored before the first page because "Page 1 of 5..." needs
    // it.
    std::vector<PrintPage> pages = Print_Paginate(d, a);
    gPrintJob.pageCount = (int)pages.size();
    for (const PrintPage& p : pages) {
        int started = Print_StartPage(window, a.top, a.left, a.bottom, a.right, vert);
        if (started < 0) break;
        // A page outside the chosen range was never started, so it is neither painted nor ended.
        if (started == 0) continue;
        // A point lands at its document position minus the scroll. With a.left 300, x 0 prints at
        // 300; with p.offset -2700 the scroll is 2700, and a line at 3000 prints at 300.
        window->scrollX = -a.left;
        window->scrollY = -p.offset;
        // The clip stops at this page's own bottom, so text below it is not painted here.
        select_clip(dc, a.left, a.top, a.right, p.bottom);
        RECT area = {a.left, a.top, a.right, p.bottom};
        if (d) Painter_DrawDocument(window, &area, 1, -1, -1, 0, 0);
        // The next page's header and footer lie outside the area, so the clip must be gone before
        // Print_StartPage draws them.
        SelectClipRgn(dc, nullptr);
        if (!Print_EndPage()) break;
    }
    window->scrollX = savedX;
    window->scrollY = savedY;
    window->dc = savedDC;
    if (d) {
        d->styleSheet = savedSheet;
        // The layout still has the printer's measures, so the screen needs a new one before it
        // paints.
        d->needsRelayout = 1;
    }
    if (window->window) InvalidateRect(window->window, nullptr, TRUE);
    TBar_Refresh(window);
}

// Returns 1 for a page to paint, 0 for one to skip and -1 when the job is over. The edges come as
// top, left, bottom, right, unlike the order in PrintArea.
int Print_StartPage(BrowserWindow* window, int top, int left, int bottom, int right, int pageHeight) {
    if (gPrintJob.cancelled) return -1;
    // Counted before the range test, so numbers follow the whole document: with a range of 3 to 4,
    // pages 1 and 2 are counted and skipped, and the first sheet says page 3.
    gPrintJob.page++;
    PRINTDLGA* pd = setup();
    if (pd && (pd->Flags & PD_PAGENUMS) && (gPrintJob.page < pd->nFromPage || gPrintJob.page > pd->nToPage))
        return 0;
    HDC dc = gPrintJob.dc;
    if (PrinterDC_StartPage(dc) <= 0) {
        fail_job("Print_StartPage: StartPage error %x");
        return -1;
    }
    if (gPrintJob.dialog) {
        page_text(gPrintJob.dialog);
        UpdateWindow(gPrintJob.dialog);
    }
    Document* d = window->currentDocument;
    // Print_Pages has already put the printer's sheet in place, so this is the printer's font.
    // Without one, the DC's current font is used. It is selected before measuring, since the marks
    // are placed by its height.
    FontVariant* font = d && d->styleSheet ? StyleSheet_GetFont(d->styleSheet, STYLE_PRE, 0) : nullptr;
    HGDIOBJ old = font && font->font ? SelectObject(dc, font->font) : nullptr;
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    SIZE space = {0, 0};
    GetTextExtentPoint32A(dc, " ", 1, &space);
    PrintArea a = {left, top, right, bottom};
    PrintMarks m = Print_PlaceMarks(a, pageHeight, tm.tmHeight, tm.tmExternalLeading, space.cx / 2);
    auto draw = [&](UINT align, int x, int y, const char* text) {
        char out[PRINT_TEMPLATE_SIZE];
        Print_ExpandTemplate(window, text, out);
        UINT previous = SetTextAlign(dc, align);
        PrinterDC_TextOut(dc, x, y, 0, nullptr, out, (UINT)strlen(out), nullptr);
        SetTextAlign(dc, previous);
    };
    const PageSetup& s = gPrefs.pageSetup;
    if (m.header) {
        // The alignment makes headerY the bottom edge of the text and rightX its right end, so the
        // expanded text need not be measured.
        draw(TA_BOTTOM | TA_LEFT, m.leftX, m.headerY, s.headerLeft);
        draw(TA_BOTTOM | TA_RIGHT, m.rightX, m.headerY, s.headerRight);
    }
    if (m.footer) {
        draw(TA_TOP | TA_LEFT, m.leftX, m.footerY, s.footerLeft);
        draw(TA_TOP | TA_RIGHT, m.rightX, m.footerY, s.footerRight);
    }
    if (old) SelectObject(dc, old);
    return 1;
}

int Print_EndPage(void) {
    if (gPrintJob.cancelled) return 0;
    if (PrinterDC_EndPage(gPrintJob.dc) <= 0) {
        // The abort procedure's FALSE after a Cancel ends the page too; that is no error.
        if (!gPrintJob.cancelled) fail_job("Print_EndPage: EndPage error %x");
        return 0;
    }
    // Ending a page can run the abort procedure and so dispatch a Cancel, which is why the flag is
    // tested again after success.
    return gPrintJob.cancelled ? 0 : 1;
}

// out must hold PRINT_TEMPLATE_SIZE bytes. A null window gives an empty title and a null address,
// and the page numbers are those of the running job.
void Print_ExpandTemplate(BrowserWindow* window, const char* text, char* out) {
    char title[PRINT_TITLE] = "";
    if (window && window->window) GetWindowTextA(window->window, title, sizeof title);
    const Document* d = window ? window->currentDocument : nullptr;
    const char* address = d && d->anchor ? d->anchor->address : nullptr;
    time_t now = time(nullptr);
    struct tm when = {};
    if (const struct tm* local = localtime(&now)) when = *local;
    PrintTemplateFacts facts = {title, address, gPrintJob.page, gPrintJob.pageCount, &when};
    Print_ExpandTemplateText(text, &facts, out, PRINT_TEMPLATE_SIZE);
}

// Empties the message queue without waiting, so the dialog and its Cancel work during printing.
// FALSE tells GDI to stop the job.
BOOL CALLBACK Print_AbortProc(HDC, int) {
    MSG m;
    while (!gPrintJob.cancelled && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Tested before dispatching, because a close that got through would destroy a window the
        // job still uses.
        if (held_close(m)) continue;
        // A modeless dialog gets its Tab, Enter and Escape keys only through this call. The handle
        // is tested for each message, since a Cancel clears it.
        if (gPrintJob.dialog && IsDialogMessageA(gPrintJob.dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return !gPrintJob.cancelled;
}
