// The form builder: FORM, INPUT, SELECT, OPTION, TEXTAREA and ISINDEX as elements
// with child windows of the document window; and the pairs a form sends.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "browser/shell/ControlWindow.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/DocWin.h"
#include "Form.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTString.h"
#include "generic/shared/HTTP.h"
#include "Image.h"
#include "StyleSheet.h"

namespace {

// Builds form elements while a document is being parsed, and later turns their state into a
// request. The building calls share gBuilder: a SELECT or TEXTAREA stays open there between its
// begin and end calls, and formStart ties each new control to its BEGINFORM element. A control has
// an element, a FormControl record and in most kinds a child window; its default text lies in the
// document's pool. Submitting reads the windows' current state and encodes it as name and value
// pairs, while reset writes the stored defaults back.
const char kFormType[] = "application/x-www-form-urlencoded";
const int32_t kSizeMax = 32767;

bool usable() { return gBuilder.document && !gBuilder.failed; }

// Returns null once the builder has failed as well as for a bad index. The callers look elements
// up again after calls that can change the builder, instead of keeping the pointer.
Element* element_at(int32_t index) {
    if (!usable() || index < 0 || index >= gBuilder.document->elementCount) return nullptr;
    return &gBuilder.document->elements[index];
}

bool same_word(const char* a, const char* b) { return a && HTStrCaseCompare(a, b) == 0; }

// A number from an attribute: the leading digits (after a sign) as a 64-bit value,
// saturated; fallback when there are none.
int64_t number_of(const char* text, const char** end, int64_t fallback) {
    // `end` is set on every path, so a caller can look at the character it names whenever a number
    // was found.
    if (end) *end = text;
    if (!text) return fallback;
    errno = 0;
    char* stop = nullptr;
    long long value = strtoll(text, &stop, 10);
    // strtoll leaves `stop` at the start when it finds no digits, which tells a missing number
    // from a written 0.
    if (stop == text) return fallback;
    if (end) *end = stop;
    return value;
}

// The sizes of a control: computed wide, each kept to what a window can be.
int32_t clamp_size(int64_t value) { return value < 0 ? 0 : value > kSizeMax ? kSizeMax : static_cast<int32_t>(value); }

// A text an element refers to, in the pool and cut to what its length can hold.
void set_field(const char* text, int32_t* offset, uint16_t* length) {
    size_t n = text ? strlen(text) : 0;
    if (n > ELEMENT_LENGTH_MAX) n = ELEMENT_LENGTH_MAX;
    Document* d = gBuilder.document;
    int32_t at = d->poolUsed;
    Builder_AppendText(d, text, static_cast<int32_t>(n));
    // The pool must have grown by exactly n; otherwise the append failed, and the offset and
    // length keep their earlier values.
    if (d->poolUsed != at + static_cast<int32_t>(n)) return;
    *offset = at;
    *length = static_cast<uint16_t>(n);
}

void set_text(int32_t index, const char* text) {
    if (Element* e = element_at(index)) {
        // Cleared first, so a null text or a failed append leaves an empty text and not the
        // previous one.
        e->textOffset = 0;
        e->textLength = 0;
        if (text) set_field(text, &e->textOffset, &e->textLength);
    }
}

// A control element of the form in force, named, with its record; -1 when memory ran out.
int32_t new_control(int type, const char* name) {
    int32_t index = Builder_NewElement(type);
    Element* e = element_at(index);
    if (!e) return -1;
    // An offset of -1 marks a control without a name; text_of reads it as an empty string.
    e->nameOffset = -1;
    e->nameLength = 0;
    if (name) set_field(name, &e->nameOffset, &e->nameLength);
    FormControl* control = static_cast<FormControl*>(HT_Calloc(1, sizeof(FormControl)));
    e = element_at(index);
    if (!control || !e) {
        HT_Free(control);
        // The index is returned even without a record, so callers test control_at(index) and not
        // the index alone.
        return index;
    }
    // Copied at creation, so the control stays with its form after Form_End resets the builder's
    // value.
    control->formStart = gBuilder.formStart;
    e->control = control;
    return index;
}

FormControl* control_at(int32_t index) {
    Element* e = element_at(index);
    return e ? e->control : nullptr;
}

// The control's window, hidden at 0, 0 and of size 0, with the document's next id.
HWND make_window(int32_t index, const char* className, uint32_t style) {
    FormControl* control = control_at(index);
    if (!control) return nullptr;
    BrowserWindow* window = gBuilder.window;
    Document* d = gBuilder.document;
    HWND made = ControlWindow_Create(className, style, window ? window->window : nullptr, d->nextControlId, index);
    // The id is used up only when a window was made. A null handle is stored as well, and later
    // code takes it for a control without a window.
    if (made) d->nextControlId++;
    control->window = made;
    return made;
}

void subclass(HWND control, int type) {
    if (!control) return;
    switch (type) {
    case ELE_EDIT: case ELE_PASSWORD: case ELE_TEXTAREA: DocWin_SubclassEdit(control); break;
    case ELE_COMBO: DocWin_SubclassCombo(control); break;
    case ELE_LIST: case ELE_MULTILIST: DocWin_SubclassList(control); break;
    // Covers the check boxes, radio buttons, submit buttons and reset buttons, which are all of
    // the BUTTON class.
    default: DocWin_SubclassButton(control); break;
    }
}

void size_window(HWND control, int64_t width, int64_t height) {
    ControlWindow_SetSize(control, clamp_size(width), clamp_size(height));
}

int input_type(const char* type) {
    static const struct {
        const char* name;
        int type;
    } kTypes[] = {{"text", ELE_EDIT},     {"password", ELE_PASSWORD}, {"checkbox", ELE_CHECKBOX},
                  {"radio", ELE_RADIO},   {"submit", ELE_SUBMIT},     {"reset", ELE_RESET},
                  {"hidden", ELE_HIDDEN}, {"image", ELE_FORMIMAGE}};
    for (const auto& row : kTypes) {
        if (same_word(type, row.name)) return row.type;
    }
    // A missing or unknown type becomes a one-line text field.
    return ELE_EDIT;
}

void add_edit(int32_t index, int type, const char* size, const char* value, const char* maxlength) {
    int64_t columns = 20, rows = 1;
    const char* end = nullptr;
    int64_t wanted = number_of(size, &end, 0);
    if (wanted > 0) {
        columns = wanted;
        // The size may hold columns and rows: "30,5" gives 30 columns, and the number after the
        // comma gives 5 rows. For a password the rows are ignored.
        int64_t wantedRows = *end == ',' ? number_of(end + 1, nullptr, 0) : 0;
        if (type == ELE_EDIT && wantedRows > 0) rows = wantedRows;
    }
    // Keeps the initial value in the pool, from where Form_Reset restores it.
    set_text(index, value);
    uint32_t style = CONTROL_CHILD | CONTROL_BORDER | CONTROL_EDIT_AUTOHSCROLL;
    if (type == ELE_PASSWORD) {
        style |= CONTROL_EDIT_PASSWORD;
    } else if (rows > 1) {
        style |= CONTROL_EDIT_MULTILINE | CONTROL_EDIT_WANTRETURN;
        control_at(index)->multiLine = 1;
    }
    HWND window = make_window(index, "EDIT", style);
    if (!window) return;
    ControlWindow_SetText(window, value ? value : "");
    ControlMetrics m = ControlWindow_Metrics(window, "");
    // Two spare columns and 10 pixels are added to the text area: 20 columns of 8 pixels and one
    // row of 16 give 176 by 26.
    size_window(window, (columns + 2) * m.averageWidth, rows * m.height + 10);
    int64_t limit = number_of(maxlength, nullptr, 0);
    // A missing, zero or negative maxlength sets no limit; a larger value than the call can take
    // is cut to INT32_MAX.
    if (limit > 0) ControlWindow_LimitText(window, limit > INT32_MAX ? INT32_MAX : static_cast<int32_t>(limit));
    subclass(window, type);
}

void add_box(int32_t index, int type, const char* value, int checked) {
    // The stored text is the value sent when the box is checked. A check box without one sends
    // "on", a radio button an empty value.
    set_text(index, value ? value : type == ELE_CHECKBOX ? "on" : nullptr);
    FormControl* control = control_at(index);
    // Kept apart from the window's state, so that Form_Reset can return to it after the user has
    // changed the box.
    control->defaultChecked = checked ? 1 : 0;
    HWND window = make_window(index, "BUTTON",
                              CONTROL_CHILD | (type == ELE_CHECKBOX ? CONTROL_BUTTON_AUTOCHECKBOX : CONTROL_BUTTON_RADIO));
    if (!window) return;
    ControlWindow_SetCheck(window, control->defaultChecked);
    size_window(window, 20, 14);
    subclass(window, type);
}

void add_button(int32_t index, int type, const char* value) {
    const char* label = value ? value : type == ELE_SUBMIT ? "Submit" : "Reset";
    // Only a submit button stores its label, because add_pressed sends it as the button's value. A
    // reset button sends nothing.
    if (type == ELE_SUBMIT) set_text(index, label);
    HWND window = make_window(index, "BUTTON", CONTROL_CHILD | CONTROL_BUTTON_PUSH);
    if (!window) return;
    ControlWindow_SetText(window, label);
    ControlMetrics m = ControlWindow_Metrics(window, label);
    size_window(window, static_cast<int64_t>(m.label.cx) + 10, static_cast<int64_t>(m.label.cy) + 7);
    subclass(window, type);
}

void add_image_button(int32_t index, const char* align, const char* src) {
    Element* e = element_at(index);
    e->verticalAlignment = same_word(align, "top") ? VALIGN_TOP : same_word(align, "middle") ? VALIGN_MIDDLE : VALIGN_BOTTOM;
    e->flags |= ELEFLAG_LINK | ELEFLAG_ISMAP;
    // The element is flagged as a link, but its href is a fixed text and not an address; the
    // form's action is found through its control.
    set_field("Submit form", &e->hrefOffset, &e->hrefLength);
    // Without a window there is no request to fetch with.
    BrowserWindow* window = gBuilder.window;
    if (!window || !src) return;
    ImageInfo* image = Image_Fetch(window, src, gBuilder.document->anchor, window->imageRequest, 1);
    // Looked up again because the fetch lies between; the image is attached only if the element
    // can still be reached.
    e = element_at(index);
    if (image && e) {
        e->image = image;
        // Counts the element as one more holder of the image.
        image->references++;
    }
}

bool is_combo() { return gBuilder.selectKind == SELECT_COMBO; }

// The pending option goes into the table, the control's places and its window.
void finish_option() {
    // Both the next OPTION and the end of the SELECT call this, so the flag is cleared at once and
    // an option is entered a single time.
    if (!gBuilder.optionCapture) return;
    gBuilder.optionCapture = 0;
    char* text = gBuilder.optionText;
    int32_t length = gBuilder.optionTextLength;
    // Trailing white space goes before the text serves as label or key: "Red" followed by a blank
    // and a line end becomes "Red".
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' ||
                          text[length - 1] == '\n'))
        length--;
    text[length] = '\0';
    gBuilder.optionTextLength = 0;
    FormControl* control = control_at(gBuilder.selectElement);
    if (!control || !control->options) return;
    if (control->positionCount == control->positionCapacity) {
        // Stops before doubling could take the table's size in bytes past what an int32_t holds.
        if (control->positionCapacity > INT32_MAX / 2 / static_cast<int32_t>(sizeof(FormOption))) return;
        // Grows 16, 32, 64 and so on, which keeps the number of reallocations low for long lists.
        int32_t capacity = control->positionCapacity ? control->positionCapacity * 2 : 16;
        FormOption* grown = static_cast<FormOption*>(
            control->positions ? HT_Realloc(control->positions, static_cast<size_t>(capacity) * sizeof(FormOption))
                               : HT_Calloc(static_cast<size_t>(capacity), sizeof(FormOption)));
        // The old table is still in place when growing fails; just this option is dropped.
        if (!grown) return;
        control->positions = grown;
        control->positionCapacity = capacity;
    }
    // A given value wins even when it is empty; without one the visible text is what the form
    // sends.
    const char* key = gBuilder.optionValueGiven ? gBuilder.optionValue : text;
    // Options with the same key can share one table item, so the positions array keeps one entry
    // for each option shown and points to its item.
    int32_t item = Hash_FindOrInsert(control->options, key, nullptr, gBuilder.optionSelected ? 1 : 0);
    if (item < 0) return;
    int32_t position = control->positionCount++;
    control->positions[position].item = item;
    control->positions[position].selected = gBuilder.optionSelected ? 1 : 0;
    if (length > gBuilder.optionLongest) gBuilder.optionLongest = length;
    gBuilder.optionCount++;
    HWND window = control->window;
    // The window's items are added in the same order as the positions, so one index serves for
    // both. Submit and reset depend on this.
    ControlWindow_AddItem(window, is_combo(), text);
    bool single = gBuilder.selectKind != SELECT_MULTILIST;
    if (gBuilder.optionSelected) {
        // Combo boxes and plain lists have one current item, so a later SELECTED option replaces
        // it; a multiple list marks each one on its own.
        if (single) {
            ControlWindow_SetCurrent(window, is_combo(), position);
        } else {
            ControlWindow_SetItemSelected(window, position, 1);
        }
    }
    // Until one is SELECTED the first stands for the list.
    if (single && (gBuilder.optionSelected || position == 0)) set_text(gBuilder.selectElement, text);
}

}  // namespace

