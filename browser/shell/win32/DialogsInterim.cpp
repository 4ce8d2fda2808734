// Interim entry points of the dialogs and of printing until they are built: each says
// "Feature not implemented" with its name and answers as Cancel would. None is put in a
// seam, so the library's save-as asker and name-and-password prompt still answer
// Cancel on their own.
#include <windows.h>

#include "include/Dialogs.h"
#include "include/Print.h"
#include "generic/shared/HTError.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

enum { STRING_NOT_BUILT = 65281 };

// Each entry point passes its own function name, so the box tells which one was reached.
void not_built(const char* name) { MSG_ErrorBox(0, STRING_NOT_BUILT, name); }

}  // namespace

// DocWin.cpp reads this: while it is nonzero, DocWin_MoveControls does nothing and the job's own
// window skips painting. No function here sets it.
int gPrinting = 0;
PrintJob gPrintJob;
struct tagPDA* gPrintSetup = nullptr;

void DlgTechSupport_Run(HWND owner) { not_built("DlgTechSupport_Run"); }

void DlgViewSource_Run(HWND owner, const char* address, const char* source) { not_built("DlgViewSource_Run"); }

// The answer for cancel is -1, not 0, and the name buffer is left as the caller filled it.
int DlgSaveAs_Run(HWND owner, const char* directory, char* name, int filterSet, const char* title) {
    not_built("DlgSaveAs_Run");
    return -1;
}

void DlgSelectDirectory(HWND owner, char* path) { not_built("DlgSelectDirectory"); }

// Hands back the colour it was given, so a caller that stores the result keeps its present colour.
COLORREF DlgLinkColor_Run(HWND owner, COLORREF color) {
    not_built("DlgLinkColor_Run");
    return color;
}

void DlgViewers_Run(HWND owner) { not_built("DlgViewers_Run"); }

int DlgViewerEdit_Run(HWND owner, ViewerRecord* viewer) {
    not_built("DlgViewerEdit_Run");
    return 0;
}

void DlgStyles_Run(HWND owner, Preferences* prefs) { not_built("DlgStyles_Run"); }

void DlgTempFiles_Run(HWND owner, Preferences* prefs) { not_built("DlgTempFiles_Run"); }

void DlgHistSettings_Run(HWND owner, Preferences* prefs) { not_built("DlgHistSettings_Run"); }

void DlgPrefs_Run(HWND owner, Preferences* prefs) { not_built("DlgPrefs_Run"); }

// Neither user nor password is written, so the caller must have set both before the call if it
// reads them afterwards.
void DlgAuth_Run(HWND owner, const char* message, char** user, char** password) { not_built("DlgAuth_Run"); }

int DlgFind_Run(BrowserWindow* window) {
    not_built("DlgFind_Run");
    return 0;
}

void DlgPageSetup_Run(HWND owner, PageSetup* setup) { not_built("DlgPageSetup_Run"); }

int DlgPrnt_RunDialog(HWND owner, int wantDC) {
    not_built("DlgPrnt_RunDialog");
    return 0;
}

// The null DC must be tested for before anything is drawn or released.
HDC Print_GetPrinterDC(HWND owner) {
    not_built("Print_GetPrinterDC");
    return nullptr;
}

int Print_Window(BrowserWindow* window, PrintPagesFn pages) {
    not_built("Print_Window");
    return 0;
}

void Print_Pages(HDC dc, BrowserWindow* window) { not_built("Print_Pages"); }

// Refuses with -1, while Print_EndPage below answers 0.
int Print_StartPage(BrowserWindow* window, int top, int left, int bottom, int right, int pageHeight) {
    not_built("Print_StartPage");
    return -1;
}

int Print_EndPage(void) {
    not_built("Print_EndPage");
    return 0;
}

void Print_ExpandTemplate(BrowserWindow* window, const char* text, char* out) {
    not_built("Print_ExpandTemplate");
    // Leaves an empty string, so a caller that reads the buffer does not meet uninitialised text.
    if (out) out[0] = '\0';
}

// Nonzero tells GDI to carry on with the job. No box is shown here, as GDI can call an abort
// procedure many times in one job.
BOOL CALLBACK Print_AbortProc(HDC dc, int code) { return 1; }
