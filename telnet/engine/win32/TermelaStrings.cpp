// Looks the numbered texts up with LoadString over the program's own resources.
#include "TermelaStrings.h"

#include <windows.h>

int TermelaLoadString(int id, char* buffer, int size) {
    if (size <= 0)
        return 0;
    buffer[0] = '\0';
    return LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(id), buffer, size);
}