void Form_Begin(const char* action, const char* method) {
    // An unclosed SELECT is finished first, before the new form's element enters the chain.
    if (gBuilder.inSelect) Form_EndSelect();
    int32_t index = Builder_NewElement(ELE_BEGINFORM);
    Element* e = element_at(index);
    if (!e) return;
    const char* href = action;
    // Without an action the form goes to the document's own address, or to the one being loaded
    // while the anchor has none.
    if (!href || !*href) {
        const Document* d = gBuilder.document;
        href = d->anchor && d->anchor->address ? d->anchor->address : gLoadingAddress;
    }
    set_field(href, &e->hrefOffset, &e->hrefLength);
    e = element_at(index);
    // Any method other than "post", including a missing one, counts as GET.
    e->formMethod = same_word(method, "post") ? FORM_POST : FORM_GET;
    // From here on new_control copies this index into each control, until Form_End sets it to -1.
    gBuilder.formStart = index;
}

void Form_AddInput(int checked, int, const char*, const char*, const char* name, const char* size, const char* type,
                   const char* value, const char* maxlength, const char* align, const char* src) {
    int kind = input_type(type);
    int32_t index = new_control(kind, name);
    // Covers both a missing element and a missing record; the add functions below use the control
    // without testing it again.
    if (!control_at(index)) return;
    switch (kind) {
    case ELE_EDIT: case ELE_PASSWORD: add_edit(index, kind, size, value, maxlength); break;
    case ELE_CHECKBOX: case ELE_RADIO: add_box(index, kind, value, checked); break;
    case ELE_SUBMIT: case ELE_RESET: add_button(index, kind, value); break;
    // A hidden field gets no window; its value lives in the pool and is sent from there.
    case ELE_HIDDEN: set_text(index, value); break;
    case ELE_FORMIMAGE: add_image_button(index, align, src); break;
    default: break;
    }
}

