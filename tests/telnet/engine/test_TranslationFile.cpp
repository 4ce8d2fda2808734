// The .XLT reader: which lines give bytes, where they go, and what stays.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "telnet/engine/TranslationFile.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Feeds small translation files to the loader and checks the 512-byte table it fills. Load writes
// the text to a temporary configuration directory, points a session at it and returns the result
// with the table. The table starts as 0xEE throughout, so ExpectLines can tell bytes that were
// written from bytes left alone. Good lines fill the table in rows of 16, and a rejected line uses
// up no row.
const char kGood[] = "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 ; the letters\n";

// Every value is followed by a space, the last one too, so the line ends in a space and a newline.
// Tests that edit the text rely on this.
std::string Line(int first) {
    std::string s;
    for (int i = 0; i < 16; ++i) {
        char b[8];
        snprintf(b, sizeof b, "%x ", (first + i) & 0xFF);
        s += b;
    }
    return s + "\n";
}

struct Loaded {
    int result;
    uint8_t table[512];
};

Loaded Load(const std::string& content, int choice = 0, const char* name = "test.xlt") {
    EngineFixture f;
    ConfigDir etc("test_TranslationFile");
    etc.write("test.xlt", content);
    f.shell.etc = etc.path();
    Loaded out;
    memset(out.table, 0xEE, sizeof out.table);
    SessionRecord& r = LiveSessions[0];
    r.Translation = out.table;
    r.ChoiceInUse = static_cast<int16_t>(choice);
    // Only the name that belongs to the choice is set, so a loader that looked at another one
    // would find no test file.
    SetRecordText(choice == 0 ? r.TranslationFile1 : choice == 1 ? r.TranslationFile2 : r.TranslationFile3, name);
    out.result = LoadTranslationFile(0);
    // The table belongs to this function, so the session must let go of it before the fixture is
    // torn down.
    r.Translation = nullptr;
    return out;
}

// Expected table: lines of 16 from `first` values, the rest 0xEE.
void ExpectLines(const Loaded& got, std::initializer_list<int> firsts, const std::string& what) {
    int row = 0;
    for (int first : firsts) {
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(got.table[row * 16 + i], (first + i) & 0xFF) << what << ": row " << row << " byte " << i;
        ++row;
    }
    // With two expected rows this starts at byte 32 and covers all the rest of the table.
    for (int i = row * 16; i < 512; ++i)
        ASSERT_EQ(got.table[i], 0xEE) << what << ": byte " << i << " should keep its earlier value";
}

TEST(TranslationFile, Lines) {
    std::string seventeen = Line(0x10);
    // Inserted between the closing space and the newline, the 99 stands as a token of its own.
    seventeen.insert(seventeen.size() - 1, "99");
    std::string fifteen = "1 2 3 4 5 6 7 8 9 a b c d e f\n";
    std::string longLine;   // 200 tokens: the first 16 count, the rest of the line goes
    for (int i = 0; i < 200; ++i)
        longLine += "20 ";
    longLine += "\n";
    const struct {
        const char* what;
        std::string content;
        std::initializer_list<int> rows;
    } cases[] = {
        {"sixteen tokens and a comment", kGood, {0x41}},
        {"15 tokens skipped, not shifting", fifteen + Line(0x60), {0x60}},
        {"17 tokens: the 16th is the last read", seventeen, {0x10}},
        {"a five-character token spoils its line", "00041 " + Line(1).substr(2) + Line(0x30), {0x30}},
        {"comment only and blank lines", "; nothing here\n\n   \n" + Line(0x70), {0x70}},
        {"CR LF lines and tabs", "1\t2 3 4 5 6 7 8 9 a b c d e f 10\r\n", {1}},
        {"a short file keeps the rest", Line(0) + Line(0x10), {0, 0x10}},
        {"empty file", "", {}},
        {"binary file", std::string("\x00\x01\xff\xfe\x1a garbage\x00\n", 15), {}},
    };
    for (const auto& c : cases) {
        Loaded got = Load(c.content);
        // The result tells whether the file could be read, not whether it held a good line: an
        // empty file gives 0 too.
        EXPECT_EQ(got.result, 0) << c.what;
        ExpectLines(got, c.rows, c.what);
    }

    // Checked apart from the table of cases because its row is sixteen equal bytes, not a rising
    // sequence.
    Loaded got = Load(longLine + Line(0x40));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(got.table[i], 0x20) << "long line byte " << i;
    EXPECT_EQ(got.table[16], 0x40) << "the rest of a long line is no line of its own";
}

TEST(TranslationFile, TokensAndLimits) {
    // Reading stops at the first character that is no hexadecimal digit: G gives 0, 4G gives 4,
    // and 0x41 gives 0 because the x ends it.
    Loaded hex = Load("G 4G fF 0x41 1 2 3 4 5 6 7 8 9 a b c\n");
    const uint8_t expected[16] = {0, 4, 0xFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xC};
    EXPECT_EQ(memcmp(hex.table, expected, 16), 0) << "tokens are read by their leading hexadecimal digits";

    std::string many;
    // 32 rows of 16 bytes fill the table exactly. Line i starts with the value i, so the first
    // byte of a row names the line it came from.
    for (int i = 0; i < 33; ++i)
        many += Line(i);
    Loaded full = Load(many);
    for (int row = 0; row < 32; ++row)
        EXPECT_EQ(full.table[row * 16], row) << "row " << row;
    // The 33rd good line would write past the table: ASan would catch it.

    EXPECT_EQ(Load(kGood, 0, "").result, -1) << "no file name";
    EXPECT_EQ(Load(kGood, 0, "absent.xlt").result, -1);
    EXPECT_EQ(Load(kGood, 2).result, 0) << "choice 3 reads TranslationFile3";
    EXPECT_EQ(Load(kGood, 2).table[0], 0x41);
}

TEST(TranslationFile, DefaultTable) {
    EngineFixture f;
    uint8_t builtIn[512], table[512] = {};
    for (int i = 0; i < 512; ++i)
        builtIn[i] = static_cast<uint8_t>(255 - i % 256);
    SessionRecord& r = LiveSessions[0];
    r.Translation = table;
    SetDefaultTranslation(&r, builtIn);
    EXPECT_EQ(memcmp(table, builtIn, 512), 0);
    r.Translation = nullptr;
}
}  // namespace
