// The control-window seam: the provider in force and the calls that go through it.
#include "ControlWindow.h"

namespace {

// Forwards form-control calls through one table of function pointers, gControls, which starts as
// the system's table and can be replaced while the program runs. The wrappers that take a control
// test its handle first and answer a neutral value, or do nothing, for null, so a provider isn't
// called with a null control from here. Null text is replaced by an empty string on the same path.
// A replacement table has its null members taken from the system's before it is installed, which
// is why the wrappers call through members without testing them.
template <class Member>
void fill(Member* member, Member system) {
    if (!*member) *member = system;
}

// Works on its own copy, so the caller's table keeps its nulls. A member added to ControlWindows
// needs a line here too, or a provider that leaves it null would be called through a null pointer.
ControlWindows filled(ControlWindows provider) {
    ControlWindows system = ControlWindow_SystemProvider();
    fill(&provider.destroy, system.destroy);
    fill(&provider.size, system.size);
    fill(&provider.text, system.text);
    fill(&provider.checked, system.checked);
    fill(&provider.currentSelection, system.currentSelection);
    fill(&provider.comboItemText, system.comboItemText);
    fill(&provider.itemCount, system.itemCount);
    fill(&provider.itemText, system.itemText);
    fill(&provider.itemSelected, system.itemSelected);
    fill(&provider.topIndex, system.topIndex);
    fill(&provider.itemHeight, system.itemHeight);
    fill(&provider.create, system.create);
    fill(&provider.setSize, system.setSize);
    fill(&provider.show, system.show);
    fill(&provider.addItem, system.addItem);
    fill(&provider.setCurrent, system.setCurrent);
    fill(&provider.setItemSelected, system.setItemSelected);
    fill(&provider.setText, system.setText);
    fill(&provider.setCheck, system.setCheck);
    fill(&provider.limitText, system.limitText);
    fill(&provider.metrics, system.metrics);
    return provider;
}

// Filled in by a call during static initialisation, so the wrappers must not be used from another
// source file's static initialisers, which may run earlier.
ControlWindows gControls = ControlWindow_SystemProvider();

}  // namespace

// The returned table was complete when it was in force, so passing it back later restores it
// exactly. A table with every member null brings back the system's.
ControlWindows ControlWindow_SetProvider(ControlWindows provider) {
    ControlWindows previous = gControls;
    gControls = filled(provider);
    return previous;
}

void ControlWindow_Destroy(HWND control) {
    if (control) gControls.destroy(control);
}

SIZE ControlWindow_Size(HWND control) {
    SIZE none = {0, 0};
    return control ? gControls.size(control) : none;
}

std::string ControlWindow_Text(HWND control) { return control ? gControls.text(control) : std::string(); }

int ControlWindow_Checked(HWND control) { return control ? gControls.checked(control) : 0; }

// None is -1 because 0 is the first item's position.
int ControlWindow_CurrentSelection(HWND control) { return control ? gControls.currentSelection(control) : -1; }

std::string ControlWindow_ComboItemText(HWND control, int item) {
    return control ? gControls.comboItemText(control, item) : std::string();
}

int ControlWindow_ItemCount(HWND control) { return control ? gControls.itemCount(control) : 0; }

std::string ControlWindow_ItemText(HWND control, int item) {
    return control ? gControls.itemText(control, item) : std::string();
}

int ControlWindow_ItemSelected(HWND control, int item) { return control ? gControls.itemSelected(control, item) : 0; }

int ControlWindow_TopIndex(HWND control) { return control ? gControls.topIndex(control) : 0; }

int ControlWindow_ItemHeight(HWND control) { return control ? gControls.itemHeight(control) : 0; }

// There is no control to test yet, so this call goes to the provider unconditionally. A null
// result can be handed to the other wrappers, which ignore it.
HWND ControlWindow_Create(const char* className, uint32_t style, HWND parent, int id, int32_t userData) {
    return gControls.create(className, style, parent, id, userData);
}

void ControlWindow_SetSize(HWND control, int32_t width, int32_t height) {
    if (control) gControls.setSize(control, width, height);
}

void ControlWindow_Show(HWND control, int show) {
    if (control) gControls.show(control, show);
}

int ControlWindow_AddItem(HWND control, int combo, const char* text) {
    return control ? gControls.addItem(control, combo, text ? text : "") : -1;
}

void ControlWindow_SetCurrent(HWND control, int combo, int item) {
    if (control) gControls.setCurrent(control, combo, item);
}

void ControlWindow_SetItemSelected(HWND control, int item, int selected) {
    if (control) gControls.setItemSelected(control, item, selected);
}

void ControlWindow_SetText(HWND control, const char* text) {
    if (control) gControls.setText(control, text ? text : "");
}

void ControlWindow_SetCheck(HWND control, int checked) {
    if (control) gControls.setCheck(control, checked);
}

void ControlWindow_LimitText(HWND control, int32_t limit) {
    if (control) gControls.limitText(control, limit);
}

ControlMetrics ControlWindow_Metrics(HWND control, const char* label) {
    ControlMetrics none = {0, 0, {0, 0}};
    return control ? gControls.metrics(control, label ? label : "") : none;
}
