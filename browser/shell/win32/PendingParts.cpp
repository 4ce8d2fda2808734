// Link stand-ins for the hotlist, the histories, the document window's commands and
// text selection, which their own branches are building: brovia links these until
// they land on main, and the merger deletes this file then. Each does nothing and
// answers its neutral value, except that the document window's commands walk its
// history, so that Back, Forward, Reload and Home work meanwhile.
#include <windows.h>

#include "include/BrowserWindow.h"
#include "include/Commands.h"
#include "include/DocWin.h"
#include "include/History.h"
#include "include/Hotlist.h"
#include "include/Selection.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

// Answers the hotlist, history, selection and document window calls with fixed results, and
// defines the globals that go with them. The list writers and the title editor return -1, the
// stream makers return null, and the hit tests return element -1. HTML_OnCommand is the one
// function with an effect: it finds the window in gWindowList and passes four navigation commands
// on to it. The others leave their arguments and the globals as they were.
HashTable gHotlist;

void Hotlist_Load(void) {}

HTDataStream* HTMLToHotList(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                            HTDataStream* sink) { return nullptr; }

int Hotlist_Add(const char* title, const char* address) { return 0; }

void Hotlist_Delete(int32_t index) {}

int Hotlist_Write(const char* path) { return -1; }

void Hotlist_Save(void) {}

void Hotlist_Free(void) {}

void DlgHotlist_Run(HWND owner, int mode, BrowserWindow* window) {}

// Returns -1 without writing titleOut or addressOut, so both buffers still hold whatever the
// caller put there.
int DlgEditTitleURL_Run(HWND owner, const char* title, const char* address, char* titleOut, char* addressOut,
                        int titleLimit, int addressLimit) { return -1; }

HashTable gGlobalHistory;
HashTable gSessionHistory;

void SessionHistory_Init(void) {}

void GlobalHistory_Load(void) {}

HTDataStream* HTMLToGlobalHistory(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                                  HTDataStream* sink) { return nullptr; }

void GlobalHistory_Add(const char* address, const char* title, time_t when) {}

void History_RecordVisit(const char* address, const char* title, time_t when) {}

void GlobalHistory_DeleteAt(int32_t index) {}

void GlobalHistory_SortByTime(void) {}

void SessionHistory_SortByTime(void) {}

int GlobalHistory_Write(const char* path, int days) { return -1; }

void GlobalHistory_Save(void) {}

int SessionHistory_Write(const char* path, const char* date) { return -1; }

void SessionHistory_Save(void) {}

void GlobalHistory_Free(void) {}

void SessionHistory_Free(void) {}

// Walks gWindowList through next until a handle matches. A window that is not in the list leaves b
// null, and the command is dropped.
void HTML_OnCommand(HWND window, int id, HWND control, int notification) {
    BrowserWindow* b = gWindowList;
    while (b && b->window != window) b = b->next;
    // Menu and accelerator commands come with a null control. Testing it keeps a control whose id
    // happens to equal CMD_BACK or another command from navigating.
    if (!b || control) return;   // a form control's notification
    switch (id) {
    case CMD_BACK: BrowserWindow_Back(b); break;
    case CMD_FORWARD: BrowserWindow_Forward(b); break;
    case CMD_RELOAD: BrowserWindow_Reload(b); break;
    case CMD_HOME: BrowserWindow_Home(b); break;
    default: break;
    }
}

void DocWin_OnInitMenu(HWND window, HMENU menu) {}

void DocWin_SubclassEdit(HWND control) {}

void DocWin_SubclassButton(HWND control) {}

void DocWin_SubclassList(HWND control) {}

void DocWin_SubclassCombo(HWND control) {}

MouseSelection gMouseSelection;

// Element -1 means that no text was hit: DocWin_OnSelectionMove then sets no selection, and
// DocWin_SetSelection clears the one there is.
TextPosition DocWin_HitTestStart(BrowserWindow* window, const Document* document, POINT point) {
    TextPosition none = {-1, 0};
    return none;
}

TextPosition DocWin_HitTestEnd(BrowserWindow* window, const Document* document, POINT point) {
    TextPosition none = {-1, 0};
    return none;
}

HRGN DocWin_SelectionRegion(BrowserWindow* window) { return nullptr; }

void DocWin_SetSelection(BrowserWindow* window, TextPosition a, TextPosition b, int repaint, int dx, int dy) {}

void DocWin_ClearSelection(BrowserWindow* window) {}

void DocWin_ScrollTo(BrowserWindow* window, int32_t x, int32_t y) {}

void DocWin_OnLButtonDown(BrowserWindow* window, POINT point, int shift) {}

void DocWin_OnSelectionMove(BrowserWindow* window, POINT point) {}

// 0 is the answer for a release that ended no drag, so each release counts as a plain click.
int DocWin_OnSelectionEnd(BrowserWindow* window, POINT point) { return 0; }

void DocWin_OnTimer(BrowserWindow* window, UINT timer) {}
