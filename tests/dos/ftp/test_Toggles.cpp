// The toggles as the shell runs them: every named command and toggle letter on and off
// with its message, the hash/byte-counter rule, toggle's refusals, and debug.
#include "dos/ftp/Toggles.h"

#include "dos/ftp/CmdTab.h"
#include "dos/ftp/SplitArgs.h"

#include "FtpTest.h"
#include "tests/platform/dos/PipedStdin.h"

namespace {

class Toggles : public ::testing::Test {
protected:
    void SetUp() override { resetFtp(); }
    void TearDown() override { resetFtp(); }

    // Runs one command line through the dispatcher and gives what it printed.
    std::string run(const char* line)
    {
        dosftp::ftp_cmdline cl;
        // The words point into cl.line, so cl has to stay alive until the dispatcher has returned.
        std::snprintf(cl.line, sizeof cl.line, "%s", line);
        cl.argv = dosftp::ftp_split_args(cl.line);
        // Capturing starts after the split, so the result holds only what the command printed.
        Capture capture;
        dosftp::ftp_dispatch(&cl);
        return capture.out();
    }
};

}  // namespace

TEST_F(Toggles, EveryToggleOnAndOff)
{
    struct Row {
        const char* line;
        // A pointer to member lets one loop check a different field for each row.
        int dosftp::FtpSettings::*flag;
        const char* first;    // from the start value
        const char* second;   // and back
    };
    // The messages assume the default settings: bytecount and interactive start at 1, so their
    // first message is the one for off. Short names such as "verb", a capital K, and a word such
    // as "over" in place of its letter are taken too.
    const Row rows[] = {
        {"autobin", &dosftp::FtpSettings::autobin, "Automatic binary transfer mode on.\n",
         "Automatic binary transfer mode off.\n"},
        {"toggle a", &dosftp::FtpSettings::autobin, "Automatic binary transfer mode on.\n",
         "Automatic binary transfer mode off.\n"},
        {"toggle b", &dosftp::FtpSettings::bytecount, "Byte count printing off.\n", "Byte count printing on.\n"},
        {"hash", &dosftp::FtpSettings::hash, "Hash mark printing on (1024 bytes/hash mark).\n",
         "Hash mark printing off.\n"},
        {"keepdate", &dosftp::FtpSettings::keepdate, "Keepdate mode on.\n", "Keepdate mode off.\n"},
        {"toggle K", &dosftp::FtpSettings::keepdate, "Keepdate mode on.\n", "Keepdate mode off.\n"},
        {"overwrite", &dosftp::FtpSettings::overwrite, "Overwrite mode on.\n", "Overwrite mode off.\n"},
        {"toggle over", &dosftp::FtpSettings::overwrite, "Overwrite mode on.\n", "Overwrite mode off.\n"},
        {"prompt", &dosftp::FtpSettings::interactive, "Interactive mode off.\n", "Interactive mode on.\n"},
        {"toggle p", &dosftp::FtpSettings::interactive, "Interactive mode off.\n", "Interactive mode on.\n"},
        // The state shown is quiet's: verbose goes on and quiet mode off.
        {"verbose", &dosftp::FtpSettings::verbose, "Quiet mode off.\n", "Quiet mode on.\n"},
        {"toggle q", &dosftp::FtpSettings::verbose, "Quiet mode off.\n", "Quiet mode on.\n"},
        {"pasv", &dosftp::FtpSettings::pasv, "Passive mode on.\n", "Passive mode off.\n"},
        {"verb", &dosftp::FtpSettings::verbose, "Quiet mode off.\n", "Quiet mode on.\n"},
    };
    dosftp::ftp_conn.connected = 1;   // autobin needs a connection
    for (const Row& row : rows) {
        // Each row needs the defaults back. Running hash on and off, for one, leaves the byte
        // counter at 0. The reset also drops the connection, so it is set again.
        resetFtp();
        dosftp::ftp_conn.connected = 1;
        int start = dosftp::ftp_settings.*row.flag;
        EXPECT_EQ(run(row.line), row.first) << row.line;
        // The check against !start holds because these flags are only ever 0 or 1 here.
        EXPECT_EQ(dosftp::ftp_settings.*row.flag, !start) << row.line;
        EXPECT_EQ(run(row.line), row.second) << row.line;
        EXPECT_EQ(dosftp::ftp_settings.*row.flag, start) << row.line;
    }
    resetFtp();
    EXPECT_EQ(run("autobin"), "Not connected to another machine.\n");
}