void Form_BeginSelect(const char* name, int multiple, const char* size) {
    // A SELECT or TEXTAREA left open is closed here, since the builder has room for one of each at
    // a time.
    if (gBuilder.inSelect) Form_EndSelect();
    if (gBuilder.textAreaCapture) Form_EndTextArea();
    int64_t rows = number_of(size, nullptr, 1);
    if (rows < 1) rows = 1;
    // MULTIPLE decides first, whatever the size. Otherwise more than one row makes a list box, and
    // one row or none given makes a combo box.
    int kind = multiple ? ELE_MULTILIST : rows > 1 ? ELE_LIST : ELE_COMBO;
    int32_t index = new_control(kind, name);
    FormControl* control = control_at(index);
    if (!control) return;
    // If no table could be made, finish_option finds it null and drops the options, and
    // Form_EndSelect skips the sizing.
    control->options = Hash_New();
    gBuilder.inSelect = 1;
    gBuilder.selectElement = index;
    gBuilder.selectKind = kind == ELE_MULTILIST ? SELECT_MULTILIST : kind == ELE_LIST ? SELECT_LIST : SELECT_COMBO;
    gBuilder.optionCapture = 0;
    gBuilder.optionTextLength = 0;
    gBuilder.optionCount = 0;
    gBuilder.optionLongest = 0;
    HWND window = nullptr;
    if (kind == ELE_COMBO) {
        window = make_window(index, "COMBOBOX", CONTROL_CHILD | CONTROL_VSCROLL | CONTROL_COMBO_DROPDOWNLIST);
    } else {
        // A multiple list whose size is missing or 1 is shown with four rows.
        if (kind == ELE_MULTILIST && rows == 1) rows = 4;
        uint32_t style = CONTROL_CHILD | CONTROL_BORDER | CONTROL_VSCROLL;
        if (kind == ELE_MULTILIST) style |= CONTROL_LIST_EXTENDEDSEL;
        window = make_window(index, "LISTBOX", style);
        // The width stays 0 for now; Form_EndSelect sets it once the longest option is known.
        if (window) size_window(window, 0, rows * ControlWindow_Metrics(window, "").height);
    }
    subclass(window, kind);
}

