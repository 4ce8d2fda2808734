// Natively: getenv, TMPDIR (else /tmp) with its separator as the temporary directory,
// and a white window with black text.
#include <stdlib.h>
#include <string.h>

#include "PrefsEnvironment.h"

namespace {

const char* get_env(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

uint32_t temp_path(uint32_t size, char* out) {
    const char* dir = get_env("TMPDIR");
    if (!dir) dir = "/tmp";
    size_t n = strlen(dir);
    bool slash = n > 0 && dir[n - 1] == '/';
    uint32_t need = (uint32_t)(n + (slash ? 0 : 1));
    if (need + 1 > size) return need + 1;
    memcpy(out, dir, n);
    if (!slash) out[n++] = '/';
    out[n] = '\0';
    return need;
}

uint32_t sys_color(int index) { return index == PREFS_COLOR_WINDOWTEXT ? 0x000000u : 0xFFFFFFu; }

}  // namespace

PrefsEnvironment Prefs_SystemEnvironment(void) {
    PrefsEnvironment environment = {get_env, temp_path, sys_color};
    return environment;
}
