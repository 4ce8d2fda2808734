// Stand-in for the program start: the start-up globals at their values before the
// command line is read.
#include "browser/shell/include/App.h"
#include "StubLog.h"

char gStartURL[APP_URL_SIZE] = "";
int gNetworkEnabled = 1;
int gGrabImages = 0;
int gNoSplash = 0;
int gSmallScreen = 0;
int gIsWin32s = 0;
int gWindowsVersion = 4;
int gBorderHeight = 1;
HACCEL gAccelTable = nullptr;

int App_ActivatePrevInstance(void) {
    StubCall("App_ActivatePrevInstance");
    return 0;
}

void App_ParseCommandLine(const char* text) { StubCall("App_ParseCommandLine").arg(text); }

const char* App_NextWord(const char* text) {
    StubCall("App_NextWord").arg(text);
    return nullptr;
}

int App_RegisterClasses(void) {
    StubCall("App_RegisterClasses");
    return 0;
}

int App_InitInstance(int show) {
    StubCall("App_InitInstance").arg(show);
    return 0;
}

int App_MessageLoop(void) {
    StubCall("App_MessageLoop");
    return 0;
}

void Splash_Show(void) { StubCall("Splash_Show"); }

void Splash_Close(void) { StubCall("Splash_Close"); }

void Path_StripFileName(char* path) { StubCall("Path_StripFileName").arg(path); }
