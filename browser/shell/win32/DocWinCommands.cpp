// The document window's commands (those the frame forwards and the form controls'
// notifications), the frame menu's states while it is active, and the keys of the
// form controls that live in it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "browser/document/include/Find.h"
#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Hotlist.h"
#include "browser/shell/include/Print.h"
#include "browser/shell/include/Selection.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFWriter.h"

namespace {

// The MESSAGE_ values go to ERR_Report and the STRING_ one to MSG_ErrorBox. The two HOTLIST_
// limits count characters without the closing NUL, so buffers sized from them add one. The FILTER_
// values are compared with the Save As asker's answer: 1 writes the HTML source, another
// non-negative answer the plain text.
enum {
    MESSAGE_CANNOT_SAVE = 2,
    MESSAGE_CANNOT_COPY = 4,
    MESSAGE_DUPLICATE_TITLE = 38,
    MESSAGE_NOT_AVAILABLE = 41,
    STRING_NOT_IMPLEMENTED = 65280,
    HOTLIST_TITLE_LIMIT = 256,
    HOTLIST_ADDRESS_LIMIT = 1025,
    FILTER_HTML = 1,
    FILTER_TEXT = 2
};

// The BrowserWindow pointer sits in the window's extra bytes at offset 0. A null window gives
// null, which document_of accepts in turn.
BrowserWindow* browser_of(HWND window) {
    return window ? reinterpret_cast<BrowserWindow*>(GetWindowLongPtrA(window, 0)) : nullptr;
}

Document* document_of(BrowserWindow* b) { return b ? b->currentDocument : nullptr; }

// The lower bound matters because -1 is used for "no element"; with a null document no index is
// valid.
bool valid(const Document* d, int32_t i) { return d && i >= 0 && i < d->elementCount; }

// An allocated but empty buffer counts as no source, so View Source does nothing and Save As
// reports it instead of writing an empty HTML file.
bool has_source(const Document* d) { return d && d->source && ByteBuffer_Length(d->source) > 0; }

// Walks up from the focused window, because the focus rests on an inner control: the URL field is
// a child of the URL bar, which is a child of the container.
bool focus_in_bars() {
    if (!gFrame.barContainer) return false;
    for (HWND w = GetFocus(); w; w = GetParent(w))
        if (w == gFrame.barContainer) return true;
    return false;
}

// Binary, so the file holds the bytes as given; 0 when it could not be written.
int write_file(const char* name, const char* bytes, size_t length) {
    FILE* file = fopen(name, "wb");
    if (!file) return 0;
    bool written = length == 0 || fwrite(bytes, 1, length, file) == length;
    // fclose comes first so the file is closed after a short write too. Its result counts because
    // buffered bytes may fail to reach the disk only at this point.
    return fclose(file) == 0 && written;
}

// The source as received: the window keeps a CR before every LF, which goes again.
std::string received_source(ByteBuffer* source) {
    const char* bytes = ByteBuffer_Data(source);
    size_t length = ByteBuffer_Length(source);
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; i++) {
        // Drops a CR only when an LF follows directly: "a\r\nb" becomes "a\nb", while a lone CR or
        // one at the very end is kept.
        if (bytes[i] == '\r' && i + 1 < length && bytes[i + 1] == '\n') continue;
        out.push_back(bytes[i]);
    }
    return out;
}

