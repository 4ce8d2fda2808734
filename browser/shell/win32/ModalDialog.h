// The shape every modal dialog of the shell shares: filled at WM_INITDIALOG, read at
// OK, ended by OK or Cancel; a dialog that cannot start names itself.
#pragma once
#include <windows.h>

#include "generic/shared/HTError.h"
#include "platform/win32/Presenter.h"

struct ModalDialog {
    virtual ~ModalDialog() = default;
    // WM_INITDIALOG; FALSE when it set the focus itself.
    virtual BOOL init(HWND dialog) = 0;
    // OK, before the dialog ends with IDOK.
    virtual void ok(HWND) {}
    // Any command but OK and Cancel; TRUE when handled.
    virtual BOOL command(HWND, int, int) { return FALSE; }
    // Any other message; TRUE when handled.
    virtual BOOL message(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
};

inline INT_PTR CALLBACK ModalDialog_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return reinterpret_cast<ModalDialog*>(lParam)->init(dialog);
    }
    ModalDialog* d = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!d) return FALSE;
    if (message != WM_COMMAND) return d->message(dialog, message, wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDOK:
        d->ok(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return d->command(dialog, LOWORD(wParam), HIWORD(wParam));
    }
}

enum { STRING_CANNOT_START_DIALOG = 65289 };

// IDOK, IDCANCEL, or -1 when it could not start (after the box naming it).
inline INT_PTR ModalDialog_Run(int id, const char* caption, HWND owner, ModalDialog* dialog) {
    INT_PTR result = Present_DialogBox(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), owner, ModalDialog_Proc,
                                       reinterpret_cast<LPARAM>(dialog));
    if (result == -1) MSG_ErrorBox(0, STRING_CANNOT_START_DIALOG, caption);
    return result;
}
