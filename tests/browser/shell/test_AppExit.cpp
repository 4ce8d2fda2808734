// The exit callbacks run newest first, each once, and leave the list empty.
#include <gtest/gtest.h>

#include <string>

#include "browser/shell/include/App.h"

namespace {

std::string gOrder;
void first() { gOrder += "1"; }
void second() { gOrder += "2"; }

TEST(AppExit, NewestFirstAndOnce) {
    gOrder.clear();
    App_AddExitCallback(first);
    App_AddExitCallback(nullptr);   // nothing to call: not kept
    App_AddExitCallback(second);
    App_RunExitCallbacks();
    EXPECT_EQ(gOrder, "21");
    EXPECT_EQ(gExitCallbacks, nullptr);
    App_RunExitCallbacks();
    EXPECT_EQ(gOrder, "21");
}

}  // namespace
