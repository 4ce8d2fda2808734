// What the main window shows of the shared connection.
#include <gtest/gtest.h>

#include "news/ConnectionState.h"

TEST(ConnectionState, FromTheListedSessions)
{
    // One greeted session is enough for online, whatever the others do. Failing that, one busy
    // session gives connecting. Idle sessions count for nothing, so a list of them reads like an
    // empty one: offline.
    const struct {
        const char* name;
        std::vector<SessionFlags> sessions;   // greeted, busy
        int state;
    } cases[] = {
        {"no session", {}, kConnectionOffline},
        {"idle", {{false, false}}, kConnectionOffline},
        {"busy", {{false, true}}, kConnectionConnecting},
        {"greeted", {{true, false}}, kConnectionOnline},
        {"mixed: one busy, one greeted", {{false, true}, {true, false}}, kConnectionOnline},
        {"mixed: idle and busy", {{false, false}, {false, true}}, kConnectionConnecting},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionState(c.sessions), c.state) << c.name;
}
