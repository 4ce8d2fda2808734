// String ids are looked up in the executable's string table, as LoadString does.
#include <windows.h>

#include "HTErrorTexts.h"

int ERR_LoadString(unsigned id, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (id > 0xFFFF) return 0;
    int n = LoadStringA(GetModuleHandleA(nullptr), id, out, size > 0x7FFFFFFF ? 0x7FFFFFFF : (int)size);
    if (n <= 0) {
        out[0] = '\0';
        return 0;
    }
    return n;
}
