// The [FTP] settings through a table in place of NETRIG.INI, and the echo of pwmask.
#include "dos/ftp/Settings.h"

#include "FtpTest.h"

#include <map>
#include <strings.h>

namespace {

// Keys regardless of case; sections are not told apart (the program reads one).
class TableProfile : public dosftp::ProfileReader {
public:
    explicit TableProfile(std::map<std::string, std::string> keys) : keys_(std::move(keys)) {}
    int get_string(const char*, const char* key, const char* def, char* buffer, int size) const override
    {
        const std::string* v = find(key);
        // A value longer than the buffer is cut to fit, and the count returned is of the
        // characters stored, not of the full value.
        std::snprintf(buffer, (size_t)size, "%s", v ? v->c_str() : def);
        return (int)std::strlen(buffer);
    }
    int get_int(const char*, const char* key, int def) const override
    {
        const std::string* v = find(key);
        // The default stands in only for a missing key. A key whose text is no number gives 0
        // through atoi.
        return v ? std::atoi(v->c_str()) : def;
    }

private:
    const std::string* find(const char* key) const
    {
        for (const auto& kv : keys_)
            if (strcasecmp(kv.first.c_str(), key) == 0)
                return &kv.second;
        return nullptr;
    }
    std::map<std::string, std::string> keys_;
};

// Defaults go in first and the table is read over them, so a test names just the keys it is about
// and can still check the other fields.
dosftp::FtpSettings read(std::map<std::string, std::string> keys)
{
    dosftp::FtpSettings s;
    dosftp::ftp_settings_defaults(&s);
    dosftp::ftp_read_settings(TableProfile(std::move(keys)), &s);
    return s;
}

}  // namespace

TEST(Settings, DefaultsWithoutKeys)
{
    dosftp::FtpSettings s = read({});
    EXPECT_STREQ(s.type_name, "ascii");
    EXPECT_EQ(s.type_code, 1);
    EXPECT_EQ(s.interactive, 1);
    EXPECT_EQ(s.bytecount, 1);
    EXPECT_EQ(s.hash, 0);
    EXPECT_EQ(s.pollrate, 1);
    EXPECT_STREQ(s.pwmask, ".");
    // One sum covers five flags that should all start at 0; a single flag set to 1 makes it 1.
    EXPECT_EQ(s.verbose + s.autobin + s.overwrite + s.keepdate + s.pasv, 0);
}

TEST(Settings, HashAndByteCounter)
{
    struct Row {
        const char* hash;
        const char* bytecount;
        int wantHash, wantCount;
    };
    // With no bytecount key, as in the last row, the counter keeps its default of 1 and so still
    // beats hash=1.
    const Row rows[] = {
        {"1", "1", 0, 1},   // the counter wins
        {"1", "0", 1, 0},
        {"0", "0", 0, 0},
        {"0", "1", 0, 1},
        {"1", nullptr, 0, 1},
    };
    for (const Row& r : rows) {
        std::map<std::string, std::string> keys = {{"hash", r.hash}};
        // The key is left out of the table rather than stored empty, since an empty text would be
        // read as 0 and not as the default.
        if (r.bytecount)
            keys["bytecount"] = r.bytecount;
        dosftp::FtpSettings s = read(keys);
        EXPECT_EQ(s.hash, r.wantHash) << r.hash << "/" << (r.bytecount ? r.bytecount : "-");
        EXPECT_EQ(s.bytecount, r.wantCount) << r.hash << "/" << (r.bytecount ? r.bytecount : "-");
    }
}

TEST(Settings, ModePollrateAndMask)
{
    struct Row {
        const char* mode;
        const char* name;
        int code;
    };
    // Letter case does not matter, and both the single letter and the full word are taken. Names
    // that are not known, and an empty one, end up as ascii with code 1 rather than as an error.
    const Row rows[] = {{"t", "tenex", 4}, {"Tenex", "tenex", 4}, {"B", "binary", 3}, {"binary", "binary", 3},
                        {"image", "ascii", 1}, {"x", "ascii", 1}, {"", "ascii", 1}};
    for (const Row& r : rows) {
        dosftp::FtpSettings s = read({{"mode", r.mode}});
        EXPECT_STREQ(s.type_name, r.name) << r.mode;
        EXPECT_EQ(s.type_code, r.code) << r.mode;
    }
    EXPECT_EQ(read({{"pollrate", "-1"}}).pollrate, -1);
    EXPECT_EQ(read({{"pollrate", "5"}}).pollrate, 5);
    EXPECT_STREQ(read({{"pwmask", "*+-#"}}).pwmask, "*+-");   // three characters at most
}

TEST(Settings, EchoOfThePasswordMask)
{
    struct Row {
        const char* mask;
        char echo;
    };
    // An echo of 0 means nothing is shown. One leading quote is skipped and the next character
    // decides: "x after a quote echoes x, while a second quote or the end of the text gives 0,
    // even when more follows as in the last row. A quote after the first character changes
    // nothing.
    const Row rows[] = {{".", '.'}, {"*", '*'}, {"*x", '*'}, {"\"\"", 0},   {"\"x", 'x'},
                        {"\"", 0},  {"", 0},    {"x\"", 'x'}, {"\"\"x", 0}};
    for (const Row& r : rows)
        EXPECT_EQ(dosftp::ftp_echo_char(r.mask), r.echo) << r.mask;
}
