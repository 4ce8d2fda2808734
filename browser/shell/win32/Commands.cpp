// The frame's commands: the 41-row table and its dispatch, the menu's graying and help
// texts, the custom URL menu, Open Local and Help.
#include <windows.h>

#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include "include/App.h"
#include "include/BrowserWindow.h"
#include "include/Buttons.h"
#include "include/Commands.h"
#include "include/Dialogs.h"
#include "include/DocWin.h"
#include "include/Frame.h"
#include "include/Hotlist.h"
#include "include/Print.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTErrorTexts.h"
#include "generic/shared/HTProgress.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "Preferences.h"
#include "PrefsPaths.h"

// Carries out the frame's commands and keeps its menu in step with them. CC_OnCommand looks an id
// up in CC_CommandTable and either calls the handler or passes the id to the current document
// window through CC_Forward; ids outside the table are tried as custom URLs and then left to
// DefFrameProcA. The menu functions gray, check and describe items by the same ids. The handlers
// share gPrefs, gCurrentWindow and gMDIClient, and this buffer carries the address accepted in one
// URL prompt over to the next.
char gSharedURL[SHARED_URL_SIZE] = "";

namespace {

enum { STRING_NOT_IMPLEMENTED = 65280, STRING_FORMAT = 65535 };

HWND active_child(HWND frame) {
    HWND client = gMDIClient ? gMDIClient : frame;
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
}

// Testing gCurrentWindow first makes these commands do nothing when no window is open; calling
// CC_Forward directly would bring up its error box instead.
void forward_when_window(HWND frame, int id) {
    if (gCurrentWindow) CC_Forward(frame, id);
}

// The prompts edit a copy, so that Cancel leaves the text as it was.
bool prompt(HWND frame, const char* title, const char* label, char* text, int size) {
    char edited[SHARED_URL_SIZE];
    // The edited copy lives in a local buffer, so a caller's larger size is cut down to that
    // buffer before the dialog may write to it.
    if (size > static_cast<int>(sizeof edited)) size = sizeof edited;
    // Any result but 0 counts as Cancel, and text is then left untouched.
    if (DlgPrompt_Run(frame, title, label, text, edited, size) != 0) return false;
    snprintf(text, static_cast<size_t>(size), "%s", edited);
    return true;
}

void change_url(HWND frame) {
    if (prompt(frame, "Change URL", "Enter URL", gSharedURL, SHARED_URL_SIZE)) BrowserWindow_Open(gSharedURL);
}

void open_url(HWND frame) {
    if (prompt(frame, "Open URL", "Enter URL:", gSharedURL, SHARED_URL_SIZE)) BrowserWindow_OpenNew(gSharedURL);
}

// "file:///" and the path in URL form, in a new window.
void open_file(const char* path) {
    char address[APP_URL_SIZE];
    if (Path_FileURL(path, address, sizeof address)) BrowserWindow_OpenNew(address);
}

char gOpenDir[MAX_PATH] = "";
DWORD gOpenFilter = 1;

void open_local(HWND frame) {
    // Only an empty directory is seeded from the configuration directory; after a successful
    // choice the last directory used is offered again.
    if (!gOpenDir[0]) Prefs_GetConfigDir(gOpenDir, sizeof gOpenDir);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = frame;
    // The list is pairs of label and pattern, each ended by a NUL. The literal's own terminator
    // supplies the second NUL that ends the whole list.
    ofn.lpstrFilter = "HTML files (*.htm)\0*.htm\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = gOpenFilter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = gOpenDir;
    ofn.lpstrTitle = "Open Local";
    // OFN_NOCHANGEDIR keeps browsing from moving the process's current directory, which relative
    // paths elsewhere would depend on.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!CommonDialog_Show(kOpenFileDialog, &ofn)) return;
    file[sizeof file - 1] = '\0';
    gOpenFilter = ofn.nFilterIndex;
    // nFileOffset is where the file name starts, so one less drops the backslash before it: for
    // C:\web\a.htm the offset is 7, end is 6 and C:\web is kept. An offset of 0 or one past the
    // text gives an empty directory, which the next call seeds afresh.
    size_t end = ofn.nFileOffset > 0 && ofn.nFileOffset <= strlen(file) ? ofn.nFileOffset - 1 : 0;
    snprintf(gOpenDir, sizeof gOpenDir, "%.*s", static_cast<int>(end), file);
    open_file(file);
}

void help(HWND frame) {
    if (!gPrefs.helpFile[0]) return;
    char path[MAX_PATH];
    Prefs_GetHelpDir(path, sizeof path);
    size_t n = strlen(path);
    snprintf(path + n, sizeof path - n, "\\%s", gPrefs.helpFile);
    size_t length = strlen(gPrefs.helpFile);
    // The length test keeps the pointer inside the name. For guide.HLP, 9 characters long, the
    // comparison starts at 5 and ignores case, so WinHelp gets it; a name with another ending
    // opens as a page in a new window.
    if (length >= 4 && _stricmp(gPrefs.helpFile + length - 4, ".hlp") == 0)
        WinHelpA(frame, path, HELP_CONTENTS, 0);
    else
        open_file(path);
}

// The prompt works on a local copy, so Cancel changes neither the setting nor the stored
// preferences. After OK the text is cut to the setting's own size and all preferences are written
// at once.
void set_setting(HWND frame, const char* title, char* setting, size_t size) {
    char text[SHARED_URL_SIZE];
    snprintf(text, sizeof text, "%s", setting);
    if (!prompt(frame, title, "Enter URL", text, SHARED_URL_SIZE)) return;
    snprintf(setting, size, "%s", text);
    Prefs_Write(&gPrefs);
}

void close_window(HWND frame) {
    HWND child = active_child(frame);
    if (child) SendMessageA(child, WM_CLOSE, 0, 0);
}

// The number in each handler's name is its command id, so c12 must stand twelfth in
// CC_CommandTable. The thin wrappers give every row the same signature.
void c1(HWND f) { change_url(f); }
void c2(HWND f) { open_url(f); }
void c3(HWND f) { open_local(f); }
void c6(HWND f) { close_window(f); }
void c7(HWND) { BrowserWindow_CloseAll(); }
void c8(HWND f) { CC_Forward(f, CMD_PRINT); }
void c9(HWND f) { DlgPageSetup_Run(f, &gPrefs.pageSetup); }
void c10(HWND f) { DlgPrnt_RunDialog(f, 0); }
// Posted rather than sent, so the frame starts to close only after this handler and CC_OnCommand
// have returned.
void c11(HWND f) { PostMessageA(f, WM_CLOSE, 0, 0); }
void c12(HWND f) { forward_when_window(f, CMD_CUT); }
void c13(HWND f) { forward_when_window(f, CMD_COPY); }
void c14(HWND f) { forward_when_window(f, CMD_PASTE); }
void c15(HWND f) { forward_when_window(f, CMD_CLEAR); }
void c16(HWND f) { forward_when_window(f, CMD_FIND); }
void c17(HWND f) { DlgPrefs_Run(f, &gPrefs); }
void c18(HWND f) { forward_when_window(f, CMD_BACK); }
void c19(HWND f) { forward_when_window(f, CMD_FORWARD); }
void c20(HWND f) { DlgHotlist_Run(f, HISTORY_MODE, gCurrentWindow); }
void c22(HWND f) { DlgHotlist_Run(f, HOTLIST_MODE, gCurrentWindow); }
void c23(HWND) { SendMessageA(gMDIClient, WM_MDITILE, MDITILE_SKIPDISABLED, 0); }
void c24(HWND) { SendMessageA(gMDIClient, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0); }
void c25(HWND) { SendMessageA(gMDIClient, WM_MDIICONARRANGE, 0, 0); }
void c26(HWND f) { help(f); }
void c27(HWND f) { About_Run(f); }
void c31(HWND f) { forward_when_window(f, CMD_HOME); }
// Only the setting in memory flips here; the menu's check mark follows when CC_OnInitMenu next
// runs.
void c32(HWND) { gPrefs.displayInlineImages = !gPrefs.displayInlineImages; }
void c33(HWND f) { set_setting(f, "Set Home Page", gPrefs.homePage, sizeof gPrefs.homePage); }
void c34(HWND f) { DlgHistSettings_Run(f, &gPrefs); }
void c35(HWND f) { set_setting(f, "Set Proxy Server", gPrefs.proxyServer, sizeof gPrefs.proxyServer); }
void c36(HWND f) { DlgStyles_Run(f, &gPrefs); }
void c37(HWND f) { DlgTempFiles_Run(f, &gPrefs); }
void c38(HWND f) { DlgViewers_Run(f); }
void c41(HWND) { Progress_SetAbort(1); }

#define FWD CC_FORWARD

// The items grayed while the frame owns the menu.
const int kNeedWindow[] = {40, 31, 1, 18, 19, 13, 14, 16, 30, 29, 28, 5, 8, 4, 21, 6, 7};

int last_key = -1;

}  // namespace

