// The one-line prompt, dialog 520: a label, a field and OK / Cancel.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "include/Dialogs.h"
#include "generic/shared/HTError.h"

#include "ModalDialog.h"

namespace {

// Asks for one line of text through the shared modal dialog code. DlgPrompt_Run builds a Prompt on
// the stack, init fills the controls from it, and OK writes the field straight into the caller's
// buffer. The result is 0 when the buffer holds an answer, and 1 after a cancel or without a
// usable buffer.
enum { PROMPT_DIALOG = 520, PROMPT_LABEL = 521, PROMPT_FIELD = 522 };

struct Prompt : ModalDialog {
    const char* title;
    const char* label;
    const char* initial;
    char* out;
    int size;
    Prompt(const char* t, const char* l, const char* i, char* o, int n)
        : title(t), label(l), initial(i), out(o), size(n) {}
    BOOL init(HWND dialog) override {
        SetWindowTextA(dialog, title && *title ? title : gProductName);
        SetDlgItemTextA(dialog, PROMPT_LABEL, label ? label : "");
        // Leaves room for the terminator: a size of 256 allows 255 characters.
        SendDlgItemMessageA(dialog, PROMPT_FIELD, EM_LIMITTEXT, static_cast<WPARAM>(size - 1), 0);
        SetDlgItemTextA(dialog, PROMPT_FIELD, initial ? initial : "");
        return TRUE;
    }
    void ok(HWND dialog) override { GetDlgItemTextA(dialog, PROMPT_FIELD, out, size); }
};

}  // namespace

int DlgPrompt_Run(HWND owner, const char* title, const char* prompt, const char* initial, char* out, int size) {
    if (!out || size <= 0) return 1;
    Prompt p(title, prompt, initial, out, size);
    INT_PTR result = ModalDialog_Run(PROMPT_DIALOG, "Prompt Dialog", owner, &p);
    if (result == -1) {
        // Not started: as after OK with the text it began with.
        snprintf(out, static_cast<size_t>(size), "%s", initial ? initial : "");
        return 0;
    }
    // After a Cancel this last byte is all that has changed in the buffer.
    out[size - 1] = '\0';
    return result == IDOK ? 0 : 1;
}
