// Form-control child windows: made hidden, destroyed while they exist, sized by
// their outer rectangle, and filled and read through their own messages.
#include <windows.h>

#include <string.h>

#include <string>

#include "ControlWindow.h"

namespace {

// Supplies the Win32 side of form controls as a set of small functions that
// ControlWindow_SystemProvider hands out in one table. A control starts in create, hidden and
// without size, is then filled, sized and shown, and is read back through messages until destroy
// ends it. No state is kept here: the window handle is the only link between calls, and the
// controls hold the data. Error results from list and combo messages are mostly turned into 0, -1
// or empty text.
void destroy(HWND control) {
    if (IsWindow(control)) DestroyWindow(control);
}

SIZE size(HWND control) {
    SIZE got = {0, 0};
    RECT box;
    // A handle that is no longer a window, or whose rectangle can't be read, yields 0 by 0.
    if (IsWindow(control) && GetWindowRect(control, &box)) {
        got.cx = box.right - box.left;
        got.cy = box.bottom - box.top;
    }
    return got;
}

std::string text(HWND control) {
    int length = GetWindowTextLengthA(control);
    if (length <= 0) return std::string();
    // Room for the terminator is needed because GetWindowTextA writes one. The reported length can
    // exceed the real one, so the string is then cut to the count actually copied.
    std::string got(static_cast<size_t>(length) + 1, '\0');
    got.resize(static_cast<size_t>(GetWindowTextA(control, &got[0], length + 1)));
    return got;
}

int checked(HWND control) { return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

int current_selection(HWND control) { return static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0)); }

// An item's text by its length and text messages; empty for an item there is not.
std::string item_text(HWND control, int item, UINT lengthMessage, UINT textMessage) {
    LRESULT length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(item), 0);
    // An item that doesn't exist gives -1 here, which is caught together with empty text before
    // any buffer is sized from it.
    if (length <= 0) return std::string();
    std::string got(static_cast<size_t>(length) + 1, '\0');
    LRESULT copied = SendMessageA(control, textMessage, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&got[0]));
    // An error or a count beyond the measured length gives empty text, so the string never grows
    // past what was allocated.
    got.resize(copied > 0 && copied <= length ? static_cast<size_t>(copied) : 0);
    return got;
}

std::string combo_item_text(HWND control, int item) { return item_text(control, item, CB_GETLBTEXTLEN, CB_GETLBTEXT); }

int item_count(HWND control) {
    LRESULT count = SendMessageA(control, LB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
}

std::string list_item_text(HWND control, int item) { return item_text(control, item, LB_GETTEXTLEN, LB_GETTEXT); }

int item_selected(HWND control, int item) {
    // LB_GETSEL answers above 0 for a selected item, 0 for an unselected one and -1 for an error,
    // so an invalid item reads as unselected.
    return SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0 ? 1 : 0;
}

int top_index(HWND control) {
    LRESULT top = SendMessageA(control, LB_GETTOPINDEX, 0, 0);
    return top > 0 ? static_cast<int>(top) : 0;
}

int item_height(HWND control) {
    LRESULT height = SendMessageA(control, LB_GETITEMHEIGHT, 0, 0);
    return height > 0 ? static_cast<int>(height) : 0;
}

// The CONTROL_ values go to CreateWindowA unconverted, so each must equal its Windows counterpart;
// a mismatch stops the build here and in the two checks below.
static_assert(CONTROL_CHILD == WS_CHILD && CONTROL_BORDER == WS_BORDER && CONTROL_VSCROLL == WS_VSCROLL &&
                  CONTROL_HSCROLL == WS_HSCROLL,
              "window styles");
static_assert(CONTROL_EDIT_MULTILINE == ES_MULTILINE && CONTROL_EDIT_PASSWORD == ES_PASSWORD &&
                  CONTROL_EDIT_AUTOVSCROLL == ES_AUTOVSCROLL && CONTROL_EDIT_AUTOHSCROLL == ES_AUTOHSCROLL &&
                  CONTROL_EDIT_WANTRETURN == ES_WANTRETURN,
              "edit styles");
static_assert(CONTROL_BUTTON_PUSH == BS_PUSHBUTTON && CONTROL_BUTTON_AUTOCHECKBOX == BS_AUTOCHECKBOX &&
                  CONTROL_BUTTON_RADIO == BS_RADIOBUTTON && CONTROL_LIST_EXTENDEDSEL == LBS_EXTENDEDSEL &&
                  CONTROL_COMBO_DROPDOWNLIST == CBS_DROPDOWNLIST,
              "control styles");

HWND create(const char* className, uint32_t style, HWND parent, int id, int32_t userData) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
    // WS_VISIBLE is masked out whatever the caller passes, so the control can't flash up at zero
    // size before it is placed. For a child window the menu argument carries the control id.
    HWND control = CreateWindowA(className, "", style & ~static_cast<uint32_t>(WS_VISIBLE), 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // The user data is set after creation, so messages handled during CreateWindowA still see 0
    // there.
    if (control) SetWindowLongPtrA(control, GWLP_USERDATA, static_cast<LONG_PTR>(userData));
    return control;
}

void set_size(HWND control, int32_t width, int32_t height) {
    // SWP_NOMOVE makes the two zeros for the position ignored; only the outer size changes.
    SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void show(HWND control, int visible) { ShowWindow(control, visible ? SW_SHOW : SW_HIDE); }

int add_item(HWND control, int combo, const char* itemText) {
    LRESULT at = SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemText));
    // LB_ERR is -1 and LB_ERRSPACE is -2; both come back as -1. Otherwise this is the item's
    // actual position, which in a sorted list need not be the last.
    return at >= 0 ? static_cast<int>(at) : -1;
}

void set_current(HWND control, int combo, int item) {
    SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

void set_item_selected(HWND control, int item, int selected) {
    // LB_SETSEL takes the state in wParam and the item in lParam, the reverse of the neighbouring
    // messages, and works only on multiple-selection lists.
    SendMessageA(control, LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(item));
}

void set_text(HWND control, const char* newText) { SetWindowTextA(control, newText); }

void set_check(HWND control, int check) { SendMessageA(control, BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0); }

void limit_text(HWND control, int32_t limit) { SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0); }

// The control's DC holds the system font until it is given another: that is what its
// text is drawn in.
ControlMetrics metrics(HWND control, const char* label) {
    ControlMetrics got = {0, 0, {0, 0}};
    HDC dc = GetDC(control);
    // Without a DC the metrics are all zero, so callers must be ready for a zero width and height.
    if (!dc) return got;
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm)) {
        got.averageWidth = tm.tmAveCharWidth;
        got.height = tm.tmHeight;
    }
    SIZE extent = {0, 0};
    if (GetTextExtentPoint32A(dc, label, static_cast<int>(strlen(label)), &extent)) got.label = extent;
    ReleaseDC(control, dc);
    return got;
}

}  // namespace

ControlWindows ControlWindow_SystemProvider(void) {
    // The table is filled by position, so this order must match the members of ControlWindows; two
    // functions of the same type swapped here would still compile.
    ControlWindows provider = {destroy,    size,           text,          checked,   current_selection, combo_item_text,
                               item_count, list_item_text, item_selected, top_index, item_height,       create,
                               set_size,   show,           add_item,      set_current, set_item_selected, set_text,
                               set_check,  limit_text,     metrics};
    return provider;
}