void Form_AddOption(int selected, const char* value) {
    if (!gBuilder.inSelect) return;
    // A new OPTION ends the one before it, so the old text has to be entered before the capture
    // fields are reused.
    finish_option();
    gBuilder.optionCapture = 1;
    gBuilder.optionTextLength = 0;
    gBuilder.optionText[0] = '\0';
    gBuilder.optionSelected = selected ? 1 : 0;
    // Remembered separately, because an empty value and no value leave the same string in
    // optionValue.
    gBuilder.optionValueGiven = value != nullptr;
    // A value longer than the buffer is cut, and stays terminated.
    snprintf(gBuilder.optionValue, sizeof gBuilder.optionValue, "%s", value ? value : "");
}

void Form_EndSelect(void) {
    if (!gBuilder.inSelect) return;
    finish_option();
    FormControl* control = control_at(gBuilder.selectElement);
    if (control && control->options && control->positionCount > 0) {
        int64_t longest = gBuilder.optionLongest;
        // The width has to suit the keys as well as the labels, so the longest of both counts.
        for (int32_t i = 0; i < Hash_Count(control->options); i++) {
            const char* key = nullptr;
            if (Hash_GetAt(control->options, i, &key, nullptr, nullptr) == 0 && key &&
                static_cast<int64_t>(strlen(key)) > longest)
                longest = static_cast<int64_t>(strlen(key));
        }
        bool marked = false;
        for (int32_t i = 0; i < control->positionCount; i++) marked = marked || control->positions[i].selected;
        HWND window = control->window;
        // When no option was SELECTED the first becomes the default. It is marked in the
        // positions, in the table and in the window, so that display, submit and reset agree.
        if (!marked) {
            control->positions[0].selected = 1;
            Hash_SetData(control->options, control->positions[0].item, 1);
            if (gBuilder.selectKind == SELECT_MULTILIST) {
                ControlWindow_SetItemSelected(window, 0, 1);
            } else {
                ControlWindow_SetCurrent(window, is_combo(), 0);
            }
        }
        if (window) {
            ControlMetrics m = ControlWindow_Metrics(window, "");
            // At least ten characters are allowed for, plus two: a longest text of 6 at 8 pixels a
            // character gives 12 * 8 = 96.
            int64_t width = ((longest < 10 ? 10 : longest) + 2) * m.averageWidth;
            int64_t height = ControlWindow_Size(window).cy;
            if (is_combo()) {
                int64_t shown = control->positionCount < 16 ? control->positionCount : 16;
                // A combo box's height includes its drop-down list. Three options at 16 pixels
                // give (3 + 2) * 16 = 80, and more than 16 options add no further height.
                height = (shown + 2) * m.height;
            }
            size_window(window, width, height);
        }
    }
    // The state is closed even when the SELECT had no options, so that later options are ignored
    // until another one opens.
    gBuilder.inSelect = 0;
    gBuilder.selectElement = -1;
    gBuilder.optionCapture = 0;
    gBuilder.textOpen = 0;
}

