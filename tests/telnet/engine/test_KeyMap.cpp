// Key maps: section lines to entries, the function-name table, and the lookup.
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <string>
#include <vector>

#include "telnet/engine/KeyMap.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Writes small key-map files into a temporary directory, loads them into session 0 and compares
// the resulting entries as text. Load is the common path: it points the fixture at the file, runs
// LoadKeyMap, turns the entries into strings with Describe and frees the map. Section supplies
// neighbouring sections, so reading outside the wanted one shows up as extra entries. The failure
// and lookup tests keep the session open instead, because they examine its record or call
// FindKeyMapEntry between load and free. The function-name test needs no session at all.
const char kHeader[] = "[VT220 KEY MAP]\n";

// An entry as text: "key shift kind value".
std::string Describe(const KeyMapEntry& e) {
    std::string s = std::to_string(e.KeyNumber) + " " + std::to_string(e.ShiftState) + " " + std::to_string(e.Kind);
    switch (e.Kind) {
    case KEY_KIND_TEXT: {
        s += " \"";
        // Escape, CR and LF become ^[, ^M and ^J to keep expectations printable. The <CR> group
        // loads as two bytes, so <esc>x<CR> reads ^[x^M^J.
        for (const char* p = e.Value.Text; *p; ++p)
            s += *p == 27 ? std::string("^[") : *p == '\r' ? std::string("^M") : *p == '\n' ? std::string("^J") : std::string(1, *p);
        return s + "\"";
    }
    // One opening quote and no closing one, as a character action is written in the file.
    case KEY_KIND_CHARACTER: return s + " '" + e.Value.Character;
    case KEY_KIND_FUNCTION:
    case KEY_KIND_CODE: return s + " " + std::to_string(e.Value.Code);
    default: return s;
    }
}

// Holds copies of what the load left behind, because the map is freed and the fixture destroyed
// before a test looks at them.
struct Loaded {
    int result;
    std::vector<std::string> entries;
    std::vector<FakeShell::Box> boxes;
    int beeps;
};

// A failFrom of -1 lets every allocation succeed; 0 makes the first one inside LoadKeyMap fail, 2
// the third.
Loaded Load(const std::string& content, int emulatorIndex = 1, const char* header = kHeader,
            long failFrom = -1) {
    EngineFixture f;
    ConfigDir etc("test_KeyMap");
    etc.write("keys.cfg", content);
    f.shell.etc = etc.path();
    SessionRecord& r = LiveSessions[0];
    SetRecordText(r.ConfigurationFile, "keys.cfg");
    r.EmulatorIndex = static_cast<int16_t>(emulatorIndex);
    // Setup may already have allocated, so the limit is counted from the current total. This must
    // stay directly before the load for the offsets to mean what the tests say.
    if (failFrom >= 0)
        f.memory.failFrom = f.memory.allocations + failFrom;
    Loaded out;
    out.result = LoadKeyMap(0, r.Window, header);
    for (int i = 0; i < r.KeyMapCount; ++i)
        out.entries.push_back(Describe(r.KeyMap[i]));
    out.boxes = f.shell.boxes;
    out.beeps = f.shell.beeps;
    // Freeing must bring both handle and count back to zero, which makes every caller of Load a
    // check of the release too.
    FreeKeyMap(0);
    EXPECT_EQ(r.KeyMapHandle, 0u);
    EXPECT_EQ(r.KeyMapCount, 0);
    return out;
}

// The section under test sits between two others holding keys 1 and 2, whose texts would betray a
// load that starts early or runs on. Its header is in lower case while kHeader is in upper case,
// so the match has to ignore case. The lines must end in a newline, or the HFT header would join
// the last of them.
std::string Section(const std::string& lines) {
    return "[ANSI KEY MAP]\n1 0 \"ansi\"\n[vt220 key map]\n" + lines + "[HFT KEY MAP]\n2 0 \"hft\"\n";
}

