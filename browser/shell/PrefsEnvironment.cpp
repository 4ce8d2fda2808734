// The replaceable system environment of the settings.
#include "PrefsEnvironment.h"

namespace {

// Keeps the one table of system calls that the settings code goes through, filled with the
// system's functions on first use and swappable as a whole.
bool gInstalled = false;
PrefsEnvironment gEnvironment;

PrefsEnvironment& environment() {
    if (!gInstalled) {
        gEnvironment = Prefs_SystemEnvironment();
        gInstalled = true;
    }
    return gEnvironment;
}

}  // namespace

PrefsEnvironment Prefs_CurrentEnvironment(void) { return environment(); }

PrefsEnvironment Prefs_SetEnvironment(PrefsEnvironment replacement) {
    // Read first: this marks the table as installed, so a later lazy fill cannot overwrite the
    // replacement.
    PrefsEnvironment previous = environment();
    PrefsEnvironment system = Prefs_SystemEnvironment();
    if (!replacement.getEnv) replacement.getEnv = system.getEnv;
    if (!replacement.tempPath) replacement.tempPath = system.tempPath;
    if (!replacement.sysColor) replacement.sysColor = system.sysColor;
    gEnvironment = replacement;
    return previous;
}
