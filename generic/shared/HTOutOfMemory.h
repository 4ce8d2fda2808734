// The out-of-memory report of the web library: message 1 ("Out of memory: %s %s")
// with the module's source path and the routine, shown at once. Tests may catch it.
#ifndef HTOUTOFMEMORY_H
#define HTOUTOFMEMORY_H

typedef void (*ERR_OutOfMemoryHandler)(const char* source, const char* routine);

// Reports that `routine` of the module at path `source` could not get memory. The
// operation then returns its ordinary failure value (none, 0 or -1).
void ERR_OutOfMemory(const char* source, const char* routine);

// Installs a handler and returns the previous one; none puts the error service back.
ERR_OutOfMemoryHandler ERR_SetOutOfMemoryHandler(ERR_OutOfMemoryHandler handler);

#endif