// A line needs a numeric key and a numeric shift state, else it is dropped without a message. A
// missing or unknown action still stores an entry of kind 0. Numbers are held to the 16-bit range
// rather than wrapped: 99999 loads as 32767 and -99999 as -32768.
TEST(KeyMap, Lines) {
    const struct {
        const char* what;
        std::string content;
        // Expected in map order, not file order: by key number, then by shift state, so 30 1
        // written first comes out after 30 0.
        std::vector<std::string> entries;
    } cases[] = {
        {"every kind", Section("10 0 \"text\"\n11 2 'x\n12 0 0x1b\n13 4 [PF1]\n14 0 ?\n"),
         {"10 0 2 \"text\"", "11 2 3 'x", "12 0 4 27", "13 4 1 10", "14 0 0"}},
        {"sorted by key number, first smallest first", Section("30 1 'a\n20 0 'b\n30 0 'c\n20 1 'd\n"),
         {"20 0 3 'b", "20 1 3 'd", "30 0 3 'c", "30 1 3 'a"}},
        {"quotes hold blanks; the last quote closes", Section("5 0 \"a b \"c\" \" \n"), {"5 0 2 \"a b \"c\" \""}},
        {"no closing quote: nothing stored", Section("5 0 \"open\n"), {"5 0 2 \"\""}},
        {"escape groups", Section("6 0 \"<ESC>[11~\"\n7 0 \"<esc>x<CR>\"\n8 0 \"<\"\n9 0 \"<ESCAPE><TAB>\"\n"),
         {"6 0 2 \"^[[11~\"", "7 0 2 \"^[x^M^J\"", "8 0 2 \"<\"", "9 0 2 \"<ESCAPE><TAB>\""}},
        {"a tab before a token, comments", Section("\t15 0 \t'q ; the q key\n; only a comment\n"), {"15 0 3 'q"}},
        {"missing tokens: ignored lines", Section("x 0 'a\n16\n17 \n18 x 'a\n"), {}},
        {"missing action: kind 0", Section("19 0\n"), {"19 0 0"}},
        {"numbers outside 16 bits stop at its ends", Section("99999 -99999 'a\n-5 0 'b\n"),
         {"-5 0 3 'b", "32767 -32768 3 'a"}},
        {"CR LF file", "[VT220 KEY MAP]\r\n21 0 'z\r\n", {"21 0 3 'z"}},
        {"the header must end with the bracket", "[VT220 KEY MAP] \n22 0 'a\n", {}},
        {"the header's case does not matter", "[Vt220 Key Map]\n23 0 'a\n", {"23 0 3 'a"}},
        {"empty and binary files", std::string("\x00\xff\x01[\n", 5), {}},
    };
    for (const auto& c : cases) {
        Loaded got = Load(c.content);
        // Finding no section or no usable line still counts as success: the result is 0 with an
        // empty map and no box.
        EXPECT_EQ(got.result, 0) << c.what;
        EXPECT_EQ(got.entries, c.entries) << c.what;
        EXPECT_TRUE(got.boxes.empty()) << c.what;
    }
}

TEST(KeyMap, EscapeGroupsByEmulator) {
    const struct {
        int index;
        const char* entry;
    } cases[] = {
        {0, "6 0 2 \"^[[11~\""}, {1, "6 0 2 \"^[[11~\""}, {3, "6 0 2 \"^[[11~\""}, {5, "6 0 2 \"^[[11~\""},
        {2, "6 0 2 \"<ESC>[11~\""}, {4, "6 0 2 \"<ESC>[11~\""}, {6, "6 0 2 \"<ESC>[11~\""},
    };
    // The file and the header stay the same for all rows, so EmulatorIndex alone decides: 0, 1, 3
    // and 5 turn <ESC> into the escape byte, while 2, 4 and 6 keep its five characters.
    for (const auto& c : cases) {
        Loaded got = Load(Section("6 0 \"<ESC>[11~\"\n"), c.index);
        EXPECT_EQ(got.entries, std::vector<std::string>{c.entry}) << "emulator " << c.index;
    }
}

