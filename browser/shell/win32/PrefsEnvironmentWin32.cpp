// The Windows program's environment: the process environment, GetTempPath, GetSysColor.
#include <windows.h>

#include "PrefsEnvironment.h"

namespace {

// Fills a PrefsEnvironment with three functions that call Windows. get_env answers from one static
// buffer, so its value holds only until the next call, and gives null for an unset, empty or
// oversized variable.
const char* get_env(const char* name) {
    static char value[32768];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : nullptr;
}

uint32_t temp_path(uint32_t size, char* out) { return GetTempPathA(size, out); }

uint32_t sys_color(int index) { return GetSysColor(index); }

}  // namespace

PrefsEnvironment Prefs_SystemEnvironment(void) {
    PrefsEnvironment environment = {get_env, temp_path, sys_color};
    return environment;
}