void Form_BeginTextArea(const char* cols, const char* name, const char* rows) {
    if (gBuilder.inSelect) Form_EndSelect();
    if (gBuilder.textAreaCapture) Form_EndTextArea();
    int64_t columns = number_of(cols, nullptr, 40);
    int64_t lines = number_of(rows, nullptr, 4);
    // Zero and negative sizes get the same defaults as missing ones.
    if (columns <= 0) columns = 40;
    if (lines <= 0) lines = 4;
    int32_t index = new_control(ELE_TEXTAREA, name);
    FormControl* control = control_at(index);
    if (!control) return;
    control->multiLine = 1;
    HWND window = make_window(index, "EDIT",
                              CONTROL_CHILD | CONTROL_BORDER | CONTROL_VSCROLL | CONTROL_HSCROLL | CONTROL_EDIT_MULTILINE |
                                  CONTROL_EDIT_AUTOVSCROLL | CONTROL_EDIT_AUTOHSCROLL | CONTROL_EDIT_WANTRETURN);
    if (window) {
        ControlMetrics m = ControlWindow_Metrics(window, "");
        // The extra 26 pixels go to the height alone: 40 columns of 8 and 4 lines of 16 give 320
        // by 90.
        size_window(window, columns * m.averageWidth, lines * m.height + 26);
        subclass(window, ELE_TEXTAREA);
    }
    // May be null when memory runs out; Form_EndTextArea then leaves the text empty.
    gBuilder.textAreaBuffer = ByteBuffer_New();
    gBuilder.textAreaCapture = 1;
    gBuilder.textAreaAfterCR = 0;
    gBuilder.textAreaElement = index;
}

