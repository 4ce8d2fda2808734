// The one-line prompt, dialog 520: a label, a field and OK / Cancel.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "include/Dialogs.h"
#include "generic/shared/HTError.h"
#include "platform/win32/Presenter.h"

namespace {

enum { PROMPT_DIALOG = 520, PROMPT_LABEL = 521, PROMPT_FIELD = 522, STRING_CANNOT_START_DIALOG = 65289 };

struct Prompt {
    const char* title;
    const char* label;
    const char* initial;
    char* out;
    int size;
};

INT_PTR CALLBACK prompt_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const Prompt* p = reinterpret_cast<const Prompt*>(lParam);
        SetWindowTextA(dialog, p->title && *p->title ? p->title : gProductName);
        SetDlgItemTextA(dialog, PROMPT_LABEL, p->label ? p->label : "");
        SendDlgItemMessageA(dialog, PROMPT_FIELD, EM_LIMITTEXT, static_cast<WPARAM>(p->size - 1), 0);
        SetDlgItemTextA(dialog, PROMPT_FIELD, p->initial ? p->initial : "");
        return TRUE;
    }
    case WM_COMMAND: {
        const Prompt* p = reinterpret_cast<const Prompt*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (LOWORD(wParam) == IDOK && p) {
            GetDlgItemTextA(dialog, PROMPT_FIELD, p->out, p->size);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

}  // namespace

int DlgPrompt_Run(HWND owner, const char* title, const char* prompt, const char* initial, char* out, int size) {
    if (!out || size <= 0) return 1;
    Prompt p = {title, prompt, initial, out, size};
    INT_PTR result = Present_DialogBox(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(PROMPT_DIALOG), owner,
                                       prompt_proc, reinterpret_cast<LPARAM>(&p));
    if (result == -1) {
        // Not started: as after OK with the text it began with.
        MSG_ErrorBox(0, STRING_CANNOT_START_DIALOG, "Prompt Dialog");
        snprintf(out, static_cast<size_t>(size), "%s", initial ? initial : "");
        return 0;
    }
    out[size - 1] = '\0';
    return result == IDOK ? 0 : 1;
}
