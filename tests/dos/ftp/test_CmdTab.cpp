// The command table: its rows, the look-up, dispatch's messages and the help command.
#include "dos/ftp/CmdTab.h"
#include "dos/ftp/FtpHelp.h"
#include "dos/ftp/SplitArgs.h"

#include "FtpTest.h"

#include <cstring>

using dosftp::ftp_lookup_command;

// Checks the command table from four sides: its rows, the look-up of shortened names, the messages
// of dispatch, and the listing and topic texts of the help command. The tests that print run the
// real handlers inside a Capture and compare its text whole, so a changed blank or tab shows up.
// Row order matters throughout, since both the column listing and the golden file of topics follow
// it. A new command therefore has to be added to the expected rows, the listing and that file
// together.
TEST(CmdTab, RowsInHelpOrder)
{
    // Name and whether it needs a connection, row by row.
    const char* const expected =
        "!0 ?0 account1 acct1 allocate1 append1 autobin1 ascii1 binary1 bye0 cd1 cdup1 close1 cwd1 "
        "delete1 debug0 dir1 dp1 get1 show1 getappend1 hash0 help0 hosthelp1 image1 keepdate0 lcd0 "
        "list1 ls1 md1 mdelete1 mget1 mkdir1 mput1 nmap0 noop1 open0 overwrite0 password1 pasv0 "
        "prompt0 put1 pwd1 quit0 quote1 rd1 rename1 rcmd1 rmdir1 send1 site1 status0 storunique0 "
        "struct1 system1 take0 tenex1 toggle0 translate0 type1 user1 verbose0";
    std::string got;
    int rows = 0;
    // The table ends at a row whose name is null. That row is not counted, so kCommandCount has to
    // be the number of real commands.
    for (const dosftp::cmd_entry* row = dosftp::cmdtab; row->name; ++row, ++rows) {
        // The flag is glued to the name as a digit, with a blank before each entry but the first,
        // which gives "!0 ?0 account1". One comparison thus covers names, order and flags.
        got += (got.empty() ? "" : " ") + std::string(row->name) + (row->needs_connection ? "1" : "0");
        EXPECT_TRUE(row->help && row->help[0] && row->handler) << row->name;
    }
    EXPECT_EQ(rows, dosftp::kCommandCount);
    EXPECT_EQ(got, expected);
    // Texts kept as the program has them.
    EXPECT_STREQ(ftp_lookup_command("dp")->help, ftp_lookup_command("dir")->help);
    EXPECT_STREQ(ftp_lookup_command("pasv")->help, "Usage:  pasv\nToggle passive data mode connection with server\n");
    EXPECT_NE(std::strstr(ftp_lookup_command("toggle")->help, "overwrite,\n prompt, and quiet."), nullptr);
    EXPECT_NE(std::strstr(ftp_lookup_command("autobin")->help, "The file \nextension"), nullptr);
    EXPECT_NE(std::strstr(ftp_lookup_command("show")->help, "Dipslay contents of remote file"), nullptr);
}

TEST(CmdTab, LookUp)
{
    struct Row {
        const char* name;
        const char* row;   // null: none; "?": ambiguous
    };
    // A name given in full wins over longer ones that begin with it: "cd" is found although "cdup"
    // exists. A shortened name has to fit one row only: "mk" fits just mkdir, while "q" fits quit
    // and quote. The empty name begins every row and so is ambiguous.
    const Row rows[] = {
        {"m", "?"},     {"mk", "mkdir"}, {"x", nullptr},   {"t", "?"},    {"q", "?"},
        {"cd", "cd"},   {"cdu", "cdup"}, {"mget", "mget"}, {"sto", "storunique"},
        {"storuniquex", nullptr},        {"!", "!"},       {"?", "?"},    {"", "?"},
    };
    for (const Row& r : rows) {
        const dosftp::cmd_entry* found = ftp_lookup_command(r.name);
        std::string got = !found ? "none" : found == dosftp::kAmbiguousCommand ? "ambiguous" : found->name;
        // "?" is both the mark for ambiguous and a real command. It means the command only when
        // the name looked up is "?" itself, so "m" wants "ambiguous" and "?" wants the row "?".
        std::string want = !r.row ? "none" : std::strcmp(r.row, "?") == 0 && std::strcmp(r.name, "?") != 0 ? "ambiguous" : r.row;
        EXPECT_EQ(got, want) << r.name;
    }
}