void save_as(HWND window, BrowserWindow* b) {
    Document* d = document_of(b);
    // The setter hands back the asker it replaces, so reading the current one takes a swap: null
    // goes in, and the next line puts the old one back.
    HTSaveAsAsker ask = HTFWriter_setSaveAsAsker(nullptr);
    HTFWriter_setSaveAsAsker(ask);
    char name[FWRITER_NAME_SIZE] = "";
    int filter = ask ? ask(window, nullptr, name, SAVEAS_HTML_OR_TEXT, "Save As") : -1;
    // With no asker installed the filter is -1 as well, so that case ends quietly, just like a
    // cancelled dialog.
    if (filter < 0 || !name[0]) return;
    int saved;
    if (filter == FILTER_HTML) {
        if (!has_source(d)) {
            ERR_Report(MESSAGE_NOT_AVAILABLE, "HTML source is not available for this document", nullptr);
            return;
        }
        std::string source = received_source(d->source);
        saved = write_file(name, source.data(), source.size());
    } else {
        // The plain text is built for this save and deleted after the write. Without a document
        // the text is null and a file of zero bytes is written.
        ByteBuffer* text = d ? Document_ToPlainText(d) : nullptr;
        saved = write_file(name, text ? ByteBuffer_Data(text) : "", text ? ByteBuffer_Length(text) : 0);
        ByteBuffer_Delete(text);
    }
    if (!saved) ERR_Report(MESSAGE_CANNOT_SAVE, name, nullptr);
}

// Returns nonzero once the text is on the clipboard. The memory block belongs to this function
// until SetClipboardData succeeds and to the system afterwards, so the failure paths free it and
// the success path must not.
int copy_text(HWND window, ByteBuffer* text) {
    if (!text || ByteBuffer_Length(text) == 0) return 0;
    size_t length = ByteBuffer_Length(text);
    // CF_TEXT ends at a NUL, hence the extra byte: five characters take six. SetClipboardData
    // needs movable memory, which is why the block is locked for the copy and unlocked again.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + 1);
    if (!memory) return 0;
    char* bytes = static_cast<char*>(GlobalLock(memory));
    if (!bytes) {
        GlobalFree(memory);
        return 0;
    }
    memcpy(bytes, ByteBuffer_Data(text), length);
    bytes[length] = '\0';
    GlobalUnlock(memory);
    if (!OpenClipboard(window)) {
        GlobalFree(memory);
        return 0;
    }
    // Emptying discards the old contents and makes this window the owner, so it has to come
    // between opening the clipboard and placing the data.
    EmptyClipboard();
    bool placed = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(memory);
    return placed;
}

void copy(HWND window, BrowserWindow* b) {
    ByteBuffer* text = document_of(b) ? Document_SelectionToPlainText(document_of(b)) : nullptr;
    // An empty selection, a missing document and a clipboard failure all give 0 here and so share
    // one message.
    if (!copy_text(window, text)) ERR_Report(MESSAGE_CANNOT_COPY, nullptr, nullptr);
    ByteBuffer_Delete(text);
}

void add_to_hotlist(HWND window, Document* d) {
    std::string address = DocWin_Address(d);
    const char* title = d->anchor ? HTAnchor_title(d->anchor) : nullptr;
    char titleOut[HOTLIST_TITLE_LIMIT + 1] = "", addressOut[HOTLIST_ADDRESS_LIMIT + 1] = "";
    // A page without a title is offered with its address as the title; a nonzero result from the
    // dialog adds nothing.
    if (DlgEditTitleURL_Run(window, title && *title ? title : address.c_str(), address.c_str(), titleOut, addressOut,
                            HOTLIST_TITLE_LIMIT, HOTLIST_ADDRESS_LIMIT) != 0)
        return;
    if (!addressOut[0]) return;
    // If the user clears the title, the address takes its place. A zero from Hotlist_Add is
    // reported as a duplicate title.
    if (!Hotlist_Add(titleOut[0] ? titleOut : addressOut, addressOut))
        ERR_Report(MESSAGE_DUPLICATE_TITLE, nullptr, nullptr);
}

void select_all(BrowserWindow* b) {
    Document* d = document_of(b);
    if (!d || d->lastElement < 0 || !valid(d, d->lastElement) || d->elementCount <= 0) return;
    const Element& last = d->elements[d->lastElement];
    // The end offset counts characters only in a text element. If the last element is text number
    // 9 with 12 characters, the selection runs from {0, 0} to {9, 12}; for another type it would
    // end at {9, 0}.
    TextPosition from = {0, 0}, to = {d->lastElement, last.type == ELE_TEXT ? last.textLength : 0};
    DocWin_SetSelection(b, from, to, 1, 0, 0);
}

