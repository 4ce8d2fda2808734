// String helpers: the comparison tables, copying and appending, fields and trimming.
#include "generic/shared/HTString.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "TestHeap.h"

namespace {

// Checks the string helpers: comparison without case, copying and appending to heap strings,
// cutting a line into fields, and trimming. The copying helpers work through a pointer to the
// caller's string, which they replace and the caller finally frees. The field reader works through
// a cursor that it moves along a writable line. Most tests are tables of input and expected
// result; the rest cover null arguments, overlapping sources and failed allocations.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTSTRING";

int sign(int x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

// An exactly sized heap copy, so that a read past the NUL shows under ASan.
char* exact_copy(const char* text) {
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(HT_Malloc(n));
    memcpy(copy, text, n);
    return copy;
}

}  // namespace

TEST(HTString, CaseCompare) {
    struct Row {
        const char* a;
        const char* b;
        int sign;
    } rows[] = {
        {"abc", "ABD", -1}, {"ab", "AB", 0},   {"abc", "ab", 1},   {"ab", "abc", -1},
        {"", "", 0},        {"", "a", -1},     {"Zebra", "apple", 1},
        {"[", "A", -1},     // lowered: '[' sorts before 'a', though before 'A' it would not
        {"\xE9", "e", 1},   // bytes above 127 count as unsigned
        {nullptr, "", 0},   {nullptr, "a", -1}, {"a", nullptr, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a ? row.a : "(none)") + " vs " + (row.b ? row.b : "(none)"));
        EXPECT_EQ(sign(HTStrCaseCompare(row.a, row.b)), row.sign);
        // Compared without sign(), because StrCaseCompare has to return exactly -1, 0 or 1,
        // whereas HTStrCaseCompare returns a difference whose size varies.
        EXPECT_EQ(StrCaseCompare(row.a, row.b), row.sign);
    }
    EXPECT_EQ(HTStrCaseCompare("abc", "ABD"), 'c' - 'd') << "difference of the lowered characters";
}

TEST(HTString, CaseCompareWithinN) {
    struct Row {
        const char* a;
        const char* b;
        int n;
        // The exact return value, not only its sign. "abC" against "AB" runs out at the third
        // place and gives 'C' - 0 with its case kept, while two differing letters are lowered
        // first. An n of 0 or less compares nothing and gives 0.
        int result;
    } rows[] = {
        {"abc", "ABD", 2, 0},
        {"abc", "ABD", 3, 'c' - 'd'},
        {"x", "Y", 1, 'x' - 'y'},
        {"abC", "AB", 5, 'C'},    // a text ended: the unlowered difference
        {"ab", "ABc", 3, -'c'},
        {"AB", "ab", 2, 0},
        {"ab", "ab", 5, 0},
        {"a", "b", 0, 0},
        {"a", "b", -1, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HTStrNCaseCompare(row.a, row.b, row.n), row.result)
            << row.a << " vs " << row.b << " within " << row.n;
    }
}

