// shellhost: the shell's frame with its bars and document windows, started as the
// program will start it, and a plain message loop: a person (or windrive) tries the
// browser windows with it until the program's own start exists.
//
//   shellhost [--helper COMMAND] [--horizon DAYS] [ADDRESS]
//
// ADDRESS opens in the first document window; --helper is the mail and telnet program
// ("%s" for the address); --horizon the Anchor_Visitation_Horizon.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ShellClasses.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/browser/document/ToolSetup.h"
#include "tests/browser/shell/ShellFixture.h"

namespace {

int message_loop() {
    MSG m;
    for (;;) {
        // A transfer that left the busy state on: the base frame ends it, and the windows
        // that asked to close meanwhile get their WM_CLOSE.
        if (gBusy) Progress_Pop(nullptr);
        if (GetMessageA(&m, nullptr, 0, 0) <= 0) break;
        if (gMDIClient && TranslateMDISysAccel(gMDIClient, &m)) continue;
        if (gFrameWindow && gAccelTable && TranslateAcceleratorA(gFrameWindow, gAccelTable, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

}  // namespace

int main(int argc, char** argv) {
    const char* helper = "";
    const char* horizon = nullptr;
    int next = 1;
    for (; next + 1 < argc; next += 2) {
        if (strcmp(argv[next], "--helper") == 0) helper = argv[next + 1];
        else if (strcmp(argv[next], "--horizon") == 0) horizon = argv[next + 1];
        else break;
    }
    if (next + 1 < argc || (next < argc && strncmp(argv[next], "--", 2) == 0)) {
        fprintf(stderr, "usage: shellhost [--helper COMMAND] [--horizon DAYS] [ADDRESS]\n");
        return 2;
    }
    Tool_UseDefaultSettings();
    if (horizon) gPrefs.visitedHorizonDays = atoi(horizon);
    snprintf(gPrefs.mailCommand, sizeof gPrefs.mailCommand, "%s", helper);
    snprintf(gPrefs.telnetCommand, sizeof gPrefs.telnetCommand, "%s", helper);
    gBorderHeight = GetSystemMetrics(SM_CYBORDER);
    gSmallScreen = GetSystemMetrics(SM_CXFULLSCREEN) <= 800;
    if (ShellFixture_Start(1) != 0) {
        fprintf(stderr, "shellhost: no WinSock\n");
        return 2;
    }
    int result = 1;
    if (ShellHost_RegisterClasses() && Frame_Create()) {
        ShowWindow(gFrameWindow, SW_SHOWNORMAL);
        UpdateWindow(gFrameWindow);
        if (next < argc) BrowserWindow_OpenNew(argv[next]);
        result = message_loop();
    }
    ShellFixture_Stop();
    App_RunExitCallbacks();
    return result;
}
