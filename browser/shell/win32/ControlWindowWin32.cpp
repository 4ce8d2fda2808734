// Form-control child windows: destroyed while they exist, sized by their outer
// rectangle, and read through their own messages.
#include <windows.h>

#include <string>

#include "ControlWindow.h"

namespace {

void destroy(HWND control) {
    if (IsWindow(control)) DestroyWindow(control);
}

SIZE size(HWND control) {
    SIZE got = {0, 0};
    RECT box;
    if (IsWindow(control) && GetWindowRect(control, &box)) {
        got.cx = box.right - box.left;
        got.cy = box.bottom - box.top;
    }
    return got;
}

std::string text(HWND control) {
    int length = GetWindowTextLengthA(control);
    if (length <= 0) return std::string();
    std::string got(static_cast<size_t>(length) + 1, '\0');
    got.resize(static_cast<size_t>(GetWindowTextA(control, &got[0], length + 1)));
    return got;
}

int checked(HWND control) { return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

int current_selection(HWND control) { return static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0)); }

// An item's text by its length and text messages; empty for an item there is not.
std::string item_text(HWND control, int item, UINT lengthMessage, UINT textMessage) {
    LRESULT length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(item), 0);
    if (length <= 0) return std::string();
    std::string got(static_cast<size_t>(length) + 1, '\0');
    LRESULT copied = SendMessageA(control, textMessage, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&got[0]));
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

}  // namespace

ControlWindows ControlWindow_SystemProvider(void) {
    ControlWindows provider = {destroy,   size,       text,          checked,       current_selection, combo_item_text,
                               item_count, list_item_text, item_selected, top_index, item_height};
    return provider;
}
