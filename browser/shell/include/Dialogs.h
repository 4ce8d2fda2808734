// The modal dialogs of brovia: the prompt, technical support, view source, save as,
// directory choice, link colours, viewers, the settings dialogs, authentication and
// Find with its find text.
#ifndef DIALOGS_H
#define DIALOGS_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"
#include "Preferences.h"

struct BrowserWindow;

enum {
    FIND_TEXT_SIZE = 512,
    SAVEAS_HTML = 1,                // filter sets
    SAVEAS_ALL = 2,
    SAVEAS_HTML_OR_TEXT = 3
};

// The Find dialog's text (at most 511 characters, empty at start) and its Match Case.
extern char gFindText[FIND_TEXT_SIZE];
extern int gFindMatchCase;

// 0 on OK, 1 on Cancel.
int DlgPrompt_Run(HWND owner, const char* title, const char* prompt, const char* initial, char* out, int size);
void DlgTechSupport_Run(HWND owner);
void DlgViewSource_Run(HWND owner, const char* address, const char* source);
// The chosen filter (1-based), -1 on Cancel; name (260 characters) in and out.
int DlgSaveAs_Run(HWND owner, const char* directory, char* name, int filterSet, const char* title);
void DlgSelectDirectory(HWND owner, char* path);
COLORREF DlgLinkColor_Run(HWND owner, COLORREF color);
void DlgViewers_Run(HWND owner);
int DlgViewerEdit_Run(HWND owner, ViewerRecord* viewer);
void DlgStyles_Run(HWND owner, Preferences* prefs);
void DlgTempFiles_Run(HWND owner, Preferences* prefs);
void DlgHistSettings_Run(HWND owner, Preferences* prefs);
void DlgPrefs_Run(HWND owner, Preferences* prefs);
// On OK, new texts (each none when it cannot be had); on Cancel both stay as they were.
void DlgAuth_Run(HWND owner, const char* message, char** user, char** password);
int DlgFind_Run(struct BrowserWindow* window);
// Puts the Authentication dialog in as the library's name-and-password prompt (the
// other boxes kept, the frame as owner) and DlgSaveAs_Run as the file writer's asker.
void Dialogs_Install(void);

#endif