void find_again(BrowserWindow* b) {
    Document* d = document_of(b);
    if (!d) return;
    // Kept so that a search that finds nothing leaves the four selection fields as they were.
    int32_t saved[4] = {d->selStartElement, d->selStartOffset, d->selEndElement, d->selEndOffset};
    if (Document_Find(b)) return;
    d->selStartElement = saved[0];
    d->selStartOffset = saved[1];
    d->selEndElement = saved[2];
    d->selEndOffset = saved[3];
}

// Maps a control's window back to its element by a linear search, giving -1 for a null document, a
// null control or no match. The null tests stand in the loop condition, before the element count
// is read.
int32_t element_of_control(const Document* d, HWND control) {
    for (int32_t i = 0; d && control && i < d->elementCount; i++)
        if (d->elements[i].control && d->elements[i].control->window == control) return i;
    return -1;
}

void on_notification(HWND window, BrowserWindow* b, HWND control, int notification) {
    Document* d = document_of(b);
    int32_t element = element_of_control(d, control);
    if (element < 0 || notification != BN_CLICKED) return;
    switch (d->elements[element].type) {
    case ELE_RADIO:
        // The group is kept exclusive here: the clicked button is checked, then the others that
        // DocWin_SameRadioGroup puts in its group are unchecked. Elements with no control window
        // are passed over.
        SendMessageA(control, BM_SETCHECK, BST_CHECKED, 0);
        for (int32_t i = 0; i < d->elementCount; i++) {
            if (i == element || !DocWin_SameRadioGroup(d, element, i)) continue;
            if (d->elements[i].control && d->elements[i].control->window)
                SendMessageA(d->elements[i].control->window, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        break;
    case ELE_SUBMIT:
        SetFocus(window);
        Form_Submit(b, element, nullptr);
        break;
    case ELE_RESET:
        Form_Reset(b, element);
        break;
    default:
        break;
    }
}

// The form controls' keys: the previous procedure of each class, and the one Shift flag.
enum { KIND_EDIT, KIND_BUTTON, KIND_LIST, KIND_COMBO, KIND_COUNT };
// Indexed by the KIND_ values and filled by subclass. While a slot is null, control_proc falls
// back to DefWindowProcA.
WNDPROC gPrevious[KIND_COUNT];
// Shared by the subclassed controls, so Shift held down while Tab moves the focus still counts in
// the next control. DocWin_FocusNextControl takes it as the direction.
int gShiftHeld = 0;

// The user data of a form control holds its element index; callers check it with valid() before
// using it.
int32_t control_element(HWND control) { return static_cast<int32_t>(GetWindowLongPtrA(control, GWLP_USERDATA)); }

bool one_line_edit(HWND control) { return !(GetWindowLongA(control, GWL_STYLE) & ES_MULTILINE); }

void submit_on_enter(HWND control, int kind) {
    HWND window = GetParent(control);
    BrowserWindow* b = browser_of(window);
    Document* d = document_of(b);
    int32_t element = control_element(control);
    if (!valid(d, element)) return;
    if (kind == KIND_EDIT) {
        // Enter submits from an edit field only when DocWin_EnterCount gives exactly 1. A button
        // skips this test.
        if (DocWin_EnterCount(d, element) != 1) return;
        SetFocus(window);
        const Element& e = d->elements[element];
        // The name is an offset and a length into the document's pool, so the bounds are tested
        // before strncmp reads seven bytes there.
        if (e.nameOffset >= 0 && e.nameLength >= 7 && e.nameOffset + 7 <= d->poolUsed &&
            strncmp(d->pool + e.nameOffset, "isindex", 7) == 0)
            Form_SubmitIsIndex(b, element);
        else
            Form_Submit(b, element, nullptr);
    } else {
        SetFocus(window);
        Form_Submit(b, element, nullptr);
    }
}

// The four class procedures meet here. Returning 0 keeps a message from the class's own procedure,
// while leaving the switch passes it on.
LRESULT control_proc(int kind, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    bool enterKeys = kind == KIND_EDIT || kind == KIND_BUTTON;
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            DocWin_FocusNextControl(control);
            return 0;
        }
        if (wParam == VK_SHIFT) {
            gShiftHeld = 1;
            return 0;
        }
        if (wParam == VK_ESCAPE && !gShiftHeld) {
            SetFocus(GetParent(control));
            return 0;
        }
        // Lists and combo boxes are left out, so Enter reaches their own procedure, as does
        // Shift+Enter in a field.
        if (wParam == VK_RETURN && enterKeys && !gShiftHeld) {
            if (kind == KIND_EDIT && !one_line_edit(control)) return 0;   // WM_CHAR breaks the line
            submit_on_enter(control, kind);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SHIFT) gShiftHeld = 0;
        // The release of a key handled on the way down is swallowed too, so the class's procedure
        // does not see half a keystroke.
        if (wParam == VK_TAB || wParam == VK_ESCAPE) return 0;
        if (wParam == VK_RETURN && kind == KIND_EDIT && one_line_edit(control)) return 0;
        break;
    case WM_CHAR:
        // Handling WM_KEYDOWN does not stop the WM_CHAR that TranslateMessage makes from it. Tab,
        // Escape (27) and, in a one-line field, Enter would otherwise still reach the control as
        // characters.
        if (wParam == '\t' || wParam == 27) return 0;
        if (wParam == '\r' && kind == KIND_EDIT && one_line_edit(control)) return 0;
        break;
    default:
        break;
    }
    return gPrevious[kind] ? CallWindowProcA(gPrevious[kind], control, message, wParam, lParam)
                           : DefWindowProcA(control, message, wParam, lParam);
}

