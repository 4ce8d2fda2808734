// The native INI reader against a table of files and lookups; in the Win32 tree the
// same table also runs through the real profile API, so the two readers must agree.
#include "platform/profile/IniFile.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/suite/framework/MapProfile.h"
#endif

namespace {

// Checks that the INI reader and writer give the results held in tables, by writing a small
// fixture file, calling the functions on it and comparing both the text and the returned length.
// Reading is driven by one file image and one table of lookups, which on Windows also go to the
// system's profile calls. Writing is checked by reading values back and then comparing the whole
// file byte for byte. Deletion runs one shared routine over interchangeable reader and writer
// functions, each pair on its own copy of the content, because the deletions change it.
const char kFile[] =
    "[Main]\r\n"
    "A =  hello world  \r\n"
    "B=\"quoted\"\r\n"
    "C=\"half\r\n"
    "D='single'\r\n"
    "E=\"\r\n"
    "F=\"\"\r\n"
    "G= 0x1F\r\n"
    "H=-5\r\n"
    "I=99999999999\r\n"
    "J=12abc\r\n"
    "K=  +7\r\n"
    "L=abc\r\n"
    "M=0o17\r\n"
    "N=0b101\r\n"
    "O=\r\n"
    "a=dup\r\n"
    ";S=comment\r\n"
    "T\r\n"
    "U = \"  in quotes  \" \r\n"
    "V=4294967301\r\n"
    "W=\x01" "5\r\n"
    "X=\t5\x1a\r\n"
    "Y=0X1F\r\n"
    "Z=-0x10\r\n"
    "  KEY WITH SPACE  = v1 \r\n"
    "Eq=a=b\r\n"
    "Long=123456789012345678901234567890123\r\n"
    "Nul=4\0junk\r\n"
    "Nbsp=\xa0x\xa0\r\n"
    "[Broken\r\n"
    "AfterBroken=1\r\n"
    "[main]\r\n"
    "P=second section\r\n"
    "A=from second\r\n"
    "  [ Spaced ] trailing\r\n"
    "R=spaced\r"
    "R2=after a lone CR\n"
    "[Sec]]x\r\n"
    "SS=1\r\n";

// One lookup in the fixture. The size limits only the text read; the number is read from the whole
// value, so the cut rows for A and B still expect the same number.
struct Row {
    const char* section;
    const char* key;
    uint32_t size;
    // Trailing blanks of a default are trimmed as well, so a lookup that finds nothing expects
    // "DEF", of length 3.
    const char* text;   // with the default "DEF  "
    // Compared as a signed int. The default comes back when the key is absent or its value is
    // empty, while a value that does not begin with a number gives 0. Digits wrap at 32 bits:
    // 4294967301 - 4294967296 = 5. The prefixes 0x, 0o and 0b are read, but 0X1F stops after its
    // first digit and gives 0.
    int number;         // with the default -7
};

// The size counts the closing zero and is applied before the quotes come off: B holds "quoted" in
// quotes, so size 7 leaves the opening quote and five letters, and size 8 is the first to give the
// whole word. A section header needs its closing bracket, so AfterBroken still belongs to Main,
// and the name runs to the last bracket, which makes "[Sec]]x" the section "Sec]".
const Row kRows[] = {
    {"Main", "A", 100, "hello world", 0},
    {"MAIN", "a", 100, "hello world", 0},   // first key of the name wins
    {"Main", "A", 5, "hell", 0},
    {"Main", "A", 1, "", 0},
    {"Main", "B", 100, "quoted", 0},
    {"Main", "B", 7, "quote", 0},            // the closing quote did not fit
    {"Main", "B", 8, "quoted", 0},
    {"Main", "C", 100, "\"half", 0},
    {"Main", "D", 100, "single", 0},
    {"Main", "E", 100, "\"", 0},
    {"Main", "F", 100, "", -7},
    {"Main", "G", 100, "0x1F", 31},
    {"Main", "H", 100, "-5", -5},
    {"Main", "I", 100, "99999999999", 1215752191},
    {"Main", "J", 100, "12abc", 12},
    {"Main", "K", 100, "+7", 7},
    {"Main", "L", 100, "abc", 0},
    {"Main", "M", 100, "0o17", 15},
    {"Main", "N", 100, "0b101", 5},
    {"Main", "O", 100, "", -7},
    {"Main", ";S", 100, "comment", 0},
    {"Main", "T", 100, "DEF", -7},
    {"Main", "U", 100, "  in quotes  ", 0},
    {"Main", "V", 100, "4294967301", 5},
    {"Main", "W", 100, "\x01" "5", 5},
    {"Main", "X", 100, "5", 5},
    {"Main", "Y", 100, "0X1F", 0},
    {"Main", "Z", 100, "-0x10", -16},
    {"Main", "KEY WITH SPACE", 100, "v1", 0},
    {"Main", "Eq", 100, "a=b", 0},
    {"Main", "Long", 100, "123456789012345678901234567890123", 1849262357},
    {"Main", "Nul", 100, "4", 4},
    {"Main", "Nbsp", 100, "\xa0x\xa0", 0},
    {"Main", "AfterBroken", 100, "1", 1},
    {"Broken", "AfterBroken", 100, "DEF", -7},
    {"Main", "P", 100, "DEF", -7},            // only the first section of a name is read
    {"Main", "Missing", 100, "DEF", -7},
    {"Spaced", "R", 100, "spaced", 0},
    {"Spaced", "R2", 100, "after a lone CR", 0},
    {"Sec]", "SS", 100, "1", 1},
    {"Sec", "SS", 100, "DEF", -7},
    {"Nowhere", "A", 100, "DEF", -7},
};

std::string WriteFixture(const std::string& name, const std::string& content) {
    // Binary mode keeps the line ends as given; text mode on Windows would turn each LF into CR LF
    // and spoil the cases with a lone CR or LF.
    FILE* f = fopen(name.c_str(), "wb");
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
#ifdef _WIN32
    char full[MAX_PATH];
    // The Windows profile calls look for a bare file name in the Windows directory, so they need
    // the full path to find this fixture.
    GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
    return full;
#else
    return name;
#endif
}

}  // namespace

