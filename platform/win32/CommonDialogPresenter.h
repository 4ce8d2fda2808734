// The system's modal common dialogs (open, save, font, print) through one replaceable
// presenter, so that a test answers them as it answers other dialogs.
#pragma once
#include <windows.h>

#include <commdlg.h>

enum CommonDialogKind { kOpenFileDialog, kSaveFileDialog, kFontDialog, kPrintDialog };
// data is the OPENFILENAMEA, CHOOSEFONTA or PRINTDLGA; TRUE for OK.
typedef BOOL (*CommonDialogPresenter)(CommonDialogKind kind, void* data);
BOOL CommonDialog_Show(CommonDialogKind kind, void* data);   // the system's unless replaced
CommonDialogPresenter CommonDialog_SetPresenter(CommonDialogPresenter presenter);   // NULL: the real one
