// The progress dialogs' texts: which control a post's code fills and the elapsed time.
#include <gtest/gtest.h>

#include "archie/ProgressText.h"

TEST(ProgressText, FieldsAndElapsedTime)
{
    EXPECT_EQ(ProgressControl(1), 1041);
    EXPECT_EQ(ProgressControl(2), 1042);
    EXPECT_EQ(ProgressControl(3), 1043);
    for (unsigned other : {0u, 4u, 255u, 65535u})
        EXPECT_EQ(ProgressControl(other), 0) << other;
    struct Row {
        long seconds;
        const char* text;
    } rows[] = {{0, "00:00:00"}, {59, "00:00:59"}, {61, "00:01:01"}, {3661, "01:01:01"},
                {86399, "23:59:59"}, {86400 + 5, "00:00:05"}, {-3, "00:00:00"}};
    for (const Row& r : rows)
        EXPECT_STREQ(FormatElapsed(r.seconds), r.text) << r.seconds;
}
