// Looks the numbered texts up: LoadString over the program's own resources in Windows,
// the compiled table in the native build.
#include "TermelaStrings.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>
#endif

int TermelaLoadString(int id, char* buffer, int size) {
    if (size <= 0)
        return 0;
    buffer[0] = '\0';
#ifdef _WIN32
    return LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), buffer, size);
#else
    for (const TermelaStringRow* row = TermelaStringTable; row->text; ++row) {
        if (row->id == id) {
            size_t n = strlen(row->text);
            if (n > static_cast<size_t>(size - 1))
                n = static_cast<size_t>(size - 1);
            memcpy(buffer, row->text, n);
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
    }
    return 0;
#endif
}
