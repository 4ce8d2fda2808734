// The banner and the help file's lookup through TCPHELP, HelpPath and ETC\..\HELP.
#include "dos/netlib/Help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the text printed for a program's banner and help file by capturing the standard streams.
// The version is global state that both tests set before printing. The lookup test builds a small
// directory tree, gives each candidate file its own text, and then changes only the environment,
// so the captured output tells which file was chosen.
TEST(Help, BannersOfBothPrograms)
{
    struct Row { const char* version; const char* program; const char* banner; } rows[] = {
        {"3.0", "FTP", "FTP Version 3.0 - ORV Tarnwell Version 3.0 for Windows\n"},
        {"1", "PING", "PING Version 1 - ORV Tarnwell Version 1 for Windows\n"},
    };
    for (const Row& r : rows) {
        dosnet::set_program_version(r.version);
        EXPECT_STREQ(dosnet::format_version(), r.version);
        testing::internal::CaptureStdout();
        dosnet::print_banner(r.program);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), r.banner);
    }
}

TEST(Help, TheFileIsLookedForInOrder)
{
    char name[] = "help_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    char* here = getcwd(nullptr, 0);
    // The full path goes into the variables and into NETRIG.INI, so the lookup does not depend on
    // the current directory.
    std::string root = std::string(here) + "/" + name;
    std::free(here);
    for (const char* d : {"/tcp", "/hp", "/etc", "/etc2", "/help", "/empty"})
        mkdir((root + d).c_str(), 0755);
    std::string longLine(300, 'L');
    std::ofstream(root + "/tcp/FTP.LST") << "from tcphelp\n";
    // The lower-case name must be found for program FTP as well.
    std::ofstream(root + "/hp/ftp.lst") << "from helppath\n";
    // The 300-character line and the last line without a line end must both come out unchanged.
    std::ofstream(root + "/help/FTP.LST") << "from etc\n" << longLine << "\nlast line";
    // Only /etc gets this file; /etc2 has none, so its row falls through to /etc2/../help.
    std::ofstream(root + "/etc/NETRIG.INI") << "[VELDAR]\r\nHelpPath=" << root << "/hp\r\n";

    dosnet::set_program_version("3.0");
    const std::string banner = "\nFTP Version 3.0 - ORV Tarnwell Version 3.0 for Windows\n\n";
    // A null variable is unset rather than empty. The banner is expected only when a file was
    // found.
    struct Row { const char* tcphelp; const char* etc; int result; std::string out, err; } rows[] = {
        {"/tcp", "/etc", 0, banner + "from tcphelp\n", ""},
        {"/empty", "/etc", -1, "", ""},   // TCPHELP wins even without the file
        {nullptr, "/etc", 0, banner + "from helppath\n", ""},
        {nullptr, "/etc2", 0, banner + "from etc\n" + longLine + "\nlast line", ""},
        {nullptr, "/empty/none", -1, "", ""},   // a path that does not open
        {nullptr, nullptr, -1, "", "WARNING:  ETC or TCPHELP environment variable must be set.\n"},
    };
    for (const Row& r : rows) {
        if (r.tcphelp)
            setenv("TCPHELP", (root + r.tcphelp).c_str(), 1);
        else
            unsetenv("TCPHELP");
        if (r.etc)
            setenv("ETC", (root + r.etc).c_str(), 1);
        else
            unsetenv("ETC");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = dosnet::show_help_file("FTP");
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        std::string row = std::string(r.tcphelp ? r.tcphelp : "-") + " " + (r.etc ? r.etc : "-");
        EXPECT_EQ(result, r.result) << row;
        EXPECT_EQ(out, r.out) << row;
        EXPECT_EQ(err, r.err) << row;
    }
    // An overlong directory must fail cleanly, as must a null program name.
    setenv("TCPHELP", std::string(300, 't').c_str(), 1);
    EXPECT_EQ(dosnet::show_help_file("FTP"), -1);
    EXPECT_EQ(dosnet::show_help_file(nullptr), -1);
    unsetenv("TCPHELP");
}

}  // namespace
