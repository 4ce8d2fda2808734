// The error and warning texts, inside and outside their tables.
#include <gtest/gtest.h>

#include "archie/lib/pfs/pfs.h"

// Undefined codes are printed three columns wide, so 12 and -1 get two blanks before them and 256
// gets one.
TEST(pf_errors, Texts) {
    struct Row {
        int code;
        const char* text;
    } rows[] = {
        {0, "Success (prospero)"},
        {9, "Timed out (ardp)"},
        {12, "Undefined error  12 (prospero)"},
        {101, "Error parsing Prospero Protocol Input"},
        {255, "Generic Failure (prospero)"},
        {256, "Undefined error 256 (prospero)"},
        {-1, "Undefined error  -1 (prospero)"},
    };
    for (const Row& r : rows) EXPECT_STREQ(pf_error_text(r.code), r.text) << r.code;
    EXPECT_STREQ(pf_warning_text(2), "From server");
    // Unlike errors, these warning codes give an empty string rather than a text with the number
    // in it.
    EXPECT_STREQ(pf_warning_text(4), "");
    EXPECT_STREQ(pf_warning_text(-1), "");
    EXPECT_STREQ(pf_warning_text(300), "");
}

TEST(pf_errors, InternalErrorsGoToTheHook) {
    // Static, because a lambda without captures can still reach it.
    static int calls = 0;
    pf_internal_error_hook = [](const char*, int, const char*) { ++calls; };
    EXPECT_EQ(pf_internal_error("f", 1, "x"), 255);
    pf_assert_report("f", 2, "y");
    EXPECT_EQ(calls, 2);
    pf_internal_error_hook = nullptr;
    pf_assert_report("f", 3, "without a hook nothing happens");
    // With the hook cleared this call ends the process, so it runs in the death test's child
    // process.
    EXPECT_DEATH(pf_internal_error("f", 4, "fatal"), "ABNORMAL PROGRAM TERMINATION");
}
