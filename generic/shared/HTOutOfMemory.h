// The out-of-memory report of the web library. The error module will show it as
// a message box; until then it goes to stderr, and tests may catch it.
#ifndef HTOUTOFMEMORY_H
#define HTOUTOFMEMORY_H

typedef void (*ERR_OutOfMemoryHandler)(const char* source, const char* routine);

// Reports that `routine` of the module at path `source` could not get memory.
void ERR_OutOfMemory(const char* source, const char* routine);

// Installs a handler and returns the previous one; none restores the default.
ERR_OutOfMemoryHandler ERR_SetOutOfMemoryHandler(ERR_OutOfMemoryHandler handler);

#endif
