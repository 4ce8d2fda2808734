// Stand-in for the dialogs: each behaves as after Cancel.
#include "browser/shell/include/Dialogs.h"
#include "StubLog.h"

// The prompt is real in the Win32 tree.
#ifndef _WIN32
int DlgPrompt_Run(HWND owner, const char* title, const char* prompt, const char* initial, char* out, int size) {
    // The buffer out is not written, so it still holds whatever the caller put there. The
    // cancelled answer is 1 here but -1 in DlgSaveAs_Run.
    StubCall("DlgPrompt_Run").arg(owner).arg(title).arg(prompt).arg(initial).arg(out).arg(size);
    return 1;
}
#endif

void DlgTechSupport_Run(HWND owner) { StubCall("DlgTechSupport_Run").arg(owner); }

void DlgViewSource_Run(HWND owner, const char* address, const char* source) {
    // The source can be a whole page, so the log gets "..." in its place, or null when there was
    // none. A test can tell whether source was passed, but not what it said.
    StubCall("DlgViewSource_Run").arg(owner).arg(address).arg(source ? "..." : nullptr);
}

int DlgSaveAs_Run(HWND owner, const char* directory, char* name, int filterSet, const char* title) {
    StubCall("DlgSaveAs_Run").arg(owner).arg(directory).arg(name).arg(filterSet).arg(title);
    return -1;
}

void DlgSelectDirectory(HWND owner, char* path) { StubCall("DlgSelectDirectory").arg(owner).arg(path); }

COLORREF DlgLinkColor_Run(HWND owner, COLORREF color) {
    StubCall("DlgLinkColor_Run").arg(owner).arg(color);
    // The given colour comes back, so a caller that stores the result without a check keeps what
    // it had.
    return color;
}

void DlgViewers_Run(HWND owner) { StubCall("DlgViewers_Run").arg(owner); }

int DlgViewerEdit_Run(HWND owner, ViewerRecord* viewer) {
    StubCall("DlgViewerEdit_Run").arg(owner).arg(viewer);
    return 0;
}

void DlgStyles_Run(HWND owner, Preferences* prefs) { StubCall("DlgStyles_Run").arg(owner).arg(prefs); }

void DlgTempFiles_Run(HWND owner, Preferences* prefs) { StubCall("DlgTempFiles_Run").arg(owner).arg(prefs); }

void DlgHistSettings_Run(HWND owner, Preferences* prefs) { StubCall("DlgHistSettings_Run").arg(owner).arg(prefs); }

void DlgPrefs_Run(HWND owner, Preferences* prefs) { StubCall("DlgPrefs_Run").arg(owner).arg(prefs); }

void DlgAuth_Run(HWND owner, const char* message, char** user, char** password) {
    // Neither user nor password is written through, so after the call the caller reads back its
    // own starting values.
    StubCall("DlgAuth_Run").arg(owner).arg(message).arg(user).arg(password);
}

int DlgFind_Run(BrowserWindow* window) {
    StubCall("DlgFind_Run").arg(window);
    return 0;
}

void Dialogs_Install(void) { StubCall("Dialogs_Install"); }
