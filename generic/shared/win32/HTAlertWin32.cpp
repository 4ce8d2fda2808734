// The Windows program's boxes: MessageBox through the presenter seam, owned by the frame.
#include <windows.h>

#include "HTAlert.h"
#include "HTWindow.h"
#include "platform/win32/Presenter.h"

namespace {

void warning_box(const char* text, const char* caption) {
    Present_MessageBox(gFrameWindow, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

int error_box(const char* text, const char* caption) {
    return Present_MessageBox(gFrameWindow, text, caption, MB_OK | MB_ICONSTOP);
}

int yes_no_box(const char* question, const char* caption) {
    return Present_MessageBox(gFrameWindow, question, caption, MB_YESNO) == IDYES ? 1 : 0;
}

// The authentication dialog belongs to the shell; until it installs it, Cancel.
void no_prompt(const char*, char**, char**) {}

void beep(unsigned int type) { MessageBeep(type); }

}  // namespace

AlertPresenter Alert_SystemPresenter(void) {
    AlertPresenter presenter = {warning_box, error_box, yes_no_box, no_prompt, beep};
    return presenter;
}