TEST(KeyMap, LongTextsAndLines) {
    std::string text(200, 'x');
    Loaded got = Load(Section("1 0 \"" + text + "\"\n2 0 \"" + std::string(80, 'y') + "\"\n3 0 \"" +
                              std::string(79, 'z') + "\"\n"));
    // Lengths 200, 80 and 79 bracket the limit: the first two are cut to 79 characters and the
    // third is kept whole. A text that is too long is shortened, not rejected.
    ASSERT_EQ(got.entries.size(), 3u);
    EXPECT_EQ(got.entries[0], "1 0 2 \"" + std::string(79, 'x') + "\"");
    EXPECT_EQ(got.entries[1], "2 0 2 \"" + std::string(79, 'y') + "\"");
    EXPECT_EQ(got.entries[2], "3 0 2 \"" + std::string(79, 'z') + "\"");

    // A line past 256 characters: the rest is not read as a line of its own.
    Loaded longLine = Load(Section("4 0 'a" + std::string(300, ' ') + "5 0 'b\n6 0 'c\n"));
    // The first six characters and 300 blanks put 5 0 'b at offset 306, beyond the limit, so key 5
    // must vanish. Key 6 shows that reading resumes at the next real line.
    EXPECT_EQ(longLine.entries, (std::vector<std::string>{"4 0 3 'a", "6 0 3 'c"}));
}

TEST(KeyMap, Warnings) {
    Loaded got = Load("; settings\n[VT220 KEY MAP]\n1 0 [pf2]\n2 0 [PF99]\n\n3 0 [Enterr]\n");
    // An unknown name is still stored, as a function with code -1, so the key has an entry even
    // though a warning was shown.
    EXPECT_EQ(got.entries, (std::vector<std::string>{"1 0 1 11", "2 0 1 -1", "3 0 1 -1"}));
    ASSERT_EQ(got.boxes.size(), 2u);
    EXPECT_EQ(got.boxes[0].text, "Error: Invalid Function assignment at line 4\n");
    EXPECT_EQ(got.boxes[1].text, "Error: Invalid Function assignment at line 6\n");
    EXPECT_EQ(got.boxes[0].caption, "Telnet: Key Reconfiguration Error");
    EXPECT_EQ(got.boxes[0].type, TN_MB_OK | TN_MB_ICONEXCLAMATION);
}

TEST(KeyMap, Growth) {
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += std::to_string(i) + " 0 'a\n";
    EXPECT_EQ(Load(Section(lines)).entries.size(), 12u) << "the block grows by five";

    // The block, one growth; the second growth fails: the warning, and ten entries held.
    Loaded got = Load(Section(lines), 1, kHeader, 2);
    // Running out of memory while growing is not a failed load. The block holds five entries, then
    // ten, so the eleventh line meets the failure; the ten already read are kept, and one box
    // covers both lost lines.
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.entries.size(), 10u);
    ASSERT_EQ(got.boxes.size(), 1u);
    EXPECT_EQ(got.boxes[0].text, "Out of Memory for Keymapper");
    EXPECT_EQ(got.boxes[0].caption, "Error");
    EXPECT_EQ(got.beeps, 1);
}

TEST(KeyMap, LoadFailures) {
    const struct {
        const char* what;
        const char* file;
        long failFrom;
    } cases[] = {{"no configuration file", "", -1}, {"missing file", "absent.cfg", -1}, {"no memory", "keys.cfg", 0}};
    // A new fixture for each row, since the session remembers that it has shown the box and would
    // silence the next row.
    for (const auto& c : cases) {
        EngineFixture f;
        ConfigDir etc("test_KeyMap");
        // The file is valid and present in every row, so the last row can fail through memory
        // alone.
        etc.write("keys.cfg", Section("1 0 'a\n"));
        f.shell.etc = etc.path();
        SessionRecord& r = LiveSessions[0];
        SetRecordText(r.ConfigurationFile, c.file);
        if (c.failFrom >= 0)
            f.memory.failFrom = f.memory.allocations + c.failFrom;
        EXPECT_EQ(LoadKeyMap(0, r.Window, kHeader), -1) << c.what;
        ASSERT_EQ(f.shell.boxes.size(), 1u) << c.what;
        EXPECT_EQ(f.shell.boxes[0].text, "Error loading specified keyboard remapping file.") << c.what;
        EXPECT_EQ(r.KeyMapHandle, 0u) << c.what;
        EXPECT_EQ(r.KeyMap, nullptr) << c.what;
        // The written file does map key 1, so a null here comes from the failed load, and the
        // lookup has to accept a session with no map.
        EXPECT_EQ(FindKeyMapEntry(0, 1, 0, 0), nullptr) << c.what << ": the session runs without a map";
        // The emulator the negotiation opens next finds the same failure: no second box
        // in the host's first screen; a new connection is told again.
        EXPECT_EQ(LoadKeyMap(0, r.Window, kHeader), -1) << c.what;
        EXPECT_EQ(f.shell.boxes.size(), 1u) << c.what;
        SessionInitConnection(r.Window, 0);
        EXPECT_EQ(LoadKeyMap(0, r.Window, kHeader), -1) << c.what;
        EXPECT_EQ(f.shell.boxes.size(), 2u) << c.what;
    }
}

