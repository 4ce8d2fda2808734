// The INI profile functions: how a value is found, the file's ends, the limits, the
// five write forms byte for byte, and files that cannot be read.
#include "dos/netlib/Profile.h"
#include "platform/dos/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes INI files into a fresh directory, points ETC at it and checks what the dosnet profile
// functions read from them or leave in them. A bare name such as NETRIG is looked up through ETC,
// while a full path is used as given. The tables pair a file's text with the value or the exact
// bytes expected, and the file is rewritten for each row so that rows do not affect one another.
// Failures are seen in the returned number and in profile_last_error. The last test reads the
// shipped dos/etc instead of a made file.
std::string makeDir()
{
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "profile_XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    // With a null buffer getcwd allocates the result, which is why it is freed below. The
    // directory is made absolute because the tests also pass it as part of full paths.
    char* here = getcwd(nullptr, 0);
    std::string dir = std::string(here) + "/" + name;
    std::free(here);
    return dir;
}

void writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps CR LF, 0x1A and zero bytes as they are. The temporary stream closes at the
    // end of the statement, so the text is on disk before the code under test opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string here, so callers compare against text
    // that is not empty.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = makeDir();
        // Set again for each test, because some tests point ETC elsewhere and the environment
        // outlasts them.
        setenv("ETC", dir.c_str(), 1);
    }
    std::string dir;
};

TEST_F(Profile, ReadsValuesAsTheFileGivesThem)
{
    // `size` is the room reported to the function and must not exceed the 64-byte buffer below.
    // Size 4 cuts "binary" to "bin" and size 1 leaves just the terminator. "mode=" counts as an
    // empty value, while "mode" without the sign counts as missing and gives the default.
    struct Row { const char* text; const char* section; const char* key; const char* def; int size; const char* value; } rows[] = {
        {"[FTP]\r\nmode=binary\r\n", "FTP", "mode", "ascii", 64, "binary"},
        {"[FTP]\nmode=binary\n", "FTP", "mode", "ascii", 64, "binary"},
        {"[FTP]\r\nmode=binary\x1A", "FTP", "mode", "ascii", 64, "binary"},
        {"[FTP]\r\nmode=binary", "FTP", "mode", "ascii", 64, "binary"},      // no line end at all
        {"[FTP]\r\npwmask=* \r\n", "FTP", "pwmask", ".", 64, "* "},           // trailing blank kept
        {"[FTP]\r\nmode=\r\nhash=1\r\n", "FTP", "mode", "ascii", 64, ""},
        {"[FTP]\r\nmode\r\nhash=1\r\n", "FTP", "mode", "ascii", 64, "ascii"},
        {"[FTP]\r\na=1\r\n[FTP]\r\nb=2\r\n", "FTP", "b", "none", 64, "none"}, // the first section wins
        {"[FTP]\r\nhashmark=5\r\nhash=1\r\n", "FTP", "hash", "0", 64, "5"},   // names are prefixes
        {"[ftp]\r\nMODE=tenex\r\n", "Ftp", "mode", "ascii", 64, "tenex"},
        {"[FTP]\r\n;mode=x\r\n  ; mode=y\r\nmode=z\r\n", "FTP", "mode", "", 64, "z"},
        {"  [FTP]\r\n\t  mode =  \tbinary\r\n", "FTP", "mode", "", 64, "binary"},
        {"[X]\r\nmode=1\r\n[FTP]\r\nhash=1\r\n", "FTP", "mode", "ascii", 64, "ascii"},
        {"[FTP]\r\nmode=1\r\n[X]\r\n", "Y", "mode", "ascii", 64, "ascii"},
        {"[FTP]\r\nmode=binary\r\n", "FTP", "mode", "", 4, "bin"},
        {"[FTP]\r\nmode=binary\r\n", "FTP", "mode", "", 1, ""},
        {"", "FTP", "mode", "ascii", 64, "ascii"},
        {"[FTP]\r\nmode=binary\r\n", "FTP", "mode", nullptr, 64, "binary"},
        {"[FTP]\r\n", "FTP", "mode", nullptr, 64, ""},
    };
    int i = 0;
    for (const Row& r : rows) {
        // Written in upper case here and as netrig.ini in other tests, while the callers ask for
        // NETRIG, so the lookup must ignore case.
        writeFile(dir + "/NETRIG.INI", r.text);
        char buffer[64];
        int n = dosnet::GetPrivateProfileString(r.section, r.key, r.def, buffer, r.size, "NETRIG");
        EXPECT_STREQ(buffer, r.value) << "row " << i;
        // The count is that of the characters stored, without the terminator: 3 for "bin", not the
        // 6 of the full value.
        EXPECT_EQ(n, (int)std::strlen(r.value)) << "row " << i;
        ++i;
    }
    unlink((dir + "/NETRIG.INI").c_str());
    char buffer[8];
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "ascii", buffer, sizeof buffer, "NETRIG"), 5)
        << "a missing file gives the default";
    EXPECT_STREQ(buffer, "ascii");
    // A value that is too long is cut, but a default is not: 8 characters into 4 bytes give an
    // empty string, a result of 0 and an error text.
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "abcdefgh", buffer, 4, "NETRIG"), 0);
    EXPECT_STREQ(buffer, "") << "a default that does not fit";
    EXPECT_STREQ(dosnet::profile_last_error(), "Too many items for current buffer!");
    // With no buffer, or no room even for a terminator, the call returns 0.
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "x", nullptr, 8, "NETRIG"), 0);
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "x", buffer, 0, "NETRIG"), 0);
}

