// Stand-in for the program start's Windows side (the native tree's): no frame, no loop.
#include "browser/shell/include/App.h"
#include "StubLog.h"

int App_ActivatePrevInstance(void) {
    StubCall("App_ActivatePrevInstance");
    return 0;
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

void App_ReadSystem(void) { StubCall("App_ReadSystem"); }