TEST(IniFile, ReadsAsTheProfileApiDoes) {
    // The explicit length carries the zero byte inside the Nul line into the file and leaves out
    // only the literal's terminator. Building the string from the pointer alone would end the
    // fixture at that line and lose the sections after it.
    std::string path = WriteFixture("inifile_rules.ini", std::string(kFile, sizeof kFile - 1));
    for (const Row& row : kRows) {
        std::string name = std::string("[") + row.section + "] " + row.key + " size " + std::to_string(row.size);
        char text[200];
        uint32_t n = IniFile_GetString(row.section, row.key, "DEF  ", text, row.size, path.c_str());
        EXPECT_EQ(std::string(text), row.text) << name;
        // The returned count leaves out the closing zero, also when the value was cut: A with size
        // 5 returns 4.
        EXPECT_EQ(n, strlen(row.text)) << name;
        EXPECT_EQ((int)IniFile_GetInt(row.section, row.key, -7, path.c_str()), row.number) << name;
#ifdef _WIN32
        char api[200];
        uint32_t m = GetPrivateProfileStringA(row.section, row.key, "DEF  ", api, row.size, path.c_str());
        EXPECT_EQ(std::string(api), row.text) << name << " (API)";
        EXPECT_EQ(m, n) << name << " (API)";
        EXPECT_EQ((int)GetPrivateProfileIntA(row.section, row.key, -7, path.c_str()), row.number)
            << name << " (API)";
#endif
    }
}

TEST(IniFile, DefaultsWhenTheFileIsMissing) {
    char text[16];
    // The default is treated like a stored value: trailing spaces go first, then the pair of
    // quotes, which leaves six characters.
    EXPECT_EQ(IniFile_GetString("Main", "A", "'quoted'  ", text, sizeof text, "no_such_dir/x.ini"), 6u);
    EXPECT_STREQ(text, "quoted");
    EXPECT_EQ(IniFile_GetString("Main", "A", nullptr, text, sizeof text, "no_such_dir/x.ini"), 0u);
    EXPECT_STREQ(text, "");
    // Only spaces are trimmed from the end of a default; the tab stays and makes the fourth
    // character.
    EXPECT_EQ(IniFile_GetString("Main", "A", "tab\t", text, sizeof text, "no_such_dir/x.ini"), 4u);
    EXPECT_EQ((int)IniFile_GetInt("Main", "A", 42, "no_such_dir/x.ini"), 42);
    // A marker to show that a size of 0 leaves the buffer untouched, without even a closing zero.
    text[0] = 'x';
    EXPECT_EQ(IniFile_GetString("Main", "A", "d", text, 0, "no_such_dir/x.ini"), 0u);
    EXPECT_EQ(text[0], 'x');
}

