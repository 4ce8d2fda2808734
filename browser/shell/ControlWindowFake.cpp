// Control windows kept in memory. A handle is the control's place in the table plus
// one, so that it is never none.
#include "ControlWindowFake.h"

#include <string.h>

namespace {

// Keeps form controls as records in one vector and answers the ControlWindows calls from them.
// Creating appends a record and returns a handle computed from its index; the other calls turn the
// handle back into a record, mostly through live(), which hides destroyed ones. Destroying only
// marks the record, so indexes never shift and handles stay distinct until a reset. Pointers to
// records last only until the vector grows or is cleared, so they are looked up afresh on each
// call.
std::vector<FakeControl> gFakes;
// Creations still to refuse: a positive count runs down to 0, a negative one refuses without end.
int gRefusals = 0;

// Index 0 gives 16 and index 1 gives 32; the low four bits stay clear, which ControlWindow_Fake
// checks.
HWND handle_of(size_t index) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(index + 1) << 4); }

FakeControl* live(HWND control) {
    FakeControl* fake = ControlWindow_Fake(control);
    return fake && !fake->destroyed ? fake : nullptr;
}

// Looks past live() on purpose: a second destroy raises the count to 2, so a double destruction
// shows up in the record.
void destroy(HWND control) {
    if (FakeControl* fake = ControlWindow_Fake(control)) fake->destroyed++;
}

SIZE size(HWND control) {
    SIZE got = {0, 0};
    if (FakeControl* fake = live(control)) got = SIZE{fake->width, fake->height};
    return got;
}

std::string text(HWND control) {
    FakeControl* fake = live(control);
    return fake ? fake->text : std::string();
}

int checked(HWND control) {
    FakeControl* fake = live(control);
    return fake ? fake->checked : 0;
}

int current_selection(HWND control) {
    FakeControl* fake = live(control);
    return fake ? fake->current : -1;
}

// Accepts null, so callers can pass the result of live() straight in. The negative test must
// precede the cast, which would turn -1 into a huge index.
bool has_item(const FakeControl* fake, int item) {
    return fake && item >= 0 && static_cast<size_t>(item) < fake->items.size();
}

std::string item_text(HWND control, int item) {
    FakeControl* fake = live(control);
    return has_item(fake, item) ? fake->items[static_cast<size_t>(item)] : std::string();
}

int item_count(HWND control) {
    FakeControl* fake = live(control);
    return fake ? static_cast<int>(fake->items.size()) : 0;
}

int item_selected(HWND control, int item) {
    FakeControl* fake = live(control);
    return has_item(fake, item) ? fake->selected[static_cast<size_t>(item)] : 0;
}

int top_index(HWND) { return 0; }

int item_height(HWND control) { return live(control) ? FAKE_HEIGHT : 0; }

HWND create(const char* className, uint32_t style, HWND parent, int id, int32_t userData) {
    // With a count of 2 the next two creations return null and the third succeeds; nothing is
    // added to the table for a refused one.
    if (gRefusals != 0) {
        if (gRefusals > 0) gRefusals--;
        return nullptr;
    }
    FakeControl fake;
    fake.className = className ? className : "";
    fake.style = style;
    fake.parent = parent;
    fake.id = id;
    fake.userData = userData;
    fake.width = fake.height = 0;
    fake.visible = 0;
    fake.destroyed = 0;
    fake.checked = 0;
    fake.limit = 0;
    fake.current = -1;
    // May move the records, which invalidates pointers to them but not handles, since those carry
    // an index.
    gFakes.push_back(fake);
    return handle_of(gFakes.size() - 1);
}

void set_size(HWND control, int32_t width, int32_t height) {
    if (FakeControl* fake = live(control)) {
        fake->width = width;
        fake->height = height;
    }
}

void show(HWND control, int visible) {
    if (FakeControl* fake = live(control)) fake->visible = visible ? 1 : 0;
}

int add_item(HWND control, int, const char* itemText) {
    FakeControl* fake = live(control);
    if (!fake) return -1;
    fake->items.push_back(itemText);
    // Must grow in step with items: has_item checks only the size of items before selected is
    // indexed.
    fake->selected.push_back(0);
    return static_cast<int>(fake->items.size()) - 1;
}

// A single list or combo box has one item selected, the current one.
void set_current(HWND control, int, int item) {
    FakeControl* fake = live(control);
    if (!fake) return;
    // With three items, item 1 leaves selected as 0, 1, 0; item 3 or -1 makes current -1, which
    // matches no index, so every flag is cleared.
    fake->current = has_item(fake, item) ? item : -1;
    for (size_t i = 0; i < fake->selected.size(); i++) fake->selected[i] = static_cast<int>(i) == fake->current;
}

void set_item_selected(HWND control, int item, int selected) {
    FakeControl* fake = live(control);
    // Changes this flag alone; current and the other items' flags stay as they were.
    if (has_item(fake, item)) fake->selected[static_cast<size_t>(item)] = selected ? 1 : 0;
}

void set_text(HWND control, const char* newText) {
    // Needs a non-null string, which ControlWindow_SetText ensures.
    if (FakeControl* fake = live(control)) fake->text = newText;
}

void set_check(HWND control, int check) {
    if (FakeControl* fake = live(control)) fake->checked = check ? 1 : 0;
}

void limit_text(HWND control, int32_t limit) {
    // Recorded only: set_text doesn't shorten text to it.
    if (FakeControl* fake = live(control)) fake->limit = limit;
}

ControlMetrics metrics(HWND control, const char* label) {
    ControlMetrics got = {0, 0, {0, 0}};
    if (!live(control)) return got;
    got.averageWidth = FAKE_AVERAGE_WIDTH;
    got.height = FAKE_HEIGHT;
    // Every byte counts as one average width, so a four-letter label is 4 * FAKE_AVERAGE_WIDTH
    // wide.
    got.label.cx = static_cast<LONG>(strlen(label)) * FAKE_AVERAGE_WIDTH;
    got.label.cy = FAKE_HEIGHT;
    return got;
}

}  // namespace

ControlWindows ControlWindow_FakeProvider(void) {
    ControlWindows provider = {};
    provider.destroy = destroy;
    provider.size = size;
    provider.text = text;
    provider.checked = checked;
    provider.currentSelection = current_selection;
    provider.comboItemText = item_text;
    provider.itemCount = item_count;
    provider.itemText = item_text;
    provider.itemSelected = item_selected;
    provider.topIndex = top_index;
    provider.itemHeight = item_height;
    provider.create = create;
    provider.setSize = set_size;
    provider.show = show;
    provider.addItem = add_item;
    provider.setCurrent = set_current;
    provider.setItemSelected = set_item_selected;
    provider.setText = set_text;
    provider.setCheck = set_check;
    provider.limitText = limit_text;
    provider.metrics = metrics;
    return provider;
}

// Handles restart at 16 afterwards, so one kept from before the reset may name a new control.
void ControlWindow_FakeReset(void) {
    gFakes.clear();
    gRefusals = 0;
}

std::vector<FakeControl>& ControlWindow_FakeControls(void) { return gFakes; }

// Finds destroyed records as well. 32 gives index 1, while 40 is turned away for its low bits and
// a multiple of 16 beyond the table for its index.
FakeControl* ControlWindow_Fake(HWND control) {
    uintptr_t value = reinterpret_cast<uintptr_t>(control);
    if (value == 0 || (value & 15) != 0) return nullptr;
    size_t index = (value >> 4) - 1;
    return index < gFakes.size() ? &gFakes[index] : nullptr;
}

void ControlWindow_FakeRefuse(int count) { gRefusals = count; }
