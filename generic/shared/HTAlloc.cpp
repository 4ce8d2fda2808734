// The replaceable allocator behind HT_Malloc and its kin.
#include "HTAlloc.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Sends each request through a table of three replaceable functions that starts out as the C heap.
// A size of 0 is asked for as 1, since malloc may answer null for 0 and callers take null for
// exhaustion.
void* heap_allocate(size_t size) { return malloc(size ? size : 1); }
void* heap_reallocate(void* block, size_t size) { return realloc(block, size ? size : 1); }
void heap_release(void* block) { free(block); }

HTAllocator gAllocator = {heap_allocate, heap_reallocate, heap_release};

}  // namespace

HTAllocator HT_DefaultAllocator(void) {
    HTAllocator heap = {heap_allocate, heap_reallocate, heap_release};
    return heap;
}

HTAllocator HT_SetAllocator(HTAllocator allocator) {
    HTAllocator previous = gAllocator;
    gAllocator.allocate = allocator.allocate ? allocator.allocate : heap_allocate;
    gAllocator.reallocate = allocator.reallocate ? allocator.reallocate : heap_reallocate;
    // Blocks made before a swap will reach the new release function, so it must be able to take
    // them.
    gAllocator.release = allocator.release ? allocator.release : heap_release;
    return previous;
}

void* HT_Malloc(size_t size) { return gAllocator.allocate(size); }

void* HT_Calloc(size_t count, size_t size) {
    // Dividing finds the overflow without causing it; the test for 0 guards the division.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = gAllocator.allocate(count * size);
    if (block) memset(block, 0, count * size);
    return block;
}

void* HT_Realloc(void* block, size_t size) { return gAllocator.reallocate(block, size); }

void HT_Free(void* block) {
    // A replacement release function is not called with null.
    if (block) gAllocator.release(block);
}