void Form_EndTextArea(void) {
    if (!gBuilder.textAreaCapture) return;
    gBuilder.textAreaCapture = 0;
    ByteBuffer* buffer = gBuilder.textAreaBuffer;
    // The buffer and element are taken out of the builder before use, so a second call finds
    // nothing left to do.
    gBuilder.textAreaBuffer = nullptr;
    int32_t index = gBuilder.textAreaElement;
    gBuilder.textAreaElement = -1;
    // The terminator is needed because the text is handed on as a C string. An empty buffer or a
    // failed append takes the other branch.
    if (buffer && ByteBuffer_Length(buffer) > 0 && ByteBuffer_PutByte(buffer, '\0') == 0) {
        const char* text = buffer->data;
        // The pool copy is the default that Form_Reset restores; the window gets the same text for
        // display.
        set_text(index, text);
        if (FormControl* control = control_at(index)) ControlWindow_SetText(control->window, text);
    } else {
        set_text(index, nullptr);
    }
    // Has to come after both uses, as `text` points into the buffer.
    ByteBuffer_Delete(buffer);
    gBuilder.textOpen = 0;
}

void Form_End(void) {
    Builder_NewElement(ELE_ENDFORM);
    // Controls that follow belong to no form, and form_of then refuses to submit or reset them.
    gBuilder.formStart = -1;
}

// Builds the old single-field search as an ordinary form, with one text field named "isindex"
// between two rules. Form_BuildIsIndexQuery later sends that field without its name.
void Form_IsIndex(const char* action) {
    BuilderHandle* handle = gBuilder.handle;
    Builder_HorizontalRule(handle);
    Builder_PutString(handle, "This is a searchable index.  Enter keyword(s): ");
    Form_Begin(action, "GET");
    Form_AddInput(0, 0, nullptr, nullptr, "isindex", nullptr, "text", nullptr, nullptr, nullptr, nullptr);
    Form_End();
    Builder_HorizontalRule(handle);
}

void Form_ShowControls(Document* document, int show) {
    if (!document) return;
    // Goes through the element array and not the chain, so controls are reached whatever their
    // links say.
    for (int32_t i = 0; i < document->elementCount; i++) {
        if (const FormControl* control = document->elements[i].control) ControlWindow_Show(control->window, show);
    }
}

