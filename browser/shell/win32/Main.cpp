// brovia's entry point: the start in its fixed order, the message loop, and the
// shutdown that frees everything in its own fixed order.
#include <windows.h>

#include "include/App.h"
#include "include/BrowserWindow.h"
#include "include/Dialogs.h"
#include "include/History.h"
#include "include/Hotlist.h"
#include "include/Print.h"
#include "browser/document/include/Dither.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/ShellStartup.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTAuth.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTCP.h"
#include "generic/shared/WSApi.h"
#include "platform/ctl3d/Ctl3d.h"
#include "platform/win32/Presenter.h"
#include "Preferences.h"

namespace {

// Brings the program up, runs its message loop and tears everything down again. If another
// instance can be activated, the start ends before anything has been set up. Otherwise both a good
// and a failed start end in the same shutdown, and a flag tells it whether the history may be
// saved.
enum { STRING_FORMAT = 65535 };

const char kNoWinSock[] =
    "Cannot find support for Windows Sockets.  Your TCP/IP network may not be functioning properly.  "
    "Proceeding without network support";

void shut_down(HINSTANCE hInstance, int historyLoaded) {
    // Must come before GlobalHistory_Free empties the table. After a failed start the flag is
    // still 0 and nothing is written.
    if (historyLoaded) GlobalHistory_Save();
    Image_FreeCache();
    Hotlist_Free();
    GlobalHistory_Free();
    SessionHistory_Free();
    StyleSheet_FreeAll();
    HTAuth_resetScratch();
    HTAnchor_freeAll();
    HTAtom_freeAll();
    HTScheme_freeAll();
    HTFile_freeSuffixes();
    HTTCP_freeHostName();
    Palette_Free();
    TempFiles_DeleteAll();
    Image_FreePlaceholders();
    Prefs_Free(&gPrefs);
    WS_unload();
    // These callbacks run after the releases above, so they cannot count on the caches, anchors or
    // preferences.
    App_RunExitCallbacks();
    Ctl3dUnregister(hInstance);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR commandLine, int show) {
    gExitCallbacks = nullptr;
    if (App_ActivatePrevInstance()) return 0;
    Ctl3dRegister(hInstance);
    Ctl3dAutoSubclass(hInstance);
    char module[PREFS_PATH];
    DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    App_SetProgramDir(module, length);
    App_ReadSystem();
    // The frame lives on this stack and is popped in both branches below, before the message loop
    // or the shutdown.
    ProgressFrame start;
    ProgressFrame* base = Progress_Push(&start, 0, "Initializing...", nullptr);
    gPrintSetup = nullptr;
    if (hPrevInstance) MSG_ErrorBox(0, STRING_FORMAT, "hPrevInstance not NULL");
    gNetworkEnabled = 1;
    App_ParseCommandLine(commandLine);
    // Defaults go in first, so a setting the read leaves alone keeps its default.
    Prefs_SetDefaults(&gPrefs);
    Prefs_Read(&gPrefs);
    // An address already in gStartURL wins over the home page.
    if (!gStartURL[0]) Prefs_GetHomePageURL(gStartURL, sizeof gStartURL);
    Shell_InstallModules();
    Dialogs_Install();   // the password prompt and the save-as asker
    Splash_Show();
    int result = 0;
    int historyLoaded = 0;
    // App_InitInstance runs only once the window classes are registered.
    if (App_RegisterClasses() && App_InitInstance(show)) {
        historyLoaded = 1;
        Progress_Pop(base);
        // Only a warning: the first window opens and the loop runs without a network.
        if (!WS_isLoaded() && gNetworkEnabled) Present_MessageBox(nullptr, kNoWinSock, gProductName, MB_OK);
        BrowserWindow_OpenNew(gStartURL);
        result = App_MessageLoop();
    } else {
        Progress_Pop(base);
    }
    shut_down(hInstance, historyLoaded);
    return result;
}