// A window procedure is not told which class it serves, so each kind needs its own small procedure
// to supply it.
LRESULT CALLBACK edit_proc(HWND c, UINT m, WPARAM w, LPARAM l) { return control_proc(KIND_EDIT, c, m, w, l); }
LRESULT CALLBACK button_proc(HWND c, UINT m, WPARAM w, LPARAM l) { return control_proc(KIND_BUTTON, c, m, w, l); }
LRESULT CALLBACK list_proc(HWND c, UINT m, WPARAM w, LPARAM l) { return control_proc(KIND_LIST, c, m, w, l); }
LRESULT CALLBACK combo_proc(HWND c, UINT m, WPARAM w, LPARAM l) { return control_proc(KIND_COMBO, c, m, w, l); }

void subclass(HWND control, int kind, WNDPROC proc) {
    if (!control) return;
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    // Every control of a class had the same procedure before.
    if (previous && previous != proc) gPrevious[kind] = previous;
}

}  // namespace

void DocWin_FocusNextControl(HWND control) {
    HWND window = GetParent(control);
    BrowserWindow* b = browser_of(window);
    Document* d = document_of(b);
    int32_t next = DocWin_NextControl(d, control_element(control), gShiftHeld);
    // When there is no next control, or it has no window, the focus stays where it is.
    if (!valid(d, next) || !d->elements[next].control || !d->elements[next].control->window) return;
    SetFocus(d->elements[next].control->window);
    DocWin_EnsureVisible(b, next);
}

