// The common dialogs' presenter: the system's calls unless a test put its own.
#include "CommonDialogPresenter.h"

// Shows a common dialog through one function pointer, which starts at the Windows calls and can be
// swapped. The casts are unchecked, so kind must match the structure behind data. An unknown kind
// returns FALSE, just as a cancelled dialog does.
static BOOL RealCommonDialog(CommonDialogKind kind, void* data)
{
    switch (kind) {
    case kOpenFileDialog: return ::GetOpenFileNameA(static_cast<OPENFILENAMEA*>(data));
    case kSaveFileDialog: return ::GetSaveFileNameA(static_cast<OPENFILENAMEA*>(data));
    case kFontDialog: return ::ChooseFontA(static_cast<CHOOSEFONTA*>(data));
    case kPrintDialog: return ::PrintDlgA(static_cast<PRINTDLGA*>(data));
    }
    return FALSE;
}

static CommonDialogPresenter gCommonDialogPresenter = RealCommonDialog;

BOOL CommonDialog_Show(CommonDialogKind kind, void* data) { return gCommonDialogPresenter(kind, data); }

CommonDialogPresenter CommonDialog_SetPresenter(CommonDialogPresenter presenter)
{
    CommonDialogPresenter previous = gCommonDialogPresenter;
    // NULL selects the system's calls, so CommonDialog_Show never calls through a null pointer.
    gCommonDialogPresenter = presenter ? presenter : RealCommonDialog;
    return previous;
}