TEST_F(Toggles, HashAndByteCounter)
{
    // Two digits, hash first and the byte counter second: "01" is the default, with the counter
    // on.
    auto state = [] {
        return std::to_string(dosftp::ftp_settings.hash) + std::to_string(dosftp::ftp_settings.bytecount);
    };
    const char* const both = "Both Hashing and Bytecount can not be on together.\n";
    ASSERT_EQ(state(), "01");
    // The counter is on: toggle h refuses; the hash command turns the counter off.
    EXPECT_EQ(run("toggle h"), both);
    EXPECT_EQ(state(), "01");
    EXPECT_EQ(run("hash"), "Hash mark printing on (1024 bytes/hash mark).\n");
    EXPECT_EQ(state(), "10");
    // The refusal works the other way round too: with hash on, toggle b changes nothing.
    EXPECT_EQ(run("toggle b"), both);
    EXPECT_EQ(state(), "10");
    EXPECT_EQ(run("hash"), "Hash mark printing off.\n");
    EXPECT_EQ(state(), "00") << "turning hash off leaves the counter off";
    // Both are off by now, so toggle h has nothing to clash with and goes through.
    EXPECT_EQ(run("toggle h"), "Hash mark printing on (1024 bytes/hash mark).\n");
    EXPECT_EQ(run("toggle h"), "Hash mark printing off.\n");
    EXPECT_EQ(run("toggle b"), "Byte count printing on.\n");
    EXPECT_EQ(state(), "01");
}

TEST_F(Toggles, WhatToggleRefuses)
{
    PipedStdin in;
    // Each bare toggle below reads one of these lines, in order: an empty one, one of blanks, then
    // q.
    in.send("\n   \nq\n");
    // A copy of the whole struct, so that one comparison further down covers all the settings at
    // once.
    const dosftp::FtpSettings before = dosftp::ftp_settings;
    EXPECT_EQ(run("toggle z"), "Invalid toggle flag: z\n");
    EXPECT_EQ(run("toggle ?"), "Invalid toggle flag: ?\n");
    // An unknown letter prints a message but leaves the status at 0; too many arguments give the
    // usage line and -1.
    EXPECT_EQ(dosftp::ftp_cmd_status, 0);
    EXPECT_EQ(run("toggle a b"), "usage: toggle [a | b | h | o | p | q | k]\n");
    EXPECT_EQ(dosftp::ftp_cmd_status, -1);
    // The quoted empty word counts as an argument, so no question is asked, and being empty it
    // toggles nothing.
    EXPECT_EQ(run("toggle \"\""), "");
    // Empty and blank answers to the question do nothing; a letter is taken.
    EXPECT_EQ(run("toggle"), "\ntoggle flag (a/b/h/o/p/q/k)?: ");
    EXPECT_EQ(run("toggle"), "\ntoggle flag (a/b/h/o/p/q/k)?: ");
    // This has to come before the last call, whose q answer really does change verbose.
    EXPECT_EQ(std::memcmp(&before, &dosftp::ftp_settings, sizeof before), 0);
    EXPECT_EQ(run("toggle"), "\ntoggle flag (a/b/h/o/p/q/k)?: Quiet mode off.\n");
}

TEST_F(Toggles, Debug)
{
    struct Row {
        const char* line;
        const char* out;
        int level;
        int status;
    };
    // The rows depend on their order, as nothing is reset between them and a bare debug flips what
    // the row before left. "abc" counts as 0, and a number too large stops at 2147483647. From the
    // refused line on the status reads -1, even in rows where the level does change.
    const Row rows[] = {
        {"debug 3", "Debugging on (debug=3).\n", 3, 0},
        {"debug -1", "-1: bad debugging value.\n", 3, -1},   // refused: the level stays
        {"debug", "Debugging off (debug=0).\n", 0, -1},      // a bare debug flips 3 to 0
        {"debug", "Debugging on (debug=1).\n", 1, -1},
        {"debug abc", "Debugging off (debug=0).\n", 0, -1},
        {"debug 99999999999999999999", "Debugging on (debug=2147483647).\n", 2147483647, -1},
        {"debug -99999999999999999999", "-99999999999999999999: bad debugging value.\n", 2147483647, -1},
        {"debug 0", "Debugging off (debug=0).\n", 0, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(run(row.line), row.out) << row.line;
        EXPECT_EQ(dosftp::ftp_settings.debug, row.level) << row.line;
        EXPECT_EQ(dosftp::ftp_cmd_status, row.status) << row.line;
    }
}
