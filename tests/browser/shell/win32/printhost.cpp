// printhost: the shell's frame opens a page and, once it has loaded, prints it as the
// Print command will: Print_Window on the document window, through the system's print
// dialog and printer. Ends when the job is done. For the end-to-end print test until
// the program's own start and command table print.
//
//   printhost ADDRESS
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "ShellClasses.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Print.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/browser/document/ToolSetup.h"
#include "tests/browser/shell/ShellFixture.h"

namespace {

bool loaded() {
    const BrowserWindow* w = gCurrentWindow;
    return w && w->currentDocument && !w->loading && !gBusy;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: printhost ADDRESS\n");
        return 2;
    }
    Tool_UseDefaultSettings();
    gBorderHeight = GetSystemMetrics(SM_CYBORDER);
    if (ShellFixture_Start(1) != 0) {
        fprintf(stderr, "printhost: no WinSock\n");
        return 2;
    }
    int result = 1;
    if (ShellHost_RegisterClasses() && Frame_Create()) {
        ShowWindow(gFrameWindow, SW_SHOWNORMAL);
        UpdateWindow(gFrameWindow);
        BrowserWindow_OpenNew(argv[1]);
        MSG m;
        while (!loaded() && GetMessageA(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (loaded()) {
            result = Print_Window(gCurrentWindow, Print_Pages) ? 0 : 3;
            printf("printhost: %d pages\n", gPrintJob.pageCount);
        }
        DestroyWindow(gFrameWindow);
    }
    ShellFixture_Stop();
    App_RunExitCallbacks();
    return result;
}