TEST(CmdTab, DispatchMessages)
{
    // Two rows expect "Not connected", so the test has to start without a connection.
    resetFtp();
    struct Row {
        const char* line;
        const char* out;
    };
    // "MK dir" shows that upper case and a shortened name still reach mkdir, which is then refused
    // for want of a connection. The shell escape keeps the case of its text. An empty line prints
    // nothing, although looking up an empty name gives ambiguous.
    const Row rows[] = {
        {"m", "Ambiguous command 'm'\n"},
        {"x", "Unknown command 'x'\n"},
        {"MK dir", "Not connected to another machine.\n"},
        {"get a", "Not connected to another machine.\n"},
        {"LCD A:", "Cannot change to drive a.\n"},
        {"!printf Not_Lower", "Not_Lower"},
        {"help zz", "?Invalid help command zz\n"},
        {"", ""},
    };
    for (const Row& row : rows) {
        dosftp::ftp_cmdline cl;
        std::snprintf(cl.line, sizeof cl.line, "%s", row.line);
        cl.argv = dosftp::ftp_split_args(cl.line);
        Capture capture;
        dosftp::ftp_dispatch(&cl);
        EXPECT_EQ(capture.out(), row.out) << row.line;
    }
}

TEST(CmdTab, HelpListingAndTopics)
{
    // Width 16 (the longest name, storunique, plus 8, down to a multiple of 8): five
    // columns of 13 rows, the names running down the columns.
    const std::string listing =
        "Commands may be abbreviated.  Commands are:\n\n"
        "!\t\tcwd\t\tlcd\t\tpasv\t\tstorunique\n"
        "?\t\tdelete\t\tlist\t\tprompt\t\tstruct\n"
        "account\t\tdebug\t\tls\t\tput\t\tsystem\n"
        "acct\t\tdir\t\tmd\t\tpwd\t\ttake\n"
        "allocate\tdp\t\tmdelete\t\tquit\t\ttenex\n"
        "append\t\tget\t\tmget\t\tquote\t\ttoggle\n"
        "autobin\t\tshow\t\tmkdir\t\trd\t\ttranslate\n"
        "ascii\t\tgetappend\tmput\t\trename\t\ttype\n"
        "binary\t\thash\t\tnmap\t\trcmd\t\tuser\n"
        "bye\t\thelp\t\tnoop\t\trmdir\t\tverbose\n"
        "cd\t\thosthelp\topen\t\tsend\n"
        "cdup\t\timage\t\toverwrite\tsite\n"
        "close\t\tkeepdate\tpassword\tstatus\n";
    // The 62 names fill four columns of 13 and a last one of 10, so the last three lines stop
    // after the fourth column. A name of 8 characters, such as allocate, needs one tab to reach
    // column 16; account, with 7, needs two.
    char help[] = "help";
    char* bare[] = {help, nullptr};
    {
        Capture capture;
        dosftp::ftpcmd_help(1, bare);
        EXPECT_EQ(capture.out(), listing);
    }
    char m[] = "m", zz[] = "zz", quit[] = "qui";
    char* topics[] = {help, m, zz, quit, nullptr};
    Capture capture;
    // The count includes the word help, so 4 means three topics. A topic that fails does not stop
    // those after it, and "qui" is enough to find quit.
    dosftp::ftpcmd_help(4, topics);
    EXPECT_EQ(capture.out(), "?Ambiguous help command m\n?Invalid help command zz\n"
                             "Usage:  quit\nClose any connections and exit the FTP command shell.\n(synonym: bye)\n");
}

TEST(CmdTab, EveryHelpTopic)
{
    // The texts as written down, one topic after another in row order.
    const std::string want = readFile(std::string(TARNWELL_FIXTURES) + "/dos/ftp/golden/help_topics.out");
    ASSERT_FALSE(want.empty());
    std::string got;
    char help[] = "help";
    for (const dosftp::cmd_entry* row = dosftp::cmdtab; row->name; ++row) {
        std::string name = row->name;
        // The handler takes writable words, so it gets a copy of the name and not the table's own
        // text.
        char* topic[] = {help, &name[0], nullptr};
        Capture capture;
        dosftp::ftpcmd_help(2, topic);
        got += capture.out();
    }
    EXPECT_EQ(got, want);
}
