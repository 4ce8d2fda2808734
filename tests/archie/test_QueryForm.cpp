// The search form's checks: the maximum's range and readings, the order of the three
// messages and the control each one focuses.
#include <gtest/gtest.h>

#include "archie/QueryForm.h"

// Passes the three form fields as text to one check and compares the message, the control to focus
// and the number read. The first failing field decides the message, but the maximum is read
// regardless.
TEST(QueryForm, Checks)
{
    const char* kString = "Please enter or select a string to search for.";
    const char* kMaximum = "Please enter the maximum number of matches.\r\nValid values are from 1 to 2500.";
    const char* kServer = "Please enter or select an archie server to query.";
    struct Row {
        const char* search;
        const char* maximum;
        const char* server;
        // Null when the form is accepted, and the control is then 0; EXPECT_STREQ treats two null
        // pointers as equal.
        const char* message;
        int control;
        // A readable number comes back even when refused, as 2501 and -3 do; text such as "15x" or
        // a number too large to read gives 0.
        int read;
    } rows[] = {
        {"abc", "0", "h", kMaximum, 11021, 0},
        {"abc", "1", "h", nullptr, 0, 1},
        {"abc", "2500", "h", nullptr, 0, 2500},
        {"abc", "2501", "h", kMaximum, 11021, 2501},
        {"abc", "x", "h", kMaximum, 11021, 0},
        {"abc", "-3", "h", kMaximum, 11021, -3},
        {"abc", " 15 ", "h", nullptr, 0, 15},
        {"abc", "+7", "h", nullptr, 0, 7},
        {"abc", "15x", "h", kMaximum, 11021, 0},
        {"abc", "", "h", kMaximum, 11021, 0},
        {"abc", "99999999999", "h", kMaximum, 11021, 0},
        {"abc", "x", "", kServer, 11023, 0},      // the server's message before the maximum's
        {"abc", "15", "", kServer, 11023, 15},
        {"", "x", "", kString, 11002, 0},
        {"", "15", "h", kString, 11002, 15},
    };
    for (const Row& r : rows) {
        QueryFormCheck c = CheckQueryForm(r.search, r.maximum, r.server);
        EXPECT_STREQ(c.message, r.message) << r.search << "/" << r.maximum << "/" << r.server;
        EXPECT_EQ(c.control, r.control) << r.search << "/" << r.maximum << "/" << r.server;
        EXPECT_EQ(c.maximum, r.read) << r.maximum;
    }
}
