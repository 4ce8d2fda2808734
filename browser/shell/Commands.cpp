// The parts of the command dispatch that need no window: the status-text key of a
// menu selection and the custom URL menu's items.
#include <string.h>

#include "include/Commands.h"
#include "Preferences.h"

int CC_MenuSelectKey(int id, UINT flags, int hasMenu) {
    if (!hasMenu && flags == CC_MENU_CLOSING) return 0;
    if (flags & (CC_MENU_POPUP | CC_MENU_SYSMENU)) return 0;
    if (id >= CMD_WINDOW_LIST && id <= CMD_WINDOW_LIST + 8) return CMD_WINDOW_LIST;
    return id;
}

int CC_CustomURLIndex(int id) {
    // 33 ids for at most 32 items: the last one never has an item.
    if (id < CMD_CUSTOM_URL_FIRST || id > CMD_CUSTOM_URL_FIRST + CMD_CUSTOM_URL_ITEMS) return -1;
    return id - CMD_CUSTOM_URL_FIRST;
}

const char* CC_CustomURLAddress(int index) {
    if (!gPrefs.customMenuEnabled || index < 0) return nullptr;
    const char* address = nullptr;
    if (Hash_GetAt(&gPrefs.customMenu, index, nullptr, &address, nullptr) < 0) return nullptr;
    return address && *address ? address : nullptr;
}

void CC_StatusText(int key, CC_StringLoader load, char* out, int size) {
    if (size <= 0) return;
    out[0] = '\0';
    if (key == 0) return;
    int index = CC_CustomURLIndex(key);
    const char* address = index >= 0 ? CC_CustomURLAddress(index) : nullptr;
    if (address) {
        strncpy(out, address, static_cast<size_t>(size) - 1);
        out[size - 1] = '\0';
        return;
    }
    if (!load || load(static_cast<unsigned>(key), out, static_cast<size_t>(size)) <= 0) out[0] = '\0';
}
