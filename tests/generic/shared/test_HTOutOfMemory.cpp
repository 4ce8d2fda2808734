// The out-of-memory hook: message 1 of the error service by default, replaceable by tests.
#include "generic/shared/HTOutOfMemory.h"

#include <gtest/gtest.h>

#include "TestHeap.h"
#include "tests/support/AlertRecorder.h"

// Checks where an out-of-memory report goes: by default to a warning box, natively to a line on
// stderr, and to a replacement handler while one is set. AlertRecorder collects the boxes and
// ReportRecorder the pairs of source and routine. Both take effect once constructed, so they have
// to exist before the report is made.
TEST(HTOutOfMemory, DefaultReportIsMessageOne) {
    AlertRecorder boxes;
    ERR_OutOfMemory("..\\..\\..\\generic\\shared\\HTLIST", "HTList_new");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, AlertRecorder::WARNING);
    EXPECT_EQ(boxes.shown()[0].text, "Out of memory: ..\\..\\..\\generic\\shared\\HTLIST HTList_new");
    EXPECT_EQ(boxes.shown()[0].caption, "Roamwell Tolmar");
}

#ifndef _WIN32
// Natively there is no window: the box is a line on stderr.
TEST(HTOutOfMemory, DefaultReportGoesToStderr) {
    testing::internal::CaptureStderr();
    ERR_OutOfMemory("..\\..\\..\\generic\\shared\\HTLIST", "HTList_new");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Out of memory: ..\\..\\..\\generic\\shared\\HTLIST HTList_new\n");
}
#endif

TEST(HTOutOfMemory, HandlerCanBeReplacedAndNoneRestoresTheDefault) {
    ReportRecorder recorder;
    AlertRecorder boxes;
    ERR_OutOfMemory("source", "routine");
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0], ReportRecorder::Report("source", "routine"));
    EXPECT_TRUE(boxes.shown().empty());

    // Passing null brings the default box back and returns the handler it displaces, here the
    // recorder's. The next report adds a box, and the recorder's count stays at 1.
    ERR_OutOfMemoryHandler mine = ERR_SetOutOfMemoryHandler(nullptr);
    EXPECT_NE(mine, nullptr);
    ERR_OutOfMemory("a", "b");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Out of memory: a b");
    EXPECT_EQ(recorder.reports().size(), 1u);
}
