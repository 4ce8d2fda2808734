// The allocation seam: replaceable allocator, zeroing and overflow of HT_Calloc.
#include "generic/shared/HTAlloc.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include "TestHeap.h"

namespace {

// The tests swap the functions behind HT_Malloc, HT_Realloc and HT_Free and restore the earlier
// set before they end, since the setting is shared by the whole program. The counter shows that
// releases reach the installed function.
int gReleased = 0;
void* count_allocate(size_t size) { return malloc(size); }
void count_release(void* block) {
    ++gReleased;
    free(block);
}

}  // namespace

TEST(HTAlloc, SetterReturnsThePreviousAllocator) {
    HTAllocator mine = {count_allocate, nullptr, count_release};
    HTAllocator before = HT_SetAllocator(mine);
    // Restoring the old allocator hands back the one just installed, with its missing function
    // filled in.
    HTAllocator seen = HT_SetAllocator(before);
    EXPECT_EQ(seen.allocate, count_allocate);
    EXPECT_EQ(seen.release, count_release);
    EXPECT_NE(seen.reallocate, nullptr) << "a missing function falls back to the heap";
    EXPECT_EQ(before.allocate, HT_DefaultAllocator().allocate);
}

TEST(HTAlloc, EveryCallGoesThroughTheInstalledAllocator) {
    HTAllocator mine = {count_allocate, nullptr, count_release};
    HTAllocator before = HT_SetAllocator(mine);
    gReleased = 0;
    void* block = HT_Malloc(16);
    // The fallback reallocate can take this block because count_allocate uses plain malloc.
    block = HT_Realloc(block, 64);
    HT_Free(block);
    HT_Free(nullptr);
    HT_SetAllocator(before);
    // Only the one real block counts: freeing null does not reach the release function.
    EXPECT_EQ(gReleased, 1);
}

TEST(HTAlloc, CallocZeroesAndRefusesOverflow) {
    unsigned char* block = static_cast<unsigned char*>(HT_Calloc(100, 3));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
    HT_Free(block);
    EXPECT_EQ(HT_Calloc(SIZE_MAX / 2, 3), nullptr);
}

TEST(HTAlloc, FailingHeapFailsFromTheChosenCall) {
    FailingHeap heap(2);
    void* a = HT_Malloc(8);
    void* b = HT_Malloc(8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(HT_Malloc(8), nullptr);
    // A failed reallocation leaves the old block valid, so a is still freed below.
    EXPECT_EQ(HT_Realloc(a, 16), nullptr);
    HT_Free(a);
    HT_Free(b);
}
