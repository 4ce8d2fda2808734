// The program's start-up and shutdown steps that the shell's windows and navigation
// need, in the order the start runs them, for tests and the shell's test programs.
// Later start-up steps join here as their modules come.
#ifndef SHELLFIXTURE_H
#define SHELLFIXTURE_H

#include "browser/document/include/Dither.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/History.h"
#include "browser/shell/include/Hotlist.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/ShellStartup.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTAuth.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/WSApi.h"

// 0 when started; -1 when WinSock was asked for and could not be bound.
inline int ShellFixture_Start(int network) {
    if (WS_load(network) != 0) return -1;
    // The hotlist and the global history load through their readers.
    Shell_InstallModules();
    Hotlist_Load();
    SessionHistory_Init();
    GlobalHistory_Load();
    TempFiles_Init();
    StyleSheet_Init();
    Palette_Create();
    return 0;
}

inline void ShellFixture_Stop() {
    BrowserWindow_CloseAll();
    GlobalHistory_Save();
    Image_FreeCache();
    Hotlist_Free();
    GlobalHistory_Free();
    SessionHistory_Free();
    Palette_Free();
    StyleSheet_FreeAll();
    TempFiles_DeleteAll();
    HTAuth_resetScratch();
    HTAnchor_freeAll();
    WS_unload();
}

#ifdef _WIN32
#include "browser/shell/include/App.h"
#include "generic/shared/win32/HTWindow.h"

// The program's own start of the frame: its classes and App_InitInstance, which binds
// WinSock (as `network` asks) and makes everything the windows need. 0 when the frame
// is up.
inline int ShellFixture_StartProgram(int network, int show) {
    gNetworkEnabled = network;
    Shell_InstallModules();
    if (!App_RegisterClasses() || !App_InitInstance(show)) return -1;
    return 0;
}

// The frame closed as the user closes it, then the rest of the shutdown.
inline void ShellFixture_StopProgram() {
    if (gFrameWindow) SendMessageA(gFrameWindow, WM_CLOSE, 0, 0);
    Image_FreeCache();
    StyleSheet_FreeAll();
    HTAuth_resetScratch();
    HTAnchor_freeAll();
    Palette_Free();
    TempFiles_DeleteAll();
    Image_FreePlaceholders();
    WS_unload();
}
#endif

#endif
