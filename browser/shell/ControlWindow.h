// The form-control windows as the document engine sees them: sized by layout, read
// by the painter when it draws their pictures on paper, and destroyed with their
// document. Natively there are no windows; tests install a table of their own.
#ifndef CONTROLWINDOW_H
#define CONTROLWINDOW_H

#include <string>

#include "platform/wintypes/PlatformTypes.h"

typedef struct ControlWindows {
    // Destroys the window when it still exists.
    void (*destroy)(HWND control);
    // The window's outer size (GetWindowRect); 0 and 0 when it is not a window.
    SIZE (*size)(HWND control);
    // The window's text (an edit field's contents, a button's caption).
    std::string (*text)(HWND control);
    // BM_GETCHECK of a check box or radio button: 1 when checked.
    int (*checked)(HWND control);
    // CB_GETCURSEL of a combo box, -1 when none is selected.
    int (*currentSelection)(HWND control);
    // CB_GETLBTEXT: the text of a combo box's item, empty when there is none.
    std::string (*comboItemText)(HWND control, int item);
    // LB_GETCOUNT, LB_GETTEXT, LB_GETSEL, LB_GETTOPINDEX and LB_GETITEMHEIGHT of a
    // list box: its items, one's text and selection, the first one shown, their height.
    int (*itemCount)(HWND control);
    std::string (*itemText)(HWND control, int item);
    int (*itemSelected)(HWND control, int item);
    int (*topIndex)(HWND control);
    int (*itemHeight)(HWND control);
} ControlWindows;

// Installs a provider (null members: the system's) and returns the one before.
ControlWindows ControlWindow_SetProvider(ControlWindows provider);
ControlWindows ControlWindow_SystemProvider(void);

// Every call answers the neutral value (0, -1 for the selection, empty) for a
// control of none.
void ControlWindow_Destroy(HWND control);
SIZE ControlWindow_Size(HWND control);
std::string ControlWindow_Text(HWND control);
int ControlWindow_Checked(HWND control);
int ControlWindow_CurrentSelection(HWND control);
std::string ControlWindow_ComboItemText(HWND control, int item);
int ControlWindow_ItemCount(HWND control);
std::string ControlWindow_ItemText(HWND control, int item);
int ControlWindow_ItemSelected(HWND control, int item);
int ControlWindow_TopIndex(HWND control);
int ControlWindow_ItemHeight(HWND control);

#endif