TEST_F(Profile, IntegersAndKeyLists)
{
    writeFile(dir + "/netrig.ini", "[FTP]\r\nhash=12abc\r\nmode=tenex\r\npollrate=-1\r\nempty=\r\n b = 2 \r\n;c=3\r\n[VELDAR]\r\n");
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12 and
    // "tenex" gives 0. The default is for absent keys alone: "empty=" gives 0, not 7, while the
    // commented-out c counts as absent.
    struct Row { const char* key; int def, value; } rows[] = {
        {"hash", 7, 12}, {"mode", 7, 0}, {"pollrate", 1, -1}, {"empty", 7, 0}, {"b", 7, 2}, {"missing", 7, 7}, {"c", 9, 9},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dosnet::GetPrivateProfileInt("FTP", r.key, r.def, "NETRIG"), r.value) << r.key;
    char list[64];
    // A null key lists the section's key names, each with its zero and one more zero at the end.
    // The names take 5+5+9+6+2 = 27 bytes; the result counts the inner zeros but not the final
    // one, hence n + 1 in the comparison.
    int n = dosnet::GetPrivateProfileString("FTP", nullptr, "", list, sizeof list, "NETRIG");
    EXPECT_EQ(std::string(list, (size_t)n + 1), std::string("hash\0mode\0pollrate\0empty\0b\0\0", 28));
    EXPECT_EQ(n, 27);
    // In 12 bytes, "hash" and "mode" take 10 and the final zero makes 11. "pollrate" would need 9
    // more, so it is left out whole and not cut.
    n = dosnet::GetPrivateProfileString("FTP", nullptr, "", list, 12, "NETRIG");
    EXPECT_EQ(std::string(list, (size_t)n + 1), std::string("hash\0mode\0\0", 11)) << "as many names as fit";
}

TEST_F(Profile, FindsTheFileByEtcNameAndExtension)
{
    // Each file's mode value names the file, so the value read back tells which one was opened.
    writeFile(dir + "/netrig.ini", "[FTP]\r\nmode=etc\r\n");
    writeFile(dir + "/other.cfg", "[FTP]\r\nmode=other\r\n");
    std::string dotted = dir + "/conf.d";
    mkdir(dotted.c_str(), 0755);
    writeFile(dotted + "/NETRIG", "[FTP]\r\nmode=plain\r\n");
    char b[32];
    dosnet::GetPrivateProfileString("FTP", "mode", "", b, sizeof b, "NETRIG");
    EXPECT_STREQ(b, "etc");
    // A full path bypasses ETC. The backslash counts as a separator, and OTHER.CFG finds
    // other.cfg.
    dosnet::GetPrivateProfileString("FTP", "mode", "", b, sizeof b, (dir + "\\OTHER.CFG").c_str());
    EXPECT_STREQ(b, "other");
    setenv("ETC", dotted.c_str(), 1);
    dosnet::GetPrivateProfileString("FTP", "mode", "", b, sizeof b, "NETRIG");
    EXPECT_STREQ(b, "plain") << "a \".\" anywhere in the path: no .INI";
    // A path that ends in a separator names no file, so it is an error and not a missing file,
    // which would give the default's length.
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "d", b, sizeof b, (dir + "\\").c_str()), 0);
    EXPECT_STREQ(dosnet::profile_last_error(), "Invalid INI filename!");
}

