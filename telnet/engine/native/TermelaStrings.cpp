// Looks the numbered texts up in the compiled table, where there are no resources.
#include "TermelaStrings.h"

#include <string.h>

int TermelaLoadString(int id, char* buffer, int size) {
    if (size <= 0)
        return 0;
    buffer[0] = '\0';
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
}
