// The atom registry: one global string table, an atom is an item index plus one.
#include "HTAtom.h"

#include <string.h>

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

HashTable* gAtomTable = nullptr;

namespace {
const char kSource[] = "..\\..\\..\\generic\\shared\\HTATOM";
}

// Callers keep atom texts for the life of the program, but the table's pool moves when
// it grows; so each atom also owns a copy that never moves, kept in its data word.
HTAtom HTAtom_intern(const char* text) {
    if (!text) return 0;
    if (!gAtomTable) gAtomTable = Hash_New();
    if (!gAtomTable) {
        ERR_OutOfMemory(kSource, "HTAtom_intern");
        return 0;
    }
    int32_t index = Hash_Find(gAtomTable, text, nullptr, nullptr);
    if (index >= 0) return index + 1;
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(HT_Malloc(n));
    if (!copy || Hash_Insert(gAtomTable, text, nullptr, reinterpret_cast<HashData>(copy)) != 0) {
        HT_Free(copy);
        ERR_OutOfMemory(kSource, "HTAtom_intern");
        return 0;
    }
    memcpy(copy, text, n);
    return Hash_Count(gAtomTable);
}

const char* HTAtom_string(HTAtom atom) {
    HashData copy = 0;
    if (!gAtomTable || Hash_GetAt(gAtomTable, atom - 1, nullptr, nullptr, &copy) != 0) return nullptr;
    return reinterpret_cast<const char*>(copy);
}

void HTAtom_freeAll(void) {
    if (!gAtomTable) return;
    for (int32_t i = 0; i < Hash_Count(gAtomTable); i++) {
        HashData copy = 0;
        Hash_GetAt(gAtomTable, i, nullptr, nullptr, &copy);
        HT_Free(reinterpret_cast<void*>(copy));
    }
    Hash_Delete(gAtomTable);
    gAtomTable = nullptr;
}