TEST_F(Profile, PathsOf200CharactersAreRefused)
{
    for (size_t total : {199u, 200u}) {
        std::string path = dir + "/";
        // Pads the name so that the whole path has exactly `total` characters, with 4 kept for
        // ".ini". If the directory and slash take 50, a total of 199 needs 145 p's.
        path += std::string(total - path.size() - 4, 'p') + ".ini";
        ASSERT_EQ(path.size(), total);
        writeFile(path, "[FTP]\r\nmode=found\r\n");
        char b[16];
        int n = dosnet::GetPrivateProfileString("FTP", "mode", "d", b, sizeof b, path.c_str());
        if (total == 199) {
            EXPECT_STREQ(b, "found");
        } else {
            // The default is still copied although the result is 0, so a caller cannot take 0 to
            // mean an empty buffer.
            EXPECT_EQ(n, 0);
            EXPECT_STREQ(b, "d");
            EXPECT_STREQ(dosnet::profile_last_error(), "Path + filename must total less than 200 characters!");
        }
    }
    // The limit also holds for a path built from ETC. Reading an integer falls back to its
    // default, and a write reports failure as 1.
    setenv("ETC", std::string(300, 'e').c_str(), 1);
    char b[16];
    EXPECT_EQ(dosnet::GetPrivateProfileInt("FTP", "hash", 3, "NETRIG"), 3);
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "d", b, sizeof b, "NETRIG"), 0);
    EXPECT_EQ(dosnet::WritePrivateProfileString("FTP", "mode", "x", "NETRIG"), 1);
}

TEST_F(Profile, WritesTheFiveFormsByteForByte)
{
    // A null `before` means no file at all. Replacing a value keeps the spacing around "=", a null
    // value removes the whole line, and a new key goes to the end of its section with an indent of
    // three blanks. A new section is set off by a blank line unless the file is empty or absent.
    struct Row { const char* before; const char* section; const char* key; const char* value; const char* after; } rows[] = {
        {"[FTP]\r\nmode=ascii\r\nhash=0\r\n", "FTP", "mode", "binary", "[FTP]\r\nmode=binary\r\nhash=0\r\n"},
        {"[FTP]\r\nmode = ascii\r\n", "ftp", "MODE", "tenex", "[FTP]\r\nmode = tenex\r\n"},
        {"[FTP]\r\nmode=ascii\r\nhash=0\r\n", "FTP", "mode", nullptr, "[FTP]\r\nhash=0\r\n"},
        {"[FTP]\r\nmode=ascii\r\n[X]\r\ny=1\r\n", "FTP", "pasv", "1", "[FTP]\r\nmode=ascii\r\n   pasv = 1\r\n[X]\r\ny=1\r\n"},
        {"[X]\r\ny=1\r\n", "FTP", "pasv", "1", "[X]\r\ny=1\r\n\r\n[FTP]\r\n   pasv = 1\r\n"},
        {"", "FTP", "pasv", "1", "[FTP]\r\n   pasv = 1\r\n"},
        {nullptr, "FTP", "pasv", "1", "[FTP]\r\n   pasv = 1\r\n"},
        {"[FTP]\r\nmode=ascii", "FTP", "mode", "binary", "[FTP]\r\nmode=binary\r\n"},
    };
    int i = 0;
    for (const Row& r : rows) {
        std::string path = dir + "/netrig.ini";
        // Removes the previous row's file, without which the row with a null `before` would find
        // one.
        unlink(path.c_str());
        if (r.before)
            writeFile(path, r.before);
        EXPECT_EQ(dosnet::WritePrivateProfileString(r.section, r.key, r.value, path.c_str()), 0) << "row " << i;
        EXPECT_EQ(readFile(path), r.after) << "row " << i;
        ++i;
    }
    // The last row left only mode in the file. Removing a key that is not there counts as success
    // and must leave the bytes alone.
    EXPECT_EQ(dosnet::WritePrivateProfileString("FTP", "gone", nullptr, (dir + "/netrig.ini").c_str()), 0);
    EXPECT_EQ(readFile(dir + "/netrig.ini"), "[FTP]\r\nmode=binary\r\n") << "nothing to remove";
}

