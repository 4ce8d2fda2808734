// lcd in a directory of its own, the shell escape's refusal of an overlong command, and
// the pager on a file whose name the shell must not take apart.
#include "dos/ftp/LocalCommands.h"

#include "dos/ftp/SplitArgs.h"

#include "FtpTest.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

class LocalCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFtp();
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved_ = here;
        char name[] = "/tmp/ftp_lcd_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        ASSERT_EQ(mkdir((dir_ + "/MixedCase").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir_ + "/MixedCase/Inner").c_str(), 0755), 0);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir(saved_.c_str()), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
        resetFtp();
    }

    std::string run(const std::string& line)
    {
        dosftp::ftp_cmdline cl;
        std::snprintf(cl.line, sizeof cl.line, "%s", line.c_str());
        cl.argv = dosftp::ftp_split_args(cl.line);
        Capture capture;
        dosftp::ftp_dispatch(&cl);
        return capture.out();
    }

    std::string saved_, dir_;
};

std::string cwd()
{
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? path : "";
}

}  // namespace

TEST_F(LocalCommands, Lcd)
{
    struct Row {
        std::string line;
        std::string out;   // {} stands for the directory the test runs in
        std::string after;
    };
    const std::string tooLong = "lcd " + std::string(250, 'd');
    const Row rows[] = {
        {"lcd", "{}\n", ""},
        {"lcd a:", "Cannot change to drive a.\n", ""},
        {"lcd C:", "Cannot change to drive c.\n", ""},
        {"lcd C:\\MixedCase", "Cannot change to drive c.\n", ""},
        {"lcd /nonexistent", "Directory /nonexistent does not exist\n", ""},
        {tooLong, "Directory " + std::string(250, 'd') + " does not exist\n", ""},
        // Found regardless of case; the directory shown is the one on disk.
        {"lcd mixedcase", "{}/MixedCase\n", "/MixedCase"},
        {"lcd MIXEDCASE/inner", "{}/MixedCase/Inner\n", "/MixedCase/Inner"},
        {"lcd " + std::string("{}") + "/MixedCase", "{}/MixedCase\n", "/MixedCase"},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::string line = row.line;
        size_t at = line.find("{}");
        if (at != std::string::npos)
            line.replace(at, 2, dir_);
        std::string want = row.out;
        at = want.find("{}");
        if (at != std::string::npos)
            want.replace(at, 2, dir_);
        EXPECT_EQ(run(line), want) << row.line;
        EXPECT_EQ(cwd(), dir_ + row.after) << row.line;
    }
    // Longer than any command line holds: from a caller.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::string path(300, 'd');
    char lcd[] = "lcd";
    char* words[] = {lcd, &path[0], nullptr};
    Capture capture;
    dosftp::ftpcmd_lcd(2, words);
    EXPECT_EQ(capture.out(), "Directory " + path + " does not exist\n");
    EXPECT_EQ(cwd(), dir_);
}

TEST_F(LocalCommands, ShellEscapeAndPager)
{
    // Input cannot make a line this long; a caller could, and it is refused, not cut.
    std::string word(300, 'x');
    char bang[] = "!echo";
    char* words[] = {bang, &word[0], nullptr};
    dosftp::ftp_cmd_status = 0;
    {
        Capture capture;
        dosftp::ftpcmd_shell(2, words);
        EXPECT_EQ(capture.out(), "!: too long.\n");
    }
    EXPECT_EQ(dosftp::ftp_cmd_status, -1);
        // The words go joined by blanks; the shell splits them again.
    EXPECT_EQ(run("!printf '%s|' \"b  c\" d"), "b|c|d|");
    // The pager takes the one file named, blanks, quotes and dollars in its name included.
    writeFile("it's $HOME; x", "paged text\n");
    writeFile("it", "wrong file\n");
    setenv("PAGER", "cat", 1);
    Capture capture;
    dosftp::ftp_page_file("it's $HOME; x");
    EXPECT_EQ(capture.out(), "paged text\n");
}