TEST(IniFile, WritesReplaceTheFirstKeyOrAddKeyAndSection) {
    std::string path = WriteFixture("inifile_write.ini",
                                    "[Main]\r\nA=1\r\nB=2\r\n\r\n[main]\r\nA=hidden\r\n[Other]\r\nC=3\r\n");
    // The key is matched without regard to case, and the line keeps the file's own spelling, so it
    // becomes "A=one" and not "a=one".
    ASSERT_EQ(IniFile_WriteString("MAIN", "a", "one", path.c_str()), 1);
    // The blanks are stored as given and trimmed only when read back. The new line goes after the
    // last key of the first Main section, ahead of the blank line that closes it.
    ASSERT_EQ(IniFile_WriteString("Main", "New", "  spaced ", path.c_str()), 1);
    ASSERT_EQ(IniFile_WriteString("Added", "K", "v", path.c_str()), 1);
    struct {
        const char *section, *key, *text;
    } rows[] = {
        {"Main", "A", "one"}, {"Main", "B", "2"},   {"Main", "New", "spaced"},
        {"Other", "C", "3"},  {"Added", "K", "v"},
    };
    for (const auto& row : rows) {
        char text[32];
        IniFile_GetString(row.section, row.key, "", text, sizeof text, path.c_str());
        EXPECT_STREQ(text, row.text) << row.section << " " << row.key;
    }
    FILE* f = fopen(path.c_str(), "rb");
    char all[512] = "";
    fread(all, 1, sizeof all - 1, f);
    fclose(f);
    // Reading back through the same library would not show where lines were put, so the raw bytes
    // are compared: the second [main] is untouched, and the added section follows a blank line at
    // the end.
    EXPECT_STREQ(all,
                 "[Main]\r\nA=one\r\nB=2\r\nNew=  spaced \r\n\r\n[main]\r\nA=hidden\r\n[Other]\r\nC=3\r\n"
                 "\r\n[Added]\r\nK=v\r\n");
    EXPECT_EQ(IniFile_WriteString("Main", "A", "x", "no_such_dir/x.ini"), 0);
}

namespace {

// Deletions, then what reads back: a null value takes the key out of the first section of
// its name, a null key the whole section; deleting what is not there changes nothing.
const char kDeleteFile[] = "[Main]\r\nA=1\r\nB=2\r\n[main]\r\nA=hidden\r\n[Other]\r\nC=3\r\n[Last]\r\nD=4\r\n";
// The last three entries name things that are not in the file, and their writes must still report
// success.
const struct {
    const char *section, *key;
} kDeletes[] = {{"MAIN", "a"}, {"other", nullptr}, {"Main", "Missing"}, {"Nowhere", nullptr}, {"Nowhere", "X"}};
// A reads as missing although the second [main] still holds one, since the lookup does not go on
// to a later section of the same name.
const struct {
    const char *section, *key, *text;
} kAfterDeletes[] = {
    {"Main", "A", "<missing>"}, {"Main", "B", "2"}, {"Other", "C", "<missing>"}, {"Last", "D", "4"},
};

typedef uint32_t (*Reader)(const char*, const char*, const char*, char*, uint32_t, const char*);
typedef int (*Writer)(const char*, const char*, const char*, const char*);

void DeleteAndReadBack(Reader read, Writer write, const std::string& path, const char* store) {
    for (const auto& d : kDeletes)
        EXPECT_NE(write(d.section, d.key, nullptr, path.c_str()), 0) << store << " " << d.section;
    for (const auto& row : kAfterDeletes) {
        char text[32];
        read(row.section, row.key, "<missing>", text, sizeof text, path.c_str());
        EXPECT_STREQ(text, row.text) << store << " [" << row.section << "] " << row.key;
    }
    char keys[64];
    // A null key asks for the list of key names, so a length of 0 shows that the section has no
    // keys left, not just that C is gone.
    EXPECT_EQ(read("Other", nullptr, "", keys, sizeof keys, path.c_str()), 0u) << store;
}

#ifdef _WIN32
// The system call has its own calling convention and integer types, so its address does not fit
// Reader; this plain function does.
uint32_t ApiRead(const char* s, const char* k, const char* d, char* out, uint32_t n, const char* f) {
    return GetPrivateProfileStringA(s, k, d, out, n, f);
}
int ApiWrite(const char* s, const char* k, const char* v, const char* f) { return WritePrivateProfileStringA(s, k, v, f); }
#endif

}  // namespace

TEST(IniFile, NullValueDeletesTheKeyAndNullKeyTheSection) {
    DeleteAndReadBack(IniFile_GetString, IniFile_WriteString,
                      WriteFixture("inifile_delete.ini", kDeleteFile), "IniFile");
#ifdef _WIN32
    DeleteAndReadBack(ApiRead, ApiWrite, WriteFixture("inifile_delete_api.ini", kDeleteFile), "API");
#else
    MapProfile store;
    // The content is loaded under the same name that the calls below pass as their path.
    store.load("map.ini", kDeleteFile);
    DeleteAndReadBack(Profile_GetString, Profile_WriteString, "map.ini", "MapProfile");
#endif
}