TEST(KeyMap, FunctionNames) {
    int rows = 0;
    // The table ends at a row with a null name. That row's code is -1, the same value a failed
    // lookup returns.
    for (const KeyFunctionName* row = KeyFunctionNames; row->Name; ++row, ++rows) {
        // Mixed case and trailing blanks and line ends find the row's code.
        std::string mixed = row->Name;
        // Even positions go to upper case and odd ones to lower, so [Enter] is looked up as
        // [eNtEr]. Two rows whose names differ only in case would fail here unless their codes
        // agree.
        for (size_t i = 0; i < mixed.size(); ++i)
            mixed[i] = static_cast<char>(i % 2 ? tolower(mixed[i]) : toupper(mixed[i]));
        EXPECT_EQ(LookupKeyFunction((mixed + " \t\r\n").c_str()), row->Code) << row->Name;
    }
    // Pins the table's size; adding or removing a row has to change this number as well.
    EXPECT_EQ(rows, 108);
    EXPECT_EQ(KeyFunctionNames[rows].Code, -1);
    EXPECT_EQ(LookupKeyFunction("[Enter]"), 0);
    EXPECT_EQ(LookupKeyFunction("[PF24]"), 33);
    EXPECT_EQ(LookupKeyFunction("[Backspace]"), 34);
    EXPECT_EQ(LookupKeyFunction("[Textdup]"), 87);
    // Trailing blanks are dropped but leading ones are not, and nothing may follow the name. A
    // string of blanks matches no row.
    EXPECT_EQ(LookupKeyFunction("   "), -1);
    EXPECT_EQ(LookupKeyFunction("[Enter] x"), -1);
    EXPECT_EQ(LookupKeyFunction(" [Enter]"), -1);
}

TEST(KeyMap, FindByShiftState) {
    EngineFixture f;
    ConfigDir etc("test_KeyMap");
    // Key 43 has states 0, 1 and 2 but not 4, which lets the rows tell an exact match from a
    // fallback to the unshifted entry.
    etc.write("keys.cfg", Section("43 0 'a\n43 1 'b\n43 2 'c\n44 0 'd\n10 8 'e\n"));
    f.shell.etc = etc.path();
    SessionRecord& r = LiveSessions[0];
    SetRecordText(r.ConfigurationFile, "keys.cfg");
    ASSERT_EQ(LoadKeyMap(0, r.Window, kHeader), 0);
    // Without lock bit 4 the state must match exactly: key 43 with modifiers 4 finds nothing. With
    // it, Shift's 2 is taken away, so 3 becomes 1 and finds 'b', while 8, which has no Shift to
    // drop, is looked up as 0 and finds 'a'.
    const struct {
        int key, modifiers, locks;
        char found;   // 0: none
    } cases[] = {
        {43, 0, 0, 'a'}, {43, 1, 0, 'b'}, {43, 2, 0, 'c'}, {43, 4, 0, 0}, {44, 0, 0, 'd'}, {10, 8, 0, 'e'},
        {10, 0, 0, 0},   {45, 0, 0, 0},   {1, 0, 0, 0},
        {43, 2, 3, 'c'},              // lock bits 1 and 2 change nothing
        {43, 3, 4, 'b'}, {43, 2, 4, 'a'}, {43, 8, 4, 'a'},   // bit 4: Shift dropped, else 0
    };
    for (const auto& c : cases) {
        const KeyMapEntry* e = FindKeyMapEntry(0, c.key, c.modifiers, c.locks);
        char found = e ? e->Value.Character : 0;
        EXPECT_EQ(found, c.found) << c.key << "/" << c.modifiers << "/" << c.locks;
    }
    FreeKeyMap(0);
    // After the free, a key that was found above must give null, not a stale entry.
    EXPECT_EQ(FindKeyMapEntry(0, 43, 0, 0), nullptr);
}
}  // namespace