// Row id - 1 serves command id, so the order is fixed and a row can't be removed without shifting
// those after it. FWD marks commands the document window carries out, and a null row, here id 39,
// is grayed by CC_GrayUnimplemented and answered with an error box.
const CommandHandler CC_CommandTable[CMD_COUNT] = {
    c1,  c2,  c3,  FWD, FWD, c6,  c7,  c8,  c9,  c10, c11, c12, c13, c14,
    c15, c16, c17, c18, c19, c20, FWD, c22, c23, c24, c25, c26, c27, FWD,
    FWD, FWD, c31, c32, c33, c34, c35, c36, c37, c38, nullptr, FWD, c41,
};

int CC_OnCommand(HWND frame, int id, HWND control, int notification) {
    (void)control;
    (void)notification;
    if (id >= 1 && id <= CMD_COUNT) {
        // A command posted while a load or a print job runs could free the windows under
        // it: only Stop gets through.
        if ((gBusy || gPrinting) && id != CMD_STOP) return 0;
        CommandHandler handler = CC_CommandTable[id - 1];
        if (handler == CC_FORWARD)
            CC_Forward(frame, id);
        else if (handler)
            handler(frame);
        else
            MSG_ErrorBox(0, STRING_NOT_IMPLEMENTED, "CC_OnCommand", id);
        return 0;
    }
    int index = CC_CustomURLIndex(id);
    if (index >= 0) {
        // A custom URL chosen during a load or print job is dropped, but still counts as handled.
        if (!gBusy && !gPrinting) CC_CustomURLCommand(index);
        return 0;
    }
    // The remaining ids must reach DefFrameProcA, because MDI handles its own commands there, such
    // as picking a child from the window list.
    DefFrameProcA(frame, gMDIClient, WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control));
    return 0;
}

