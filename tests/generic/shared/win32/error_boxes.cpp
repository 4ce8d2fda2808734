// Shows a real warning box (ERR_Report) and a real error box (MSG_ErrorBox) on the test
// display. While each is up a timer reports where it is and what it says, waits for the
// screenshot script's go-ahead file, then closes it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "generic/shared/HTError.h"

namespace {

std::string gGoAhead;   // the script creates <gGoAhead>.<n> once it has its picture
int gBox = 0;
DWORD gStarted = 0;
bool gReported = false;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    char cls[32];
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId() && GetClassNameA(window, cls, sizeof cls) &&
        strcmp(cls, "#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    if (!gReported) {
        gReported = true;
        RECT r;
        GetWindowRect(box, &r);
        char caption[64] = "", text[256] = "";
        GetWindowTextA(box, caption, sizeof caption);
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        for (char* p = text; *p; p++)
            if (*p == '\n' || *p == '\r') *p = '|';
        printf("BOX %d %ld %ld %ld %ld %s|%s\n", gBox, r.left, r.top, r.right - r.left,
               r.bottom - r.top, caption, text);
        fflush(stdout);
    }
    std::string go = gGoAhead + "." + std::to_string(gBox);
    bool go_ahead = GetFileAttributesA(go.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (go_ahead || GetTickCount() - gStarted > 30000)
        PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    gGoAhead = argv[1];
    UINT_PTR timer = SetTimer(nullptr, 0, 50, Tick);
    gStarted = GetTickCount();
    gBox = 0;
    gReported = false;
    ERR_Report(17, "http://127.0.0.1/missing.html", nullptr);
    gBox = 1;
    gReported = false;
    gStarted = GetTickCount();
    MSG_ErrorBox(0, 65282, 18);
    KillTimer(nullptr, timer);
    printf("DONE\n");
    return 0;
}
