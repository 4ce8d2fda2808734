// The start of brovia: the start-up globals the shell reads, the hand-over to a
// running instance, the command line, the exit callbacks, the splash window and the
// message loop.
#ifndef APP_H
#define APP_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"
#include "PrefsPaths.h"
#ifdef _WIN32
#include "generic/shared/win32/HTWindow.h"   // gFrameWindow, gMDIClient
#endif

#define APP_FULL_NAME "ORV Roamwell Tolmar"   // titles the frame and the splash window
#define APP_SETTINGS_BASE "brovia"

enum { APP_URL_SIZE = 1024, APP_ACCELERATORS = 32513, APP_SPLASH_BITMAP = 352, APP_SPLASH_MS = 3000 };

typedef void (*ExitCallback)(void);

typedef struct ExitCallbackNode {
    ExitCallback callback;
    struct ExitCallbackNode* next;
} ExitCallbackNode;

extern char gStartURL[APP_URL_SIZE];
extern int gNetworkEnabled;         // 0 after "-local"
extern int gGrabImages;             // "-grab": every decoded inline image goes to a file
extern int gNoSplash;
extern int gSmallScreen;            // SM_CXFULLSCREEN below 801
extern int gIsWin32s;
extern int gWindowsVersion;         // major version
extern int gBorderHeight;           // SM_CYBORDER: the unit of bar and button borders
extern ExitCallbackNode* gExitCallbacks;   // newest first
extern HACCEL gAccelTable;

// 1 when a running instance took the start (this one must end).
int App_ActivatePrevInstance(void);
void App_ParseCommandLine(const char* text);
// The next word, or none at the end of the text.
const char* App_NextWord(const char* text);
int App_RegisterClasses(void);
int App_InitInstance(int show);
int App_MessageLoop(void);
void App_AddExitCallback(ExitCallback callback);
void App_RunExitCallbacks(void);
void Splash_Show(void);
void Splash_Close(void);
void Path_StripFileName(char* path);
// gProgramDir and gIniPath from the module file name GetModuleFileName gave (length
// characters); a name that fills the 260-character buffer counts as unreadable: no
// program directory, "brovia.ini" in the current directory. 1 when the name was usable.
int App_SetProgramDir(const char* moduleName, uint32_t length);
// gIsWin32s, gWindowsVersion, gSmallScreen and gBorderHeight from the system (Win32).
void App_ReadSystem(void);

#endif