void CC_Forward(HWND frame, int id) {
    (void)frame;
    // The message is sent, not posted, so the document window has finished with the command when
    // this returns.
    if (gCurrentWindow && gCurrentWindow->window)
        SendMessageA(gCurrentWindow->window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    else
        MSG_ErrorBox(0, STRING_FORMAT, "CC_Forward: unable to forward message 0x%x.\n", id);
}

void CC_GrayUnimplemented(HMENU menu) {
    if (!menu) return;
    for (int id = 1; id <= CMD_COUNT; ++id)
        if (!CC_CommandTable[id - 1]) EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_GRAYED);
}

// Recognizes the window menu by its first item, CMD_TILE, so that item has to stay first. The
// result is a position in the menu bar, and 0 is also the answer when no popup matches.
int CC_FindWindowMenu(HMENU menu) {
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        HMENU popup = GetSubMenu(menu, i);
        if (popup && GetMenuItemID(popup, 0) == CMD_TILE) return i;
    }
    return 0;
}

void CC_OnInitMenu(HWND frame, HMENU menu) {
    CheckMenuItem(menu, CMD_LOAD_IMAGES_AUTOMATICALLY,
                  MF_BYCOMMAND | (gPrefs.displayInlineImages ? MF_CHECKED : MF_UNCHECKED));
    HWND child = active_child(frame);
    // Without an active child, or while the frame owns the menu, the items that need a window are
    // grayed here; otherwise the child settles their state in its own WM_INITMENU.
    if (!child || gFrame.menuOwner == frame) {
        for (int id : kNeedWindow) EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    SendMessageA(child, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
}

void CC_OnMenuSelect(HWND frame, HMENU menu, int id, HMENU popup, UINT flags) {
    (void)popup;
    if (gStatusBar.shown) {
        int key = CC_MenuSelectKey(id, flags, menu != nullptr);
        // Moving within the same item repeats the message, so the text is loaded and drawn only
        // when the key changes.
        if (key != last_key) {
            last_key = key;
            char text[STATUS_TEXT_SIZE];
            CC_StatusText(key, ERR_LoadString, text, sizeof text);
            BHBar_SetText(text);
        }
    }
    DefFrameProcA(frame, gMDIClient, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
}

void CC_BuildCustomURLMenu(HMENU menu) {
    if (!menu || !gPrefs.customMenuEnabled) return;
    HMENU custom = CreatePopupMenu();
    if (!custom) return;
    int count = Hash_Count(&gPrefs.customMenu);
    // An item's id is its table index plus CMD_CUSTOM_URL_FIRST, and separators and skipped
    // entries use up an index too. With News, -, Mail the ids are first + 0, none and first + 2,
    // so an id still leads back to its entry.
    for (int i = 0; i < count && i < CMD_CUSTOM_URL_ITEMS; ++i) {
        const char* title = nullptr;
        if (Hash_GetAt(&gPrefs.customMenu, i, &title, nullptr, nullptr) < 0 || !title) continue;
        if (strcmp(title, "-") == 0)
            AppendMenuA(custom, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(custom, MF_STRING, static_cast<UINT_PTR>(CMD_CUSTOM_URL_FIRST + i), title);
    }
    const char* name = gPrefs.customMenuName[0] ? gPrefs.customMenuName : "URL";
    // Position 3 makes this the fourth entry of the bar. Once inserted, the popup belongs to the
    // menu and is destroyed with it.
    InsertMenuA(menu, 3, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(custom), name);
}

void CC_CustomURLCommand(int index) {
    const char* address = CC_CustomURLAddress(index);
    if (!address) return;
    // Open may load at once: the table's strings do not outlive a change to it.
    char copy[APP_URL_SIZE];
    snprintf(copy, sizeof copy, "%s", address);
    BrowserWindow_Open(copy);
}