TEST_F(Profile, UnreadableFilesGiveDefaultsAndAreNotOverwritten)
{
    // A directory named NETRIG.INI opens but cannot be read, even as root.
    std::string path = dir + "/NETRIG.INI";
    mkdir(path.c_str(), 0755);
    writeFile(path + "/inside", "kept");
    char b[16];
    // Returns 0 although "ascii" is in the buffer. A missing file returns 5 for the same default,
    // so the two cases can be told apart.
    EXPECT_EQ(dosnet::GetPrivateProfileString("FTP", "mode", "ascii", b, sizeof b, "NETRIG"), 0);
    EXPECT_STREQ(b, "ascii");
    EXPECT_EQ(dosnet::GetPrivateProfileInt("FTP", "pollrate", 1, "NETRIG"), 1);
    EXPECT_EQ(dosnet::WritePrivateProfileString("FTP", "mode", "binary", "NETRIG"), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The file inside shows that the failed write did not replace or empty the directory.
    EXPECT_EQ(readFile(path + "/inside"), "kept");

    // A file the user may not write: the system's refusal comes through the file layer's
    // seam, since root may write anything.
    static std::string locked;
    locked = dir + "/locked.ini";
    writeFile(locked, "[FTP]\r\nmode=ascii\r\n");
    // The callback returns an error number to refuse an open, or 0 to let it go on. It refuses
    // only writes to this one path, and it can use `locked` without a capture because the variable
    // is static.
    dos::set_open_refusal([](const std::string& path, bool writing) { return path == locked && writing ? EACCES : 0; });
    EXPECT_EQ(dosnet::WritePrivateProfileString("FTP", "mode", "binary", locked.c_str()), 1);
    char kept[16];
    dosnet::GetPrivateProfileString("FTP", "mode", "", kept, sizeof kept, locked.c_str());
    EXPECT_STREQ(kept, "ascii") << "reading is still allowed";
    // The refusal stays in force until it is cleared, so it is removed before the file is read for
    // the last check.
    dos::set_open_refusal(nullptr);
    EXPECT_EQ(readFile(locked), "[FTP]\r\nmode=ascii\r\n");
}

TEST_F(Profile, SurvivesGarbageAndLargeFiles)
{
    // The fixed seed makes the same 50 files on each run, so a failure can be repeated.
    std::mt19937 random(18);
    for (int round = 0; round < 50; ++round) {
        std::string garbage(1 + random() % 2000, '\0');
        for (char& c : garbage)
            c = (char)(random() % 256);
        // Odd rounds begin with a valid section header, so that the garbage is also parsed as key
        // lines and not just skipped in the search for [FTP].
        if (round % 2)
            garbage = "[FTP]\r\n" + garbage;
        writeFile(dir + "/netrig.ini", garbage);
        char b[8];
        dosnet::GetPrivateProfileString("FTP", "mode", "d", b, sizeof b, "NETRIG");
        // The string must end inside the 8-byte buffer whatever the file holds. The two calls
        // after it only have to return.
        EXPECT_LT(std::strlen(b), sizeof b);
        dosnet::GetPrivateProfileInt("FTP", "hash", 0, "NETRIG");
        dosnet::GetPrivateProfileString("FTP", nullptr, "", b, sizeof b, "NETRIG");
    }
    std::string big;
    // Naming each section by the file's size so far keeps the names distinct. The wanted section
    // comes last, so both the read and the write must get through more than 1 MiB.
    while (big.size() < (1u << 20))
        big += "[S" + std::to_string(big.size()) + "]\r\nkey=value\r\n";
    big += "[FTP]\r\nmode=last\r\n";
    writeFile(dir + "/netrig.ini", big);
    char b[16];
    dosnet::GetPrivateProfileString("FTP", "mode", "", b, sizeof b, "NETRIG");
    EXPECT_STREQ(b, "last");
    EXPECT_EQ(dosnet::WritePrivateProfileString("FTP", "mode", "new", "NETRIG"), 0);
    // "new" is one byte shorter than "last", so any other difference in size means that the
    // rewrite lost or added something.
    EXPECT_EQ(readFile(dir + "/netrig.ini").size(), big.size() - 1);
}

// A lookup accepts a key in the file that merely begins with the name asked for, so if one shipped
// key began with another, the shorter could return the longer one's value. The inner loop compares
// each key with the other ten, in both directions over the whole run.
TEST(ShippedEtc, NetrigGivesTheFtpDefaultsAndNoKeyIsAPrefixOfAnother)
{
    setenv("ETC", (std::string(TARNWELL_SOURCE_DIR) + "/dos/etc").c_str(), 1);
    struct Row { const char* key; const char* value; } rows[] = {
        {"mode", "ascii"}, {"interactive", "1"}, {"autobin", "0"}, {"verbose", "0"}, {"hash", "0"},
        {"bytecount", "1"}, {"overwrite", "0"}, {"keepdate", "0"}, {"pasv", "0"}, {"pollrate", "1"},
        {"pwmask", "."},
    };
    for (const Row& r : rows) {
        char b[16];
        // The default "?" is none of the expected values, so a key missing from the shipped file
        // shows up as a mismatch.
        dosnet::GetPrivateProfileString("Ftp", r.key, "?", b, sizeof b, "NETRIG");
        EXPECT_STREQ(b, r.value) << r.key;
        for (const Row& other : rows)
            EXPECT_TRUE(&other == &r || std::strncmp(other.key, r.key, std::strlen(r.key)) != 0)
                << r.key << " is a prefix of " << other.key;
    }
}

}  // namespace
