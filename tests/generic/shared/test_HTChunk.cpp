// HTChunk: growth by its step, termination, and keeping its contents when memory is lost.
#include "generic/shared/HTChunk.h"

#include <gtest/gtest.h>

#include <string>

#include "TestHeap.h"

namespace {
// The source name that the memory reports are expected to carry. It is compared as text,
// backslashes included.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTCHUNK";
}

TEST(HTChunk, GrowsByItsStep) {
    HTChunk* chunk = HTChunkNew(128);
    ASSERT_NE(chunk, nullptr);
    // A new chunk owns no buffer yet; the first character makes it allocate one step.
    EXPECT_EQ(chunk->data, nullptr);
    EXPECT_EQ(chunk->allocated, 0);
    HTChunkPutc(chunk, 'x');
    EXPECT_EQ(chunk->allocated, 128);
    // With the one above this makes 128 characters, which fill the step exactly. The buffer must
    // grow only for the next one.
    for (int i = 1; i < 128; ++i) HTChunkPutc(chunk, 'x');
    EXPECT_EQ(chunk->allocated, 128);
    EXPECT_EQ(HTChunkPutc(chunk, 'y'), chunk);
    EXPECT_EQ(chunk->size, 129);
    EXPECT_EQ(chunk->allocated, 256);
    EXPECT_EQ(chunk->data[128], 'y');
    HTChunkDispose(chunk);
}

TEST(HTChunk, EndCountsTheNulAndResetEmpties) {
    HTChunk* chunk = HTChunkNew(4);
    HTChunkPutStr(chunk, "hello");
    HTChunkPutStr(chunk, "");
    HTChunkPutStr(chunk, nullptr);
    EXPECT_EQ(chunk->size, 5);
    EXPECT_EQ(HTChunkEnd(chunk), chunk);
    // The NUL counts in the size, so 5 becomes 6, and two steps of 4 hold it.
    EXPECT_EQ(chunk->size, 6);
    EXPECT_STREQ(chunk->data, "hello");
    EXPECT_EQ(chunk->allocated, 8);
    HTChunkReset(chunk);
    EXPECT_EQ(chunk->size, 0);
    EXPECT_EQ(chunk->allocated, 0);
    EXPECT_EQ(chunk->data, nullptr);
    HTChunkPutStr(chunk, "\xE9t\xE9");
    HTChunkEnd(chunk);
    EXPECT_STREQ(chunk->data, "\xE9t\xE9");
    HTChunkDispose(chunk);
}

TEST(HTChunk, StepBelowOneStillMakesRoom) {
    // Growing by 0 or by a negative step would never make room, so the chunk has to use some
    // positive step instead.
    for (int32_t step : {0, -5}) {
        HTChunk* chunk = HTChunkNew(step);
        HTChunkPutStr(chunk, "abc");
        HTChunkEnd(chunk);
        EXPECT_STREQ(chunk->data, "abc") << "step " << step;
        HTChunkDispose(chunk);
    }
}

TEST(HTChunk, AbsentChunkIsIgnored) {
    EXPECT_EQ(HTChunkPutc(nullptr, 'a'), nullptr);
    EXPECT_EQ(HTChunkEnd(nullptr), nullptr);
    HTChunkPutStr(nullptr, "abc");
    HTChunkReset(nullptr);
    HTChunkDispose(nullptr);
}

TEST(HTChunk, LostMemoryIsReportedAndChangesNothing) {
    HTChunk* chunk = HTChunkNew(4);
    // Four characters fill the single step, so whatever is added next needs new memory.
    HTChunkPutStr(chunk, "abcd");   // full
    char* data = chunk->data;
    ReportRecorder recorder;
    {
        // Allocation fails only inside this block. The HTChunkEnd after it works again, which
        // shows that the chunk is still usable.
        FailingHeap heap(0);
        EXPECT_EQ(HTChunkNew(16), nullptr);
        EXPECT_EQ(HTChunkPutc(chunk, 'e'), chunk);
        HTChunkPutStr(chunk, "efgh");
        EXPECT_EQ(HTChunkEnd(chunk), chunk);
    }
    EXPECT_EQ(recorder.reports(), (std::vector<ReportRecorder::Report>{
                                      {kSource, "creation of chunk"},
                                      {kSource, "HTChunkPutc"},
                                      {kSource, "HTChunkPutc"},   // once for the whole text
                                      {kSource, "HTChunkPutc"}}));
    EXPECT_EQ(chunk->size, 4);
    EXPECT_EQ(chunk->allocated, 4);
    // The same pointer as before: a failed growth must not free or replace the old buffer.
    EXPECT_EQ(chunk->data, data);
    EXPECT_EQ(std::string(chunk->data, 4), "abcd");
    HTChunkEnd(chunk);
    EXPECT_STREQ(chunk->data, "abcd");
    HTChunkDispose(chunk);
}
