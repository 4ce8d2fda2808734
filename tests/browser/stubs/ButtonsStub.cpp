// Stand-in for the bitmap buttons and the About box.
#include "browser/shell/include/Buttons.h"
#include "StubLog.h"

// Registering, creating and animating buttons is only logged: the registrations answer 0 and the
// creators return a null window. Code under test must get along without button windows, and may
// pass that null on to AnimBtn_Start and AnimBtn_Stop, which touch no window.
int PushBtn_RegisterClass(void) {
    StubCall("PushBtn_RegisterClass");
    return 0;
}

int AnimBtn_RegisterClass(void) {
    StubCall("AnimBtn_RegisterClass");
    return 0;
}

HWND PushBtn_Create(HWND parent, int x, int command, int up, int down, int disabled, int width, int height) {
    StubCall("PushBtn_Create").arg(parent).arg(x).arg(command).arg(up).arg(down).arg(disabled).arg(width).arg(height);
    return nullptr;
}

HWND AnimBtn_Create(HWND parent, int x, int firstBitmap) {
    StubCall("AnimBtn_Create").arg(parent).arg(x).arg(firstBitmap);
    return nullptr;
}

void AnimBtn_Start(HWND button) { StubCall("AnimBtn_Start").arg(button); }

void AnimBtn_Stop(HWND button) { StubCall("AnimBtn_Stop").arg(button); }

void About_Run(HWND owner) { StubCall("About_Run").arg(owner); }
