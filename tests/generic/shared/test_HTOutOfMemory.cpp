// The out-of-memory hook: its default text and the replaceable handler.
#include "HTOutOfMemory.h"

#include <gtest/gtest.h>

#include "TestHeap.h"

TEST(HTOutOfMemory, DefaultReportGoesToStderr) {
    testing::internal::CaptureStderr();
    ERR_OutOfMemory("..\\..\\..\\generic\\shared\\HTLIST", "HTList_new");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Out of memory: ..\\..\\..\\generic\\shared\\HTLIST HTList_new\n");
}

TEST(HTOutOfMemory, HandlerCanBeReplacedAndNoneRestoresTheDefault) {
    ReportRecorder recorder;
    ERR_OutOfMemory("source", "routine");
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0], ReportRecorder::Report("source", "routine"));

    ERR_OutOfMemoryHandler mine = ERR_SetOutOfMemoryHandler(nullptr);
    EXPECT_NE(mine, nullptr);
    testing::internal::CaptureStderr();
    ERR_OutOfMemory("a", "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Out of memory: a b\n");
    EXPECT_EQ(recorder.reports().size(), 1u);
}
