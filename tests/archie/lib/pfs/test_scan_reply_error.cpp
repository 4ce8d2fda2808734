// Reply status lines: success, warnings, parameters, errors and each failure keyword.
#include <gtest/gtest.h>

#include <string>

#include "archie/lib/pfs/pfs.h"

namespace {
// These globals outlive a call, so each case starts by clearing them. pf_error_detail and pf_motd
// are left alone.
void reset() {
    pf_errno = 0;
    pf_warning = 0;
    pf_warning_detail[0] = '\0';
}
}  // namespace

// The code comes back both as the result and in pf_errno. Known failure keywords are cut from the
// detail, while a malformed line or an unsupported version keeps its whole text there.
TEST(scan_reply_error, Lines) {
    struct Row {
        const char* line;
        int code;
        const char* detail;
    } rows[] = {
        {"SUCCESS", 0, ""},
        {"FAILURE NOT-FOUND no such directory", 244, "no such directory"},
        {"FAILURE NOT-AUTHORIZED go away", 243, "go away"},
        {"FAILURE ALREADY-EXISTS x", 247, "x"},
        {"FAILURE NAME-CONFLICT x", 248, "x"},
        {"FAILURE TOO-MANY x", 249, "x"},
        {"FAILURE SERVER-FAILED x", 254, "x"},
        {"FAILURE UNIMPLEMENTED x", 251, "x"},
        {"FAILURE NOT-A-DIRECTORY x", 246, "x"},
        {"FAILURE OTHER 'quoted text'", 255, "quoted text"},
        {"FAILURE", 252, "Bad format message: FAILURE"},
        {"FAILUREX", 252, "Bad format message: FAILUREX"},
        {"ERROR bad request", 253, "bad request"},
        {"ERROR", 253, ""},
        {"VERSION-NOT-SUPPORTED try 1", 245, "VERSION-NOT-SUPPORTED try 1"},
    };
    for (const Row& r : rows) {
        reset();
        EXPECT_EQ(scan_reply_error(r.line), r.code) << r.line;
        EXPECT_EQ(pf_errno, r.code) << r.line;
        // Since reset() does not clear the detail, the bare "ERROR" row also shows that the call
        // empties it: the row before left "bad request".
        EXPECT_STREQ(pf_error_detail, r.detail) << r.line;
    }
}

// An unrecognised line is no error: the result stays 0 and the whole line becomes the detail of
// warning 3. "SUCCESSFUL" ends up there because keywords must match as whole words.
TEST(scan_reply_error, WarningsAndUnrecognisedLines) {
    reset();
    EXPECT_EQ(scan_reply_error("SUCCESSFUL"), 0);
    EXPECT_EQ(pf_warning, 3);
    EXPECT_STREQ(pf_warning_detail, "SUCCESSFUL");

    reset();
    EXPECT_EQ(scan_reply_error("WARNING MESSAGE hello"), 0);
    EXPECT_EQ(pf_warning, 2);
    EXPECT_STREQ(pf_warning_detail, "hello");
    // No reset here on purpose: the line would set warning 3 if warning 2 were not already there.
    EXPECT_EQ(scan_reply_error("SOMETHING ELSE"), 0);
    EXPECT_EQ(pf_warning, 2);  // a warning already set stays
    EXPECT_STREQ(pf_warning_detail, "hello");

    reset();
    scan_reply_error("WARNING OUT-OF-DATE upgrade");
    EXPECT_EQ(pf_warning, 1);
    EXPECT_STREQ(pf_warning_detail, "upgrade");
    reset();
    // An unknown warning keyword stays in the detail, whereas MESSAGE and OUT-OF-DATE are stripped
    // from it.
    scan_reply_error("WARNING ODD thing here");
    EXPECT_EQ(pf_warning, 255);
    EXPECT_STREQ(pf_warning_detail, "ODD thing here");
    EXPECT_EQ(pf_errno, 0);
}

// A second message replaces the first, even when shorter, and a parameter with another name leaves
// it untouched.
TEST(scan_reply_error, MessageOfTheDay) {
    reset();
    EXPECT_EQ(scan_reply_error("PARAMETER VALUE MOTD 'Welcome to the server'"), 0);
    ASSERT_NE(pf_motd, nullptr);
    EXPECT_STREQ(pf_motd, "Welcome to the server");
    EXPECT_EQ(scan_reply_error("PARAMETER VALUE MOTD short"), 0);
    EXPECT_STREQ(pf_motd, "short");
    EXPECT_EQ(scan_reply_error("PARAMETER VALUE OTHER x"), 0);
    EXPECT_STREQ(pf_motd, "short");
}

TEST(scan_reply_error, DetailIsBounded) {
    reset();
    std::string line = "FAILURE NOT-FOUND " + std::string(500, 'd');
    EXPECT_EQ(scan_reply_error(line.c_str()), 244);
    // The 500 letters are cut to leave room for the terminator, and the cut does not change the
    // result code.
    EXPECT_EQ(std::string(pf_error_detail), std::string(PF_DETAIL_SIZE - 1, 'd'));
}
