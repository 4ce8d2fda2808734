// translate and nmap as the shell runs them, and the names they give: tables of sets,
// patterns and names.
#include "dos/ftp/NameMapping.h"

#include "dos/ftp/SplitArgs.h"

#include "FtpTest.h"
#include "tests/platform/dos/PipedStdin.h"

namespace {

class NameMapping : public ::testing::Test {
protected:
    void SetUp() override { resetFtp(); }
    void TearDown() override { resetFtp(); }

    std::string run(const char* line)
    {
        dosftp::ftp_cmdline cl;
        std::snprintf(cl.line, sizeof cl.line, "%s", line);
        cl.argv = dosftp::ftp_split_args(cl.line);
        Capture capture;
        dosftp::ftp_dispatch(&cl);
        return capture.out();
    }
};

}  // namespace

TEST_F(NameMapping, Translate)
{
    struct Row {
        const char* command;
        const char* name;
        const char* want;
    };
    const Row rows[] = {
        {"translate ab xy", "abba", "xyyx"},
        {"translate ab x", "abba", "xx"},
        {"translate ab xy", "ABBA.Txt", "xyyx.Txt"},      // the sets match either case
        {"translate AB xy", "abba", "xyyx"},
        {"translate ab", "a.b.c", "..c"},                  // no out-set: every one goes
        {"translate ab \"\"", "abc", "c"},
        {"translate aa xy", "aa", "xx"},                   // the first place counts
        {"translate . _", "file.tar.gz", "file_tar_gz"},
        {"translate abcdefghijklmnopqrst ABCDEFGHIJKLMNOPQRST", "pqrst", "Pqrst"},   // 16 of 20
    };
    for (const Row& row : rows) {
        resetFtp();
        EXPECT_EQ(run(row.command), "") << row.command;
        EXPECT_TRUE(dosftp::ftp_translate_on) << row.command;
        EXPECT_EQ(dosftp::ftp_translate_name(row.name), row.want) << row.command << " on " << row.name;
    }
    EXPECT_EQ(dosftp::ftp_translate_in, "abcdefghijklmnop");
    EXPECT_EQ(dosftp::ftp_translate_out, "ABCDEFGHIJKLMNOP");
    dosftp::ftp_cmd_status = -1;
    EXPECT_EQ(run("translate"), "Character translation in file names disabled.\n");
    EXPECT_FALSE(dosftp::ftp_translate_on);
    EXPECT_EQ(dosftp::ftp_cmd_status, 0);
}

TEST_F(NameMapping, Map)
{
    struct Row {
        const char* in;
        const char* out;
        const char* name;
        const char* want;
        const char* printed;
    };
    const std::string hundred = [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "$0";
        return s;
    }();
    std::string at255, over255;
    for (int i = 0; i < 51; ++i)
        at255 += "$0";   // 51 times a name of 5: 255
    over255 = at255 + "$0";
    const std::string long255(255, 'n');
    const Row rows[] = {
        {"$1.$2", "$2.$1", "file.txt", "txt.file", ""},
        {"$1.$2", "[$3,none]", "file.txt", "none", ""},
        {"$1.$2", "[$3,none]", "readme", "none", ""},
        {"$1.$2.$3", "[$3,none]", "a.b.c", "c", ""},
        // Escapes: a quoted character in the in-pattern must be there; in the
        // out-pattern it is copied, brackets and dollars included.
        {"a\\$$1", "$1\\$\\[x\\]", "a$bc", "bc$[x]", ""},
        {"x\\$1", "[$1,plain]", "x$1", "plain", ""},
        {"$1", "$0.bak", "f.txt", "f.txt.bak", ""},
        // Alternatives: a lone token only when it was found, anything else always.
        {"$1.$2", "[$3,x$1y,z]", "a.b", "xay", ""},
        {"$1.$2", "[$1,noname].$2", ".txt", "noname.txt", ""},
        {"$1.$2", "[$2,$1]", "abc", "abc", ""},
        {"$1.$2", "[a\\,b,c]", "x.y", "a,b", ""},
        {"$1.$2", "[$1,x", "f.t", "f.t", "nmap: unbalanced brackets\n"},
        {"$1.$2", "$3", "f.t", "f.t", ""},              // nothing: the name stays
        {"$1.$2", hundred.c_str(), "abc", "abc", ""},
        {"$1", at255.c_str(), "abcde", nullptr, ""},
        {"$1", over255.c_str(), "abcde", "abcde", ""},
        {"$1", "$1", long255.c_str(), long255.c_str(), ""},
        {"$1", "$1x", long255.c_str(), long255.c_str(), ""},
        // Patterns it must survive: ending in \ or $, $ before a non-digit.
        {"ab\\", "X$1", "abc", "X", ""},
        {"$1", "x\\", "abc", "x", ""},
        {"$1", "x$", "abc", "x$", ""},
        {"$x$1", "$a$1", "$xyz", "$ayz", ""},
        {"$1$", "<$1>", "ab", "<ab>", ""},
        {"$1.", "<$1>", "ab", "<ab>", ""},
    };
    for (const Row& row : rows) {
        Capture capture;
        std::string got = dosftp::ftp_map_name(row.name, row.in, row.out);
        std::string printed = capture.out();
        std::string want = row.want ? row.want : std::string();
        if (!row.want)
            for (int i = 0; i < 51; ++i)
                want += row.name;
        EXPECT_EQ(got, want) << row.in << " " << row.out << " on " << row.name;
        EXPECT_EQ(printed, row.printed) << row.in << " " << row.out << " on " << row.name;
    }
}

TEST_F(NameMapping, NmapCommand)
{
    EXPECT_EQ(run("nmap $1.$2 $2.$1"), "");
    EXPECT_TRUE(dosftp::ftp_map_on);
    EXPECT_EQ(dosftp::ftp_map_name("file.txt"), "txt.file");
    // No out-pattern typed: the new in-pattern, the old out-pattern and state.
    {
        PipedStdin in;
        in.send("\n");
        EXPECT_EQ(run("nmap $1"), "\noutpattern: ");
    }
    EXPECT_TRUE(dosftp::ftp_map_on);
    EXPECT_EQ(dosftp::ftp_map_in, "$1");
    EXPECT_EQ(dosftp::ftp_map_out, "$2.$1");
    {
        PipedStdin in;
        in.send("[$2,z]\n");
        EXPECT_EQ(run("nmap $1.$2"), "\noutpattern: ");
    }
    EXPECT_EQ(dosftp::ftp_map_name("a"), "z");
    dosftp::ftp_cmd_status = -1;
    EXPECT_EQ(run("nmap"), "File name mapping mechanism disabled.\n");
    EXPECT_FALSE(dosftp::ftp_map_on);
    EXPECT_EQ(dosftp::ftp_cmd_status, 0);
    // Once off, a missing out-pattern does not turn it on again.
    {
        PipedStdin in;
        in.send("\n");
        run("nmap $1");
    }
    EXPECT_FALSE(dosftp::ftp_map_on);
}
