// The allocation seam of the web library: every container allocates through here,
// so a test can make the heap run out at a chosen call.
#ifndef HTALLOC_H
#define HTALLOC_H

#include <stddef.h>

typedef struct HTAllocator {
    void* (*allocate)(size_t size);
    void* (*reallocate)(void* block, size_t size);
    void (*release)(void* block);
} HTAllocator;

// Installs an allocator and returns the one it replaces. A null function in
// `allocator` falls back to the C heap for that operation.
HTAllocator HT_SetAllocator(HTAllocator allocator);

// The C heap; what the library uses until a test installs something else.
HTAllocator HT_DefaultAllocator(void);

void* HT_Malloc(size_t size);
void* HT_Calloc(size_t count, size_t size);     // zeroed; none on size overflow
void* HT_Realloc(void* block, size_t size);     // none leaves the block as it was
void HT_Free(void* block);                       // none is allowed

#endif
