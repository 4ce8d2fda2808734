// The form-control windows as the document engine sees them: made and filled by the
// form builder, sized by layout, read by the painter when it draws their pictures on
// paper and by submission, and destroyed with their document. Natively they are an
// in-memory fake (ControlWindowFake.h); tests may install a table of their own.
#ifndef CONTROLWINDOW_H
#define CONTROLWINDOW_H

#include <stdint.h>

#include <string>

#include "platform/wintypes/PlatformTypes.h"

// The window styles of the form controls, with the system's values.
enum {
    CONTROL_CHILD = 0x40000000,
    CONTROL_BORDER = 0x00800000,
    CONTROL_VSCROLL = 0x00200000,
    CONTROL_HSCROLL = 0x00100000,
    CONTROL_EDIT_MULTILINE = 0x0004,
    CONTROL_EDIT_PASSWORD = 0x0020,
    CONTROL_EDIT_AUTOVSCROLL = 0x0040,
    CONTROL_EDIT_AUTOHSCROLL = 0x0080,
    CONTROL_EDIT_WANTRETURN = 0x1000,
    CONTROL_BUTTON_PUSH = 0x0000,
    CONTROL_BUTTON_AUTOCHECKBOX = 0x0003,
    CONTROL_BUTTON_RADIO = 0x0004,
    CONTROL_LIST_EXTENDEDSEL = 0x0800,
    CONTROL_COMBO_DROPDOWNLIST = 0x0003
};

// The text metrics of a control's own device context.
typedef struct ControlMetrics {
    int32_t averageWidth;   // tmAveCharWidth
    int32_t height;         // tmHeight
    SIZE label;             // the extent of the label asked about
} ControlMetrics;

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
    // A child of the parent of that class ("EDIT", "BUTTON", "LISTBOX", "COMBOBOX"),
    // style and id, with the element index as GWL_USERDATA: hidden, at 0, 0, of size
    // 0. None when it cannot be made.
    HWND (*create)(const char* className, uint32_t style, HWND parent, int id, int32_t userData);
    // The window's size; it stays where it is.
    void (*setSize)(HWND control, int32_t width, int32_t height);
    // Shows or hides the window.
    void (*show)(HWND control, int show);
    // CB_ADDSTRING (combo) or LB_ADDSTRING: the new item's position, -1 when refused.
    int (*addItem)(HWND control, int combo, const char* text);
    // CB_SETCURSEL (combo) or LB_SETCURSEL: the item made current.
    void (*setCurrent)(HWND control, int combo, int item);
    // LB_SETSEL of a multiple list: one item's selection.
    void (*setItemSelected)(HWND control, int item, int selected);
    // SetWindowText.
    void (*setText)(HWND control, const char* text);
    // BM_SETCHECK: 1 checked, 0 not.
    void (*setCheck)(HWND control, int checked);
    // EM_LIMITTEXT.
    void (*limitText)(HWND control, int32_t limit);
    // The metrics of the control's DC in its own font, with the label's extent.
    ControlMetrics (*metrics)(HWND control, const char* label);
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
HWND ControlWindow_Create(const char* className, uint32_t style, HWND parent, int id, int32_t userData);
void ControlWindow_SetSize(HWND control, int32_t width, int32_t height);
void ControlWindow_Show(HWND control, int show);
int ControlWindow_AddItem(HWND control, int combo, const char* text);
void ControlWindow_SetCurrent(HWND control, int combo, int item);
void ControlWindow_SetItemSelected(HWND control, int item, int selected);
void ControlWindow_SetText(HWND control, const char* text);
void ControlWindow_SetCheck(HWND control, int checked);
void ControlWindow_LimitText(HWND control, int32_t limit);
// All zero for a control of none.
ControlMetrics ControlWindow_Metrics(HWND control, const char* label);

#endif