namespace {

std::string text_of(const Document* d, int32_t offset, int32_t length) {
    // Comparing with poolUsed - length avoids the overflow that offset + length could have.
    if (length <= 0 || offset < 0 || offset > d->poolUsed - length) return std::string();
    return std::string(d->pool + offset, static_cast<size_t>(length));
}

std::string address_of(const Document* d) {
    return d->anchor && d->anchor->address ? std::string(d->anchor->address) : std::string();
}

// The element's form: the index of its BEGINFORM, -1 when it has none.
int32_t form_of(const Document* d, int32_t element) {
    if (!d || element < 0 || element >= d->elementCount) return -1;
    const FormControl* control = d->elements[element].control;
    if (!control) return -1;
    int32_t start = control->formStart;
    // The stored index has to name a BEGINFORM element; -1 or anything else means that the control
    // has no form.
    if (start < 0 || start >= d->elementCount || d->elements[start].type != ELE_BEGINFORM) return -1;
    return start;
}

std::string action_of(const Document* d, int32_t start) {
    const Element& form = d->elements[start];
    std::string action = text_of(d, form.hrefOffset, form.hrefLength);
    // An empty action falls back to the document's address at submit time too.
    return action.empty() ? address_of(d) : action;
}

// Each control of the form, in chain order, until its end or the chain's.
template <class Visit>
void each_control(const Document* d, int32_t start, Visit visit) {
    // Limits the walk to the number of elements, so a chain that loops cannot hold it.
    int32_t steps = d->elementCount;
    for (int32_t i = d->elements[start].next; i >= 0 && i < d->elementCount && steps-- > 0; i = d->elements[i].next) {
        const Element& e = d->elements[i];
        if (e.type == ELE_ENDFORM) return;
        // A control between the form's start and end is still passed over when it was made for
        // another form.
        if (e.control && e.control->formStart == start) visit(e);
    }
}

void append_encoded(ByteBuffer* out, const std::string& text) {
    ByteBuffer_AppendFormEncoded(out, text.data(), static_cast<int32_t>(text.size()));
}

// Writes form pairs into a buffer it does not own. The "&" goes in front of every pair but the
// first, so two calls give a=1&b=2 with no separator left at either end.
struct Pairs {
    ByteBuffer* buffer;
    bool any = false;
    void add(const std::string& name, const std::string& value) {
        if (any) ByteBuffer_PutByte(buffer, '&');
        any = true;
        append_encoded(buffer, name);
        ByteBuffer_PutByte(buffer, '=');
        append_encoded(buffer, value);
    }
};

// Turns a position in the window into the key to send, by way of the option's table item. A bad
// position or missing key gives an empty string.
std::string option_key(const FormControl* control, int position) {
    const char* key = nullptr;
    if (position < 0 || position >= control->positionCount ||
        Hash_GetAt(control->options, control->positions[position].item, &key, nullptr, nullptr) != 0 || !key)
        return std::string();
    return key;
}

int single_selection(const Element& e) {
    HWND window = e.control->window;
    if (e.type == ELE_COMBO) return ControlWindow_CurrentSelection(window);
    // A list box is searched for its first selected item, whereas a combo box reports its own; -1
    // means none in the list.
    int count = ControlWindow_ItemCount(window);
    for (int i = 0; i < count; i++) {
        if (ControlWindow_ItemSelected(window, i)) return i;
    }
    return -1;
}

void add_pairs_of(const Document* d, const Element& e, Pairs* pairs) {
    const FormControl* control = e.control;
    HWND window = control->window;
    std::string name = text_of(d, e.nameOffset, e.nameLength);
    // A control that should have a window and has none takes no part.
    if (!window && e.type != ELE_HIDDEN && e.type != ELE_FORMIMAGE) return;
    switch (e.type) {
    case ELE_EDIT: case ELE_PASSWORD: case ELE_TEXTAREA: pairs->add(name, ControlWindow_Text(window)); break;
    case ELE_CHECKBOX: case ELE_RADIO:
        // An unchecked box sends nothing at all, not even its name.
        if (ControlWindow_Checked(window)) pairs->add(name, text_of(d, e.textOffset, e.textLength));
        break;
    case ELE_COMBO: case ELE_LIST: {
        int position = single_selection(e);
        // With nothing selected the control is left out; option_key alone would give an empty
        // value instead.
        if (position >= 0 && position < control->positionCount) pairs->add(name, option_key(control, position));
        break;
    }
    case ELE_MULTILIST:
        // Each selected item becomes a pair of its own under the same name.
        for (int i = 0; i < control->positionCount; i++) {
            if (ControlWindow_ItemSelected(window, i)) pairs->add(name, option_key(control, i));
        }
        break;
    case ELE_HIDDEN: pairs->add(name, text_of(d, e.textOffset, e.textLength)); break;
    // Buttons and image buttons add nothing here, since only the pressed one counts and
    // add_pressed deals with it.
    default: break;
    }
}

void add_pressed(const Document* d, const Element& e, const POINT* point, Pairs* pairs) {
    std::string name = text_of(d, e.nameOffset, e.nameLength);
    // A submit button without a name adds no pair, so the server cannot tell which one was
    // pressed.
    if (e.type == ELE_SUBMIT && !name.empty() && e.control->window && e.textLength > 0) {
        pairs->add(name, text_of(d, e.textOffset, e.textLength));
    } else if (e.type == ELE_FORMIMAGE && point) {
        long border = d->styleSheet ? d->styleSheet->imageBorder : 0;
        char number[24];
        std::string prefix = name.empty() ? std::string() : name + ".";
        // Counts from the image's own corner inside its border: a click at 130 with left 100 and
        // border 2 gives 28. The pair is named "map.x" for a control named "map", or just "x"
        // without a name.
        snprintf(number, sizeof number, "%ld", static_cast<long>(point->x) - e.left - border);
        pairs->add(prefix + "x", number);
        snprintf(number, sizeof number, "%ld", static_cast<long>(point->y) - e.top - border);
        pairs->add(prefix + "y", number);
    }
}

// The action without its fragment: pairs behind a "#" would never reach the server.
std::string without_fragment(std::string address) {
    size_t hash = address.find('#');
    if (hash != std::string::npos) address.erase(hash);
    return address;
}

// Sets the load's globals for its duration and puts them back after.
class FormLoad {
public:
    FormLoad(const std::string& referer, const FormSubmission* post) : referer_(referer) {
        // The global points into this object's own copy of the string, so the object must live
        // until the load call returns. The post's body is not copied and has to outlive it as
        // well.
        gReferer = referer_.c_str();
        if (post) {
            gPostPending = 1;
            gPostData = post->body.c_str();
            gPostType = kFormType;
        }
    }
    ~FormLoad() {
        // Cleared rather than restored to earlier values, so a FormLoad must not be nested inside
        // another.
        gReferer = nullptr;
        gPostPending = 0;
        gPostData = nullptr;
        gPostType = nullptr;
    }
    // A copy's destructor would clear the globals while the first object's load still needs them.
    FormLoad(const FormLoad&) = delete;
    FormLoad& operator=(const FormLoad&) = delete;

private:
    std::string referer_;
};

}  // namespace

