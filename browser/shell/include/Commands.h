// The command table: every menu item, accelerator and tool-bar button gives a command
// 1-41 that the frame dispatches through one table, runs itself or forwards to the
// active document window; the menu's graying, help texts and custom URL menu.
#ifndef COMMANDS_H
#define COMMANDS_H

#include <stddef.h>
#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

enum {
    CMD_CHANGE_URL = 1,
    CMD_OPEN_URL = 2,
    CMD_OPEN_LOCAL = 3,
    CMD_VIEW_SOURCE = 4,
    CMD_SAVE_AS = 5,
    CMD_CLOSE = 6,
    CMD_CLOSE_ALL = 7,
    CMD_PRINT = 8,
    CMD_PAGE_SETUP = 9,
    CMD_PRINTER_SETUP = 10,
    CMD_EXIT = 11,
    CMD_CUT = 12,
    CMD_COPY = 13,
    CMD_PASTE = 14,
    CMD_CLEAR = 15,
    CMD_FIND = 16,
    CMD_PREFERENCES = 17,
    CMD_BACK = 18,
    CMD_FORWARD = 19,
    CMD_HISTORY = 20,
    CMD_ADD_TO_HOTLIST = 21,
    CMD_HOTLIST = 22,
    CMD_TILE = 23,
    CMD_CASCADE = 24,
    CMD_ARRANGE_ICONS = 25,
    CMD_HELP = 26,
    CMD_ABOUT = 27,
    CMD_RELOAD = 28,
    CMD_LOAD_MISSING_IMAGES = 29,
    CMD_FIND_AGAIN = 30,
    CMD_HOME = 31,
    CMD_LOAD_IMAGES_AUTOMATICALLY = 32,
    CMD_SET_HOME_PAGE = 33,
    CMD_HISTORY_SETTINGS = 34,
    CMD_SET_PROXY = 35,
    CMD_STYLES = 36,
    CMD_TEMPORARY_FILES = 37,
    CMD_VIEWERS = 38,
    CMD_APPLICATIONS = 39,
    CMD_SELECT_ALL = 40,
    CMD_STOP = 41,
    CMD_COUNT = 41,
    CMD_WINDOW_LIST = 113,          // status text of every MDI window-list item (113-121)
    CMD_SELECT_WINDOW = 122,
    CMD_CUSTOM_URL_FIRST = 32544,   // item i of the custom URL menu
    CMD_CUSTOM_URL_ITEMS = 32,
    SHARED_URL_SIZE = 1024
};

typedef void (*CommandHandler)(HWND frame);

// The forwarding marker of a table row; a null row is not implemented.
#define CC_FORWARD ((CommandHandler)(intptr_t)-1)

// Entry n - 1 for command n.
extern const CommandHandler CC_CommandTable[CMD_COUNT];
// The URL text the prompts edit and the URL field submits.
extern char gSharedURL[SHARED_URL_SIZE];

int CC_OnCommand(HWND frame, int id, HWND control, int notification);
void CC_Forward(HWND frame, int id);
void CC_GrayUnimplemented(HMENU menu);
int CC_FindWindowMenu(HMENU menu);
void CC_OnInitMenu(HWND frame, HMENU menu);
void CC_OnMenuSelect(HWND frame, HMENU menu, int id, HMENU popup, UINT flags);
void CC_BuildCustomURLMenu(HMENU menu);
void CC_CustomURLCommand(int index);

// The menu flags CC_MenuSelectKey reads (MF_POPUP, MF_SYSMENU).
enum { CC_MENU_POPUP = 0x0010, CC_MENU_SYSMENU = 0x2000, CC_MENU_CLOSING = 0xFFFF };
// The status-text key of a selected menu item: 0 (the empty text) when the menu is
// closing (no menu and flags 0xFFFF), for popups and the system menu; 113 for every
// item of the window list; otherwise the id.
int CC_MenuSelectKey(int id, UINT flags, int hasMenu);
// The custom URL menu's item of a command id (32544..32576), -1 for any other id.
int CC_CustomURLIndex(int id);
// The address of a custom item; none when the menu is off, the index has no item or
// the address is empty.
const char* CC_CustomURLAddress(int index);
// The status text of a key: empty for 0, a custom item's address, else the string
// `load` gives (it answers the length, 0 when there is no such string).
typedef int (*CC_StringLoader)(unsigned id, char* out, size_t size);
void CC_StatusText(int key, CC_StringLoader load, char* out, int size);

#endif