TEST(HTString, SACopy) {
    char* text = nullptr;
    EXPECT_STREQ(HTSACopy(&text, "first"), "first");
    EXPECT_STREQ(HTSACopy(&text, "second"), "second");
    // Source and destination are the same block here, so the old text must not be released before
    // it has been copied.
    EXPECT_STREQ(HTSACopy(&text, text), "second") << "copying a text onto itself";
    EXPECT_STREQ(HTSACopy(&text, ""), "");
    // A null source frees the old text and clears the pointer, which is why this test needs no
    // free at its end.
    EXPECT_EQ(HTSACopy(&text, nullptr), nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(HTSACopy(nullptr, "x"), nullptr);
}

TEST(HTString, SACat) {
    char* text = nullptr;
    EXPECT_STREQ(HTSACat(&text, "abc"), "abc");
    char* before = text;
    EXPECT_EQ(HTSACat(&text, ""), before);
    EXPECT_EQ(HTSACat(&text, nullptr), before);
    EXPECT_STREQ(HTSACat(&text, "\xE9"), "abc\xE9");
    // The source lies in the very block that is being enlarged, so it has to remain readable even
    // if the text moves to a new place.
    EXPECT_STREQ(HTSACat(&text, text), "abc\xE9" "abc\xE9") << "appending a text to itself";
    // The text is now 8 bytes long, so offset 6 is its last two bytes, which are appended again.
    EXPECT_STREQ(HTSACat(&text, text + 6), "abc\xE9" "abc\xE9" "c\xE9") << "appending its own tail";
    EXPECT_EQ(HTSACat(nullptr, "x"), nullptr);
    HT_Free(text);
}

TEST(HTString, LostMemoryIsReportedAndChangesNothing) {
    char* text = nullptr;
    HTSACopy(&text, "kept");
    char* before = text;
    ReportRecorder recorder;
    {
        FailingHeap heap(0);
        // On failure the old text stays in place and its pointer is returned, so the result alone
        // does not tell the caller that the copy was lost.
        EXPECT_EQ(HTSACopy(&text, "other"), before);
        EXPECT_EQ(HTSACat(&text, "more"), before);
        EXPECT_EQ(HTSACopy(&text, nullptr), nullptr) << "no source needs no memory";
    }
    // Two reports for three calls: copying from null allocates nothing and so reports nothing.
    EXPECT_EQ(recorder.reports(), (std::vector<ReportRecorder::Report>{
                                      {kSource, "HTSACopy"}, {kSource, "HTSACat"}}));
    EXPECT_EQ(text, nullptr);
    char* fresh = nullptr;
    {
        FailingHeap heap(0);
        EXPECT_EQ(HTSACat(&fresh, "x"), nullptr);
    }
    EXPECT_EQ(fresh, nullptr);
}

TEST(HTString, NextField) {
    struct Row {
        const char* line;
        // Blanks and control characters such as 0x01 separate fields, but 0x7F and bytes above 127
        // belong to them. Quotes keep blanks together and are dropped, a quote after a backslash
        // does not close the field, and a missing closing quote lets the field run to the end of
        // the text.
        std::vector<std::string> fields;
    } rows[] = {
        {"  one two\tthree\n", {"one", "two", "three"}},
        {"\"a quoted field\" next", {"a quoted field", "next"}},
        {"\"say \\\"hi\\\"\" x", {"say \\\"hi\\\"", "x"}},   // the backslashes stay
        {"\"unterminated field", {"unterminated field"}},
        {"\"abc\\", {"abc\\"}},                             // a backslash at the very end
        {"x \"\\", {"x", "\\"}},
        {"\"\"", {""}},
        {"a\x01" "b\x7f" "c", {"a", "b\x7f" "c"}},
        {"\xE9t\xE9 caf\xE9", {"\xE9t\xE9", "caf\xE9"}},
        {"", {}},
        {" \t\r\n ", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        char* line = exact_copy(row.line);
        char* end = line + strlen(line);
        char* cursor = line;
        std::vector<std::string> fields;
        while (char* field = HTNextField(&cursor)) {
            fields.push_back(field);
            // Ends the loop if the cursor should stop advancing and the same field came back for
            // ever.
            ASSERT_LE(fields.size(), 10u);
        }
        EXPECT_EQ(fields, row.fields);
        // A backslash as the last character tests this most: skipping the character after it would
        // carry the cursor past the NUL.
        EXPECT_EQ(cursor, end) << "the cursor rests at the end of the text";
        EXPECT_EQ(HTNextField(&cursor), nullptr);
        HT_Free(line);
    }
    char* none = nullptr;
    EXPECT_EQ(HTNextField(&none), nullptr);
    EXPECT_EQ(HTNextField(nullptr), nullptr);
}

TEST(HTString, NextFieldLeavesTheRestOfTheLine) {
    // An array and not a pointer to a literal, since the fields are ended inside the line itself.
    char line[] = "GET \"/a b\" HTTP/1.0";
    char* cursor = line;
    EXPECT_STREQ(HTNextField(&cursor), "GET");
    // The blank after an unquoted field is used up, as the field's NUL takes its place. After a
    // quoted field the closing quote is used up instead, so the blank behind it remains.
    EXPECT_STREQ(cursor, "\"/a b\" HTTP/1.0");
    EXPECT_STREQ(HTNextField(&cursor), "/a b");
    EXPECT_STREQ(cursor, " HTTP/1.0");
}

TEST(HTString, Trim) {
    struct Row {
        const char* text;
        const char* trimmed;
    } rows[] = {
        {"  abc \t\n", "abc"}, {"a b", "a b"}, {"\tx\n\n", "x"}, {"", ""},
        {" \t\n ", ""},        {"abc\r", "abc\r"},   // only blanks, TABs and LFs
        {"\xE9 ", "\xE9"},
    };
    for (const Row& row : rows) {
        char* text = exact_copy(row.text);
        EXPECT_STREQ(HTStrTrim(text), row.trimmed) << "\"" << row.text << "\"";
        // Frees the pointer that was allocated and not the one HTStrTrim returned, so the test
        // does not depend on the two being equal.
        HT_Free(text);
    }
    EXPECT_EQ(HTStrTrim(nullptr), nullptr);
}
