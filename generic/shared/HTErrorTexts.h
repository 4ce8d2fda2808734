// The numbered user messages and the internal error texts of the error service.
#ifndef HTERRORTEXTS_H
#define HTERRORTEXTS_H

#include <stddef.h>

enum { ERR_MESSAGE_COUNT = 42 };

// Message templates by number; each takes up to two texts (%s).
extern const char* const ERR_Messages[ERR_MESSAGE_COUNT];

// The built-in copy of the internal error texts (ids 65280-65300); none for other ids.
const char* ERR_StringText(unsigned id);

// The text of a string id as the program's string table holds it: the built-in copy
// natively, the executable's STRINGTABLE in the Win32 tree. Copies at most size - 1
// characters and returns their number; 0 (and out empty) when the id has no text.
int ERR_LoadString(unsigned id, char* out, size_t size);

#endif