int Form_BuildSubmission(const Document* d, int32_t element, const POINT* point, FormSubmission* out) {
    int32_t start = form_of(d, element);
    // form_of accepts a null document and a bad index, so callers may pass either and get -1.
    if (start < 0 || !out) return -1;
    ByteBuffer* buffer = ByteBuffer_New();
    if (!buffer) return -1;
    Pairs pairs{buffer};
    each_control(d, start, [&](const Element& e) { add_pairs_of(d, e, &pairs); });
    // The pressed button's pairs come after those of the other controls, wherever it stands in the
    // form.
    add_pressed(d, d->elements[element], point, &pairs);
    std::string body(ByteBuffer_Data(buffer) ? ByteBuffer_Data(buffer) : "", static_cast<size_t>(ByteBuffer_Length(buffer)));
    ByteBuffer_Delete(buffer);
    out->method = d->elements[start].formMethod == FORM_POST ? FORM_POST : FORM_GET;
    if (out->method == FORM_POST) {
        out->address = action_of(d, start);
        out->body = body;
    } else {
        // GET puts the pairs into the address: action "find#top" with pair q=a becomes "find?q=a".
        // POST keeps the action as it is and carries the pairs in the body.
        out->address = without_fragment(action_of(d, start)) + "?" + body;
        out->body.clear();
    }
    return 0;
}

int Form_BuildIsIndexQuery(const Document* d, int32_t element, std::string* address) {
    int32_t start = form_of(d, element);
    if (start < 0 || !address) return -1;
    std::string action = action_of(d, start);
    // Cuts an earlier query as well as a fragment, so searching again from a result page replaces
    // the words: "find?old" becomes "find?new".
    size_t cut = action.find_first_of("?#");
    if (cut != std::string::npos) action.erase(cut);
    ByteBuffer* buffer = ByteBuffer_New();
    if (!buffer) return -1;
    append_encoded(buffer, ControlWindow_Text(d->elements[element].control->window));
    *address = action + "?" + std::string(ByteBuffer_Data(buffer) ? ByteBuffer_Data(buffer) : "",
                                          static_cast<size_t>(ByteBuffer_Length(buffer)));
    ByteBuffer_Delete(buffer);
    return 0;
}

void Form_Submit(BrowserWindow* window, int32_t element, const POINT* point) {
    const Document* d = window ? window->currentDocument : nullptr;
    // Declared before the FormLoad and so destroyed after it, which keeps the body alive while
    // gPostData points to it.
    FormSubmission submission;
    // Fails for a null window or document too, so the code below can use both.
    if (Form_BuildSubmission(d, element, point, &submission) < 0) return;
    bool post = submission.method == FORM_POST;
    FormLoad load(address_of(d), post ? &submission : nullptr);
    BrowserWindow_LoadURL(window, submission.address.c_str(), 1, post ? 1 : 0, 1, 0);
}

void Form_SubmitIsIndex(BrowserWindow* window, int32_t element) {
    const Document* d = window ? window->currentDocument : nullptr;
    std::string address;
    if (Form_BuildIsIndexQuery(d, element, &address) < 0) return;
    // Lives to the end of the function, so the referer is set during the load and cleared
    // afterwards.
    FormLoad load(address_of(d), nullptr);
    BrowserWindow_LoadURL(window, address.c_str(), 1, 0, 1, 0);
}

void Form_Reset(BrowserWindow* window, int32_t element) {
    const Document* d = window ? window->currentDocument : nullptr;
    int32_t start = form_of(d, element);
    if (start < 0) return;
    each_control(d, start, [&](const Element& e) {
        const FormControl* control = e.control;
        HWND control_window = control->window;
        switch (e.type) {
        case ELE_EDIT: case ELE_PASSWORD: case ELE_TEXTAREA:
            // Goes back to the text the document gave, not to what was last sent.
            ControlWindow_SetText(control_window, text_of(d, e.textOffset, e.textLength).c_str());
            break;
        case ELE_CHECKBOX: case ELE_RADIO: ControlWindow_SetCheck(control_window, control->defaultChecked); break;
        case ELE_COMBO: case ELE_LIST:
            for (int32_t i = 0; i < control->positionCount; i++) {
                // Uses the marks in the positions; Form_EndSelect has marked the first option if
                // the document marked none.
                if (control->positions[i].selected) {
                    ControlWindow_SetCurrent(control_window, e.type == ELE_COMBO, i);
                    break;
                }
            }
            break;
        case ELE_MULTILIST:
            // Every item is set or cleared, so selections added by the user disappear.
            for (int32_t i = 0; i < control->positionCount; i++)
                ControlWindow_SetItemSelected(control_window, i, control->positions[i].selected);
            break;
        default: break;
        }
    });
}
