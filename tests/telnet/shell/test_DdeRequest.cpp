// The launcher's items and the titles and list entry of the session each opens.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "telnet/shell/DdeRequest.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// Checks how a launcher item, a host and an optional port, is parsed and how the result is put
// into a session record. The first test runs ParseDdeItem alone over accepted and refused items.
// The second passes each parsed item on to PrepareDdeSession, with a record that already holds
// older values, so that a field left behind shows up.
TEST(DdeRequest, Items) {
    const std::string long79 = std::string(74, 'h') + " 2323";
    const std::string long100 = std::string(79, 'a') + std::string(21, 'b');
    // 76 letters, a blank and "2345" make 81 characters; the first 79 end after "23", so the port
    // is 23 and still valid.
    const std::string cut = std::string(76, 'h') + " 2345";   // only 79 characters count
    const struct {
        std::string item;
        bool taken;
        std::string host, port;
    } cases[] = {
        {"host", true, "host", ""},
        {"host 2323", true, "host", "2323"},
        {"  host   23  ", true, "host", "23"},
        {"host 0", true, "host", "0"},
        {"host 23 more", true, "host", "23"},
        {"", false, "", ""},
        {"   ", false, "", ""},
        {"host 99999", false, "", ""},
        {"host abc", false, "", ""},
        {"host 2a", false, "", ""},
        {long79, true, std::string(74, 'h'), "2323"},
        {long100, true, std::string(79, 'a'), ""},
        {cut, true, std::string(76, 'h'), "23"},
        {"ho\x01st 23", true, "ho\x01st", "23"},
    };
    for (const auto& c : cases) {
        DdeItem item;
        // A refused item must leave both texts empty: "host abc" gives no host either, although
        // its first word is a good one.
        EXPECT_EQ(ParseDdeItem(c.item.c_str(), item), c.taken) << '"' << c.item << '"';
        EXPECT_EQ(item.Host, c.host) << '"' << c.item << '"';
        EXPECT_EQ(item.Port, c.port) << '"' << c.item << '"';
    }
}

// A title holds "Corvalink - ", 12 characters, and at most 21 of the host, 33 in all; the 26
// letters lose "v" to "z" while 21 letters stay whole.
TEST(DdeRequest, SessionTitles) {
    const struct {
        const char* item;
        int slot;
        const char* title;
        const char* port;
    } cases[] = {
        {"host", 3, "Corvalink - host", "23"},
        {"host 2323", 0, "Corvalink - host", "2323"},
        {"abcdefghijklmnopqrstuvwxyz 7", 7, "Corvalink - abcdefghijklmnopqrstu", "7"},
        {"abcdefghijklmnopqrstu", 5, "Corvalink - abcdefghijklmnopqrstu", "23"},
    };
    for (const auto& c : cases) {
        SessionRecord record{};
        // The old nickname and Defined must be cleared, but the port "23" must survive when the
        // item names none.
        strcpy(record.Nickname, "old");
        strcpy(record.PortNumber, "23");
        record.Defined = 1;
        DdeItem item;
        ASSERT_TRUE(ParseDdeItem(c.item, item)) << c.item;
        PrepareDdeSession(record, item, c.slot);
        EXPECT_STREQ(record.DdeTitle, c.title) << c.item;
        EXPECT_STREQ(record.PortNumber, c.port) << c.item;
        EXPECT_STREQ(record.Nickname, "") << c.item;
        EXPECT_EQ(record.Defined, 0) << c.item;
        EXPECT_EQ(record.OpenedByDde, 1) << c.item;
        // Taken by length, since the slot follows as a raw byte and slot 0 would look like the end
        // of the text.
        const std::string entry(record.PaddedTitle, 79);
        EXPECT_EQ(entry, std::string(c.title) + std::string(79 - strlen(c.title), ' ')) << c.item;
        EXPECT_EQ(record.PaddedTitle[79], static_cast<char>(c.slot)) << c.item;
        EXPECT_EQ(record.PaddedTitle[80], 0) << c.item;
    }
}
}  // namespace
