// The stand-in's books: registrations per instance, which instances asked for every
// dialog, and the colour changes. The drawing itself is the system's.
#include "Ctl3d.h"

#include <map>

namespace {

// Counts registrations per instance and answers the Ctl3d calls from that table. Ctl3dRegister
// must come first: it makes the entry that Ctl3dAutoSubclass marks and Ctl3dUnregister counts down
// and erases. Ctl3dSubclassDlg and Ctl3dColorChange name no instance, so one registration by
// anyone is enough for them.
struct Registration {
    int count = 0;
    bool autoSubclass = false;
};

std::map<HINSTANCE, Registration>& registrations() {
    static std::map<HINSTANCE, Registration> table;
    return table;
}

int color_changes = 0;

bool anyone_registered() {
    for (const auto& r : registrations())
        if (r.second.count > 0) return true;
    return false;
}

}  // namespace

extern "C" {

BOOL WINAPI Ctl3dRegister(HINSTANCE instance) {
    if (!instance) return FALSE;
    registrations()[instance].count++;
    return TRUE;
}

BOOL WINAPI Ctl3dUnregister(HINSTANCE instance) {
    auto it = registrations().find(instance);
    if (it == registrations().end() || it->second.count == 0) return FALSE;
    // Erasing the entry also forgets autoSubclass, so an instance that registers again has to ask
    // for it again.
    if (--it->second.count == 0) registrations().erase(it);
    return TRUE;
}

BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance) {
    auto it = registrations().find(instance);
    if (it == registrations().end()) return FALSE;
    it->second.autoSubclass = true;
    return TRUE;
}

BOOL WINAPI Ctl3dSubclassDlg(HWND dialog, WORD kinds) {
    (void)kinds;
    return dialog && IsWindow(dialog) && anyone_registered() ? TRUE : FALSE;
}

BOOL WINAPI Ctl3dColorChange(void) {
    // Counted even when nobody is registered and the call returns FALSE.
    color_changes++;
    return anyone_registered() ? TRUE : FALSE;
}

int Ctl3d_RegisterCount(HINSTANCE instance) {
    // A lookup with [] would add an entry for an unknown instance.
    auto it = registrations().find(instance);
    return it == registrations().end() ? 0 : it->second.count;
}

BOOL Ctl3d_IsAutoSubclassed(HINSTANCE instance) {
    auto it = registrations().find(instance);
    return it != registrations().end() && it->second.autoSubclass ? TRUE : FALSE;
}

int Ctl3d_ColorChangeCount(void) { return color_changes; }

}  // extern "C"