void HTML_OnCommand(HWND window, int id, HWND control, int notification) {
    BrowserWindow* b = browser_of(window);
    Document* d = document_of(b);
    // Control ids start at this value, so the test must come before the command switch. The
    // element is then found by window handle, not by id.
    if (id >= DOCUMENT_FIRST_CONTROL_ID) {
        on_notification(window, b, control, notification);
        return;
    }
    switch (id) {
    case CMD_VIEW_SOURCE:
        if (has_source(d)) {
            std::string source(ByteBuffer_Data(d->source), ByteBuffer_Length(d->source));
            DlgViewSource_Run(window, DocWin_Address(d).c_str(), source.c_str());
        }
        break;
    case CMD_SAVE_AS: save_as(window, b); break;
    case CMD_PRINT:
        if (d) Print_Window(b, Print_Pages);
        break;
    case CMD_CUT:
    case CMD_PASTE:
    case CMD_CLEAR:
        // These three act on the focused control in the bars; with the focus in the page they do
        // nothing.
        if (focus_in_bars())
            SendMessageA(GetFocus(), id == CMD_CUT ? WM_CUT : id == CMD_PASTE ? WM_PASTE : WM_CLEAR, 0, 0);
        break;
    case CMD_COPY:
        if (focus_in_bars()) SendMessageA(GetFocus(), WM_COPY, 0, 0);
        else copy(window, b);
        break;
    case CMD_FIND: DlgFind_Run(b); break;
    case CMD_BACK: BrowserWindow_Back(b); break;
    case CMD_FORWARD: BrowserWindow_Forward(b); break;
    case CMD_ADD_TO_HOTLIST:
        if (d) add_to_hotlist(window, d);
        break;
    case CMD_RELOAD: BrowserWindow_Reload(b); break;
    case CMD_LOAD_MISSING_IMAGES:
        // Redraws only if the call returns more than zero.
        if (b && Image_LoadDocumentImages(b, 0) > 0) DocWin_Invalidate(b);
        break;
    case CMD_FIND_AGAIN: find_again(b); break;
    case CMD_HOME: BrowserWindow_Home(b); break;
    case CMD_SELECT_ALL: select_all(b); break;
    default: MSG_ErrorBox(0, STRING_NOT_IMPLEMENTED, "HTML_OnCommand", id); break;
    }
}

void DocWin_OnInitMenu(HWND window, HMENU menu) {
    if (!menu) return;
    BrowserWindow* b = browser_of(window);
    Document* d = document_of(b);
    bool bars = focus_in_bars();
    auto set = [menu](int id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    set(CMD_CUT, bars);
    set(CMD_PASTE, bars);
    set(CMD_CLEAR, bars);
    set(CMD_COPY, bars || (d && d->selStartElement != -1 && d->selEndElement != -1));
    // Index 0 is the newest history entry and Back moves to higher ones. With 3 entries, index 0
    // enables just Back, index 1 both, and index 2 just Forward.
    int entries = b && b->history ? HTList_length(b->history) : 0;
    set(CMD_BACK, b && b->historyIndex + 1 < entries);
    set(CMD_FORWARD, b && b->historyIndex > 0);
    set(CMD_LOAD_MISSING_IMAGES, d && d->missingImages);
    for (int id : {CMD_SELECT_ALL, CMD_HOME, CMD_CHANGE_URL, CMD_RELOAD, CMD_FIND}) set(id, d != nullptr);
    set(CMD_SAVE_AS, has_source(d));
    // Enabled whatever the document holds, so the Print, View Source and hotlist commands test for
    // it themselves.
    for (int id : {CMD_PRINT, CMD_VIEW_SOURCE, CMD_ADD_TO_HOTLIST, CMD_CLOSE, CMD_CLOSE_ALL}) set(id, true);
    set(CMD_FIND_AGAIN, d && gFindText[0]);
}

void DocWin_SubclassEdit(HWND control) { subclass(control, KIND_EDIT, edit_proc); }
void DocWin_SubclassButton(HWND control) { subclass(control, KIND_BUTTON, button_proc); }
void DocWin_SubclassList(HWND control) { subclass(control, KIND_LIST, list_proc); }
void DocWin_SubclassCombo(HWND control) { subclass(control, KIND_COMBO, combo_proc); }
