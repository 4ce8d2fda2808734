// The profile reader agrees with the Windows profile calls: one table of cases over one
// fixture, run natively and under Wine (where Profile_GetString is the real call).
#include <gtest/gtest.h>

#include <string>

#include "platform/profile/PrivateProfile.h"

namespace {
const std::string kFile = std::string(TARNWELL_FIXTURES) + "/platform/profile/contract.ini";

// A key list (or with lines set, the section's lines) as text, zeros shown as '|'.
std::string Listed(const char* section, bool lines = false, int size = 512) {
    char buffer[512];
    int n = lines ? Profile_GetSection(section, buffer, size, kFile.c_str())
                  : Profile_GetString(section, nullptr, "DEFAULT", buffer, size, kFile.c_str());
    std::string out(buffer, static_cast<size_t>(n) + 1);
    for (char& c : out)
        if (c == '\0')
            c = '|';
    return out;
}

TEST(Profile, Values) {
    const struct {
        const char *section, *key, *expected;
    } cases[] = {
        {"First", "key", "value"},
        {"first", "KEY", "value"},
        {"First", "spaced key", "spaced value"},
        {"First", "empty", ""},
        {"First", "crlf", "yes"},
        {"First", "Name Only Line", "DEFAULT"},   // a line without "=" has no value
        {"First", "missing", "DEFAULT"},
        {"Missing", "key", "DEFAULT"},
        {"Second Section", "other", "2"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        int n = Profile_GetString(c.section, c.key, "DEFAULT", buffer, sizeof buffer, kFile.c_str());
        EXPECT_STREQ(buffer, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(n, static_cast<int>(strlen(c.expected))) << c.section << "/" << c.key;
    }
    char small[4];
    EXPECT_EQ(Profile_GetString("First", "key", "", small, sizeof small, kFile.c_str()), 3);
    EXPECT_STREQ(small, "val");
    EXPECT_EQ(Profile_GetInt("Second Section", "other", 7, kFile.c_str()), 2);
    EXPECT_EQ(Profile_GetInt("Second Section", "none", 7, kFile.c_str()), 7);
}

TEST(Profile, KeyLists) {
    const struct {
        const char* section;
        const char* expected;
        bool lines;
    } cases[] = {
        // Key names leave out the lines without "=" ...
        {"First", "key|spaced key|empty|crlf||", false},
        {"Second Section", "other||", false},
        {"Empty", "DEFAULT|", false},
        {"Missing", "DEFAULT|", false},
        // ... which the section's lines hold whole.
        {"First", "key=value|spaced key=spaced value|Name Only Line|1 2 3 ; trailing comment text|empty=|crlf=yes||",
         true},
        {"Second Section", "other=2||", true},
        {"Missing", "|", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Listed(c.section, c.lines), c.expected) << c.section << (c.lines ? " lines" : " keys");
    EXPECT_EQ(Listed("First", true, 12), "key=value||") << "cut, still ending in two zeros";
}
}  // namespace
