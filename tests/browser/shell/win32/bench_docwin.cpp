// Benchmark of the document window under Wine: a page of 25,000 lines (100,000 runs)
// from a file, its full repaint and a one-line scroll in ms, and a Select All's
// highlight. Prints figures; not a test.
#include <windows.h>

#include <stdio.h>

#include <chrono>
#include <fstream>
#include <string>

#include "browser/shell/include/App.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/browser/document/ToolSetup.h"
#include "tests/browser/shell/ShellFixture.h"

namespace {

// Measures a document window in a real frame: it writes a large page, opens it, and times loading,
// repainting, scrolling and selecting in turn. Each stage restarts the clock just before its work
// and uses calls that return when the window has handled them, so the figures cover the work
// itself. The program returns 2 when the shell cannot be set up and 1 when the page does not open.
void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    Tool_UseDefaultSettings();
    gBorderHeight = 1;
    if (ShellFixture_Start(0) != 0) return 2;
    if (!(BHBar_Init(1) && Frame_InitBrush() && Frame_RegisterClass() && GWC_RegisterClass() && URLBar_Init() &&
          ButtonBar_Init() && TBar_RegisterClass() && BHBar_RegisterClass() && DocWin_RegisterClass() &&
          PushBtn_RegisterClass() && AnimBtn_RegisterClass() && Frame_Create()))
        return 2;
    SetWindowPos(gFrameWindow, HWND_TOPMOST, 20, 20, 800, 600, SWP_SHOWWINDOW);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string path = std::string(temp) + "bench_docwin.htm";
    {
        // The enclosing block closes the stream, so the whole page is on disk before the browser
        // opens it.
        std::ofstream page(path, std::ios::binary);
        // The plain, bold and italic words and the number make four runs a line, hence 100,000 in
        // 25,000 lines.
        for (int i = 0; i < 25000; i++) page << "<br>plain <b>bold</b> <i>italic</i> " << i << "\n";
    }
    char address[1100];
    Path_FileURL(path.c_str(), address, sizeof address);
    auto start = std::chrono::steady_clock::now();
    BrowserWindow_OpenNew(address);
    pump();
    BrowserWindow* w = gCurrentWindow;
    if (!w || !w->currentDocument) return 1;
    // Forces the first paint now, so it falls inside the loading time.
    UpdateWindow(w->window);
    printf("load and first paint: %.1f ms, %d elements\n", ms_since(start), w->currentDocument->elementCount);
    const int rounds = 50;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++) {
        // Invalidating the whole client area each round makes UpdateWindow repaint everything;
        // without it there would be nothing to paint.
        InvalidateRect(w->window, nullptr, TRUE);
        UpdateWindow(w->window);
    }
    printf("full repaint: %.2f ms\n", ms_since(start) / rounds);
    // Moves a page down before the clock starts, so the lines scrolled next are not at the very
    // top.
    SendMessageA(w->window, WM_KEYDOWN, VK_NEXT, 0);
    start = std::chrono::steady_clock::now();
    // Down and up alternate, 25 of each in 50 rounds, so the view stays in one place and does not
    // drift through the page.
    for (int i = 0; i < rounds; i++) SendMessageA(w->window, WM_KEYDOWN, i % 2 ? VK_UP : VK_DOWN, 0);
    printf("one-line scroll: %.2f ms\n", ms_since(start) / rounds);
    start = std::chrono::steady_clock::now();
    HTML_OnCommand(w->window, CMD_SELECT_ALL, nullptr, 0);
    printf("select all with its highlight: %.1f ms\n", ms_since(start));
    BrowserWindow_CloseAll();
    pump();
    DeleteFileA(path.c_str());
    ShellFixture_Stop();
    App_RunExitCallbacks();
    return 0;
}
