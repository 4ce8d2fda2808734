// The main frames' placement rules: first-start rectangles from the screen's metrics, and
// the MDI frame's start-up show state from the program's own and the saved state.
#include <gtest/gtest.h>

#include "suite/framework/FramePlacement.h"

TEST(FramePlacement, FirstStartRectangles)
{
    struct Row {
        IntRect got, want;
    } rows[] = {
        {SdiDefaultRect(1280, 1024), {10, 10, 640, 512}},
        {SdiDefaultRect(1279, 1023), {10, 10, 639, 511}},
        {MdiDefaultRect(1280, 17, 1005), {0, 0, 1263, 1005}},
        {MdiDefaultRect(640, 16, 441), {0, 0, 624, 441}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.got.left, r.want.left);
        EXPECT_EQ(r.got.top, r.want.top);
        EXPECT_EQ(r.got.right, r.want.right);
        EXPECT_EQ(r.got.bottom, r.want.bottom);
    }
}

TEST(FramePlacement, MdiShowStateFromStartAndSavedState)
{
    struct Row {
        const char* saved;   // "" for a missing key
        int fromNormal, fromMaximized, fromMinimizedQuiet;
    } rows[] = {
        {"0", 1, 1, 7}, {"1", 3, 3, 7}, {"", 1, 1, 7}, {"abc", 1, 1, 7}, {" 1", 3, 3, 7}, {"2", 1, 1, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.saved);
        EXPECT_EQ(MdiStartShowState(kShowNormal, r.saved), r.fromNormal);
        EXPECT_EQ(MdiStartShowState(kShowMaximized, r.saved), r.fromMaximized);
        EXPECT_EQ(MdiStartShowState(kShowMinimizedQuiet, r.saved), r.fromMinimizedQuiet);
    }
    EXPECT_EQ(MdiStartShowState(kShowNormal, nullptr), kShowNormal);
}
