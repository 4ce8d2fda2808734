// The frame and its bars: the MDI frame with the bar container (tool bar, URL bar),
// the MDI client and the status bar, their window classes and layout, and the bar
// set that follows the active document window.
#ifndef FRAME_H
#define FRAME_H

#include <stdint.h>

#include "BrowserWindow.h"
#include "platform/wintypes/PlatformTypes.h"

// Private messages between the frame, its bars and the document windows (WM_USER + 300 on).
enum {
    WMU_FRAME_MENU = 1324,          // frame: own the menu again, no bar set
    WMU_DOCWIN_DESTROY = 1325,      // document window: destroy
    WMU_LAYOUT = 1328,              // frame, bars: layout again
    WMU_BAR_HIDE = 1329,
    WMU_BAR_FILL_SHOW = 1330,       // fill a bar for the window in lParam and show it
    WMU_BAR_FILL = 1331,
    WMU_BAR_TAB = 1332,
    WMU_BAR_ESCAPE = 1333,
    WMU_BAR_ENTER = 1334,
    WMU_BAR_FOCUS_GAINED = 1335,
    WMU_BAR_FOCUS_LOST = 1336,      // lParam: the window getting the focus
    WMU_BAR_SUBMIT = 1337,
    WMU_BAR_REFRESH = 1338,
    WMU_BAR_FOCUS_FIRST = 1340,
    WMU_DOCWIN_SCROLL = 1344,       // wParam: an SB_ code
    WMU_NOTHING = 1346,
    WMU_COLORS_CHANGED = 1351,
    WMU_BUSY_START = 1352,
    WMU_BUSY_STOP = 1353
};

enum {
    FRAME_MENU = 32512,
    FRAME_ICON = 32528,
    DOCWIN_ICON = 32529,
    MDICLIENT_ID = 32626,
    TBAR_ID = 32627,
    URLBAR_ID = 32628,
    BUTTONBAR_ID = 32629,
    BHBAR_ID = 32625,
    URL_FIELD_ID = 32630,          // the URL field, for a window driver to find
    MDI_FIRST_CHILD = 113,
    TOOLBAR_BUTTONS = 10,
    TOOLBAR_BUTTON_SIZE = 32,
    STATUS_TEXT_SIZE = 256,
    STRIPE_BITMAP = 324
};

#define FRAME_CLASS_FORMAT "%s_Frame"
#define TBAR_CLASS_FORMAT "%s_TBar"
#define GWC_CLASS_FORMAT "%s_GWC"
#define BHBAR_CLASS_FORMAT "%s_BHBar"

// A row of the tool bar table.
typedef struct ToolbarButton {
    int command;
    int upBitmap;
    int downBitmap;
    int disabledBitmap;
    int gapAfter;                   // in border units
    HWND window;
    int x;
} ToolbarButton;

extern ToolbarButton gToolbarButtons[TOOLBAR_BUTTONS];

// The menu and accelerators of a window kind.
typedef struct MenuDescriptor {
    HMENU menu;
    HACCEL accelerators;
} MenuDescriptor;

// A bar set: its window, height and the zero-terminated controls Tab cycles through.
typedef struct BarSet {
    HWND window;
    int height;
    HWND* focusList;
} BarSet;

// One box of the status bar: its outer frame, the inside, the frame's width.
typedef struct StatusBox {
    RECT outer;
    RECT inner;
    int frameWidth;
} StatusBox;

typedef struct StatusBar {
    HFONT font;
    HBITMAP stripes;                // resource 324
    char text[STATUS_TEXT_SIZE];
    StatusBox textBox;
    StatusBox meterBox;
    int meter;                      // the last painted value
    int shown;
    int height;
} StatusBar;

typedef struct FrameState {
    HWND frame;
    HWND mdiClient;
    HWND barContainer;
    HWND statusBar;
    HBRUSH buttonFace;              // made again when the colours change
    HCURSOR waitCursor;
    HWND menuOwner;                 // the frame, or the active document window
} FrameState;

extern StatusBar gStatusBar;
extern FrameState gFrame;
// The one menu record of the frame and the document windows.
extern MenuDescriptor gMenuDescriptor;

int BHBar_Init(int shown);
int Frame_InitBrush(void);
int Frame_RegisterClass(void);
int Frame_Create(void);
int GWC_RegisterClass(void);
int URLBar_Init(void);
int ButtonBar_Init(void);
int TBar_RegisterClass(void);
int BHBar_RegisterClass(void);
void TBar_SelectBarSet(int set, BrowserWindow* window, int setMenus);
void TBar_Refresh(BrowserWindow* window);
// Answers the previous state.
int TBar_SetBusy(int busy);
void TBar_Layout(HWND frame);
void URLBar_Update(BrowserWindow* window);
void URLBar_Go(int key);
void ButtonBar_UpdateStates(void);
void BHBar_SetText(const char* text);
// 0-100; -1 clears; -2 draws the moving stripes.
void BHBar_SetProgress(int percent);
void BHBar_Layout(HWND frame);
// The busy display's other two parts: the Stop button and the wait cursor.
void Frame_EnableStop(void* stopWindow, int enable);
void Frame_SetWaitCursor(int on);

#endif
