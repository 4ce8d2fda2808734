// The Hotlist dialog, which shows the hotlist or the global history with the same
// buttons, and the Edit Title-URL dialog.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "browser/document/include/Document.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/History.h"
#include "browser/shell/include/Hotlist.h"
#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFWriter.h"
#include "platform/win32/Presenter.h"

#include "ModalDialog.h"

namespace {

// Runs one modal list dialog over either of two hash tables, plus a small two-field dialog for
// editing an entry. The mode picks the table and decides which of key and value is the title. A
// row number in the list box is used directly as a table index, so the handlers that change or
// reorder a table refill the list afterwards. For Go To, the dialog procedure only records the
// chosen row; the page is loaded once the dialog has closed and, in hotlist mode, the table has
// been saved.
enum {
    HOTLIST_DIALOG = 656, HOTLIST_LIST = 657, HOTLIST_ADD = 658, HOTLIST_ADDRESS = 659, HOTLIST_DELETE = 660,
    HOTLIST_EDIT = 661, HOTLIST_EXPORT = 662, HOTLIST_GOTO = 663, HOTLIST_CLOSE = 664,
    EDIT_DIALOG = 1120, EDIT_TITLE = 1121, EDIT_ADDRESS = 1122,
    EDIT_TITLE_LIMIT = 256, EDIT_ADDRESS_LIMIT = 1025,
    MESSAGE_DUPLICATE_TITLE = 38
};

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// Lives on the stack of DlgHotlist_Run, which outlasts the modal dialog. The dialog procedure
// reaches it through DWLP_USER, and chosen carries the result back.
struct HotlistState {
    int mode;
    BrowserWindow* window;
    int chosen;                 // the entry Go To chose, -1 for none
};

// Borrows all four pointers, so they must stay valid until the dialog ends. Each output buffer
// needs room for its limit plus one byte, and is written only by ok(), so a cancelled dialog
// leaves it as it was.
struct EditDialog : ModalDialog {
    const char* title;
    const char* address;
    char* titleOut;
    char* addressOut;
    int titleLimit;
    int addressLimit;
    EditDialog(const char* t, const char* a, char* tOut, char* aOut, int tLimit, int aLimit)
        : title(t), address(a), titleOut(tOut), addressOut(aOut), titleLimit(tLimit), addressLimit(aLimit) {}
    BOOL init(HWND dialog) override {
        // EM_LIMITTEXT restrains only what the user enters. A longer text set by the calls below
        // still goes in whole, which is why ok() caps the copy again.
        SendDlgItemMessageA(dialog, EDIT_TITLE, EM_LIMITTEXT, titleLimit, 0);
        SendDlgItemMessageA(dialog, EDIT_ADDRESS, EM_LIMITTEXT, addressLimit, 0);
        SetDlgItemTextA(dialog, EDIT_TITLE, title ? title : "");
        SetDlgItemTextA(dialog, EDIT_ADDRESS, address ? address : "");
        return TRUE;
    }
    void ok(HWND dialog) override {
        // Within the limits whatever the fields hold.
        GetDlgItemTextA(dialog, EDIT_TITLE, titleOut, titleLimit + 1);
        // The count includes the terminating null: with a limit of 1025, at most 1025 characters
        // and the null go into a buffer of 1026 bytes.
        GetDlgItemTextA(dialog, EDIT_ADDRESS, addressOut, addressLimit + 1);
    }
};

// Any mode other than HISTORY_MODE gets the hotlist.
HashTable* table_of(int mode) { return mode == HISTORY_MODE ? &gGlobalHistory : &gHotlist; }

// The address and the title of entry index of the mode's table.
bool entry(int mode, int index, const char** title, const char** address) {
    const char* key = nullptr;
    const char* value = nullptr;
    // The history is keyed by address and the hotlist by title, hence the swap below. On failure
    // the caller's pointers stay untouched; on success they point at the table's own strings, so
    // copy them before anything that may change the table.
    if (Hash_GetAt(table_of(mode), index, &key, &value, nullptr) != 0) return false;
    *title = mode == HISTORY_MODE ? value : key;
    *address = mode == HISTORY_MODE ? key : value;
    return true;
}

// Returns the selected row, which is also the table index, or -1 when nothing is selected.
int selected(HWND dialog) {
    LRESULT at = SendDlgItemMessageA(dialog, HOTLIST_LIST, LB_GETCURSEL, 0, 0);
    return at == LB_ERR ? -1 : static_cast<int>(at);
}

void show_address(HWND dialog, const HotlistState* state) {
    const char* title = nullptr;
    const char* address = nullptr;
    int at = selected(dialog);
    // With no selection, or a row the table cannot supply, the address field is cleared rather
    // than left showing the previous entry.
    SetDlgItemTextA(dialog, HOTLIST_ADDRESS, at >= 0 && entry(state->mode, at, &title, &address) ? address : "");
}

// Delete and Go To need a selection, Edit also needs the hotlist, and Add needs the hotlist and a
// browser window to take the page from. Export depends only on the list having rows.
void set_buttons(HWND dialog, const HotlistState* state) {
    bool any = selected(dialog) >= 0;
    bool hotlist = state->mode == HOTLIST_MODE;
    EnableWindow(GetDlgItem(dialog, HOTLIST_DELETE), any);
    EnableWindow(GetDlgItem(dialog, HOTLIST_GOTO), any);
    EnableWindow(GetDlgItem(dialog, HOTLIST_EDIT), hotlist && any);
    EnableWindow(GetDlgItem(dialog, HOTLIST_ADD), hotlist && state->window != nullptr);
    EnableWindow(GetDlgItem(dialog, HOTLIST_EXPORT),
                 SendDlgItemMessageA(dialog, HOTLIST_LIST, LB_GETCOUNT, 0, 0) > 0);
}

void fill(HWND dialog, const HotlistState* state) {
    HWND list = GetDlgItem(dialog, HOTLIST_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The sort has to come before the rows are added; sorting later would leave row numbers
    // pointing at other table entries.
    if (state->mode == HISTORY_MODE) GlobalHistory_SortByTime();
    for (int32_t i = 0; i < Hash_Count(table_of(state->mode)); i++) {
        const char* title = nullptr;
        const char* address = nullptr;
        if (entry(state->mode, i, &title, &address))
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    }
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) SendMessageA(list, LB_SETCURSEL, 0, 0);
    // Setting the selection from code sends no LBN_SELCHANGE, so the buttons and the address are
    // brought up to date here by hand.
    set_buttons(dialog, state);
    show_address(dialog, state);
}

// Does nothing without a current document that has an anchor. A successful add refills the list,
// which moves the selection to the first row; a refused one leaves the list alone and reports the
// duplicate title.
void add_current(HWND dialog, HotlistState* state) {
    BrowserWindow* window = state->window;
    Document* document = window ? window->currentDocument : nullptr;
    if (!document || !document->anchor) return;
    if (Hotlist_Add(HTAnchor_title(document->anchor), document->anchor->address)) fill(dialog, state);
    else ERR_Report(MESSAGE_DUPLICATE_TITLE, nullptr, nullptr);
}

void delete_selected(HWND dialog, HotlistState* state) {
    int at = selected(dialog);
    if (at < 0) return;
    // Read before the refill, which empties the list and loses the scroll position. If row 12 was
    // at the top, the list is scrolled back to row 12 afterwards, or as near as the shorter list
    // allows.
    LRESULT top = SendDlgItemMessageA(dialog, HOTLIST_LIST, LB_GETTOPINDEX, 0, 0);
    if (state->mode == HISTORY_MODE) GlobalHistory_DeleteAt(at);
    else Hotlist_Delete(at);
    fill(dialog, state);
    SendDlgItemMessageA(dialog, HOTLIST_LIST, LB_SETTOPINDEX, top, 0);
}

void edit_selected(HWND dialog, HotlistState* state) {
    int at = selected(dialog);
    const char* title = nullptr;
    const char* address = nullptr;
    if (state->mode != HOTLIST_MODE || at < 0 || !entry(state->mode, at, &title, &address)) return;
    // The pool may move while the dialog runs: copies.
    std::string oldTitle = title, oldAddress = address;
    char newTitle[EDIT_TITLE_LIMIT + 1] = "";
    char newAddress[EDIT_ADDRESS_LIMIT + 1] = "";
    if (DlgEditTitleURL_Run(dialog, oldTitle.c_str(), oldAddress.c_str(), newTitle, newAddress, EDIT_TITLE_LIMIT,
                            EDIT_ADDRESS_LIMIT) != 0)
        return;
    // Refused without a word when the title names another item or is empty.
    Hash_ReplaceAt(&gHotlist, at, newTitle, newAddress, 0);
    // Runs after a refused replacement too; the list then simply shows the unchanged entries with
    // the first row selected.
    fill(dialog, state);
}

void export_table(HWND dialog, const HotlistState* state) {
    char name[FWRITER_NAME_SIZE] = "";
    // The setter returns the asker it replaces, so installing null and at once putting the old one
    // back is how the current asker is read.
    HTSaveAsAsker ask = HTFWriter_setSaveAsAsker(nullptr);
    HTFWriter_setSaveAsAsker(ask);
    bool history = state->mode == HISTORY_MODE;
    if (!ask || ask(dialog, nullptr, name, 1, history ? "Export History" : "Export Hotlist") < 0) return;
    int written = history ? GlobalHistory_Write(name, -1) : Hotlist_Write(name);
    char address[PREFS_URL];
    // The exported file is shown in a new window only if the write returned 0 and its path could
    // be turned into a URL.
    if (written == 0 && Path_FileURL(name, address, sizeof address)) BrowserWindow_OpenNew(address);
    if (history) fill(dialog, state);   // the write sorted the table
}

INT_PTR CALLBACK hotlist_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer, and Windows sends some messages before that
    // one. Only the WM_COMMAND cases rely on the stored value.
    HotlistState* state = reinterpret_cast<HotlistState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<HotlistState*>(lParam);
        SetWindowTextA(dialog, state->mode == HISTORY_MODE ? "History" : "Hotlist");
        fill(dialog, state);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case HOTLIST_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) {
                // Posted rather than handled here, so the list box finishes its double-click
                // notification before the dialog is ended. It then takes the same path as the Go
                // To button.
                PostMessageA(dialog, WM_COMMAND, HOTLIST_GOTO, 0);
            } else if (HIWORD(wParam) == LBN_SELCHANGE) {
                show_address(dialog, state);
                set_buttons(dialog, state);
            }
            return TRUE;
        case IDOK:
        case HOTLIST_GOTO:
            // The row must be read while the list box still exists. With nothing selected this
            // stores -1, and the dialog closes without loading anything.
            state->chosen = selected(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
        case HOTLIST_CLOSE:
            EndDialog(dialog, 0);
            return TRUE;
        case HOTLIST_ADD:
            if (state->mode == HOTLIST_MODE) add_current(dialog, state);
            return TRUE;
        case HOTLIST_DELETE:
            delete_selected(dialog, state);
            return TRUE;
        case HOTLIST_EDIT:
            edit_selected(dialog, state);
            return TRUE;
        case HOTLIST_EXPORT:
            export_table(dialog, state);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace

void DlgHotlist_Run(HWND owner, int mode, BrowserWindow* window) {
    // Any mode but HISTORY_MODE is turned into HOTLIST_MODE, so later comparisons see just these
    // two values.
    HotlistState state = {mode == HISTORY_MODE ? HISTORY_MODE : HOTLIST_MODE, window, -1};
    INT_PTR result = Present_DialogBox(instance(), MAKEINTRESOURCEA(HOTLIST_DIALOG), owner, hotlist_proc,
                                       reinterpret_cast<LPARAM>(&state));
    if (result == -1) {
        MSG_ErrorBox(0, STRING_CANNOT_START_DIALOG, "Hotlist");
        return;
    }
    // The hotlist is saved however the dialog was closed, Cancel included, because add, delete and
    // edit have already changed the table.
    if (state.mode == HOTLIST_MODE) Hotlist_Save();
    const char* title = nullptr;
    const char* address = nullptr;
    if (result != IDOK || state.chosen < 0 || !entry(state.mode, state.chosen, &title, &address)) return;
    std::string chosen = address;
    if (window) BrowserWindow_LoadURL(window, chosen.c_str(), 1, 0, 0, 0);
    else BrowserWindow_OpenNew(chosen.c_str());
}

int DlgEditTitleURL_Run(HWND owner, const char* title, const char* address, char* titleOut, char* addressOut,
                        int titleLimit, int addressLimit) {
    // A limit of zero is accepted: the buffer then needs one byte, for the null.
    if (!titleOut || !addressOut || titleLimit < 0 || addressLimit < 0) return -1;
    EditDialog d(title, address, titleOut, addressOut, titleLimit, addressLimit);
    // Returns 0 only for OK; cancelling and failing to open both give -1.
    return ModalDialog_Run(EDIT_DIALOG, "Edit Title-URL", owner, &d) == IDOK ? 0 : -1;
}
