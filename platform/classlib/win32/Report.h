// What the library shows people: message boxes through the foundation's presenter, the
// box for an exception a handler let escape, and beeps through a replaceable hook.
#pragma once
#include <windows.h>

#include "platform/classlib/core/ClassCore.h"

// The application's name as caption, owned by the main window's active popup.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// One box naming what went wrong; a box already up for an earlier one is not joined by
// another. CUserException shows nothing (the user has been told). Never deletes e.
void AfxReportException(CException* e);
void AfxReportUnknownException(const char* what);

typedef void (*AfxBeepHook)(UINT uType);
AfxBeepHook AfxSetBeepHook(AfxBeepHook hook);   // NULL puts MessageBeep back
BOOL AfxMessageBeep(UINT uType);

// The text of a string resource; empty when there is none.
CString AfxLoadString(UINT nID);
