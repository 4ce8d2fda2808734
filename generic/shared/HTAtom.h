// Atoms: interned texts for format, encoding and language names, compared as
// integers. Atom 0 stands for no text.
#ifndef HTATOM_H
#define HTATOM_H

#include <stdint.h>

#include "HashTable.h"

typedef int32_t HTAtom;

// Made on first use, freed by HTAtom_freeAll at program end.
extern HashTable* gAtomTable;

// 0 for no text, and 0 (with an out-of-memory report) when the table cannot grow.
HTAtom HTAtom_intern(const char* text);
// Valid until HTAtom_freeAll, however many atoms come after it.
const char* HTAtom_string(HTAtom atom);
void HTAtom_freeAll(void);

#endif
