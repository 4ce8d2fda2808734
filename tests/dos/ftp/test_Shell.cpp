// Line input: keyboard lines over a piped stdin, command files, the login answers that
// command files give, masked entry and the line-length limits.
#include "dos/ftp/Shell.h"

#include "FtpTest.h"
#include "tests/platform/dos/PipedStdin.h"

#include <vector>

using dosftp::ftp_get_command;
using dosftp::ftp_line;

namespace {

// Copies the current words out of the shared ftp_line, so they can be compared as a vector. A null
// argv counts as no words, and a null entry ends the list.
std::vector<std::string> words()
{
    std::vector<std::string> w;
    for (int i = 0; ftp_line.argv && ftp_line.argv[i]; ++i)
        w.push_back(ftp_line.argv[i]);
    return w;
}

typedef std::vector<std::string> Words;

class Shell : public ::testing::Test {
protected:
    // The shell's state is global, so it is reset on both sides of a test: neither an earlier test
    // nor a later one sees leftover command files or login flags.
    void SetUp() override { resetFtp(); }
    void TearDown() override { resetFtp(); }

    // A command file pushed on the stack.
    void commandFile(const std::string& text)
    {
        // The test's name and a running number keep the files apart. A test can have several open
        // at once, and reusing a name would overwrite one still being read.
        std::string name = std::string("cmds_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           "_" + std::to_string(files_++);
        writeFile(name, text);
        // A stream that was pushed is not closed here; compare the refused one in
        // NestedFilesAndTheLimit, which the caller closes itself.
        ASSERT_TRUE(dosftp::ftp_push_command_file(std::fopen(name.c_str(), "r")));
    }
    int files_ = 0;
};

}  // namespace

TEST_F(Shell, KeyboardLines)
{
    PipedStdin in;
    // 127 characters are accepted whole from the keyboard. The 200-character line is dropped in
    // full, and the read after it starts cleanly at "next".
    std::string exact(127, 'e');
    in.send("get a\n" + exact + "\n" + std::string(200, 'x') + "\nnext\npassword a  b \"c\"\nPassWORDx y\npartial");
    // The last two rows need the end of input: "partial" has no newline and is still given as a
    // line, and the read after it yields QUIT.
    in.end();
    struct Row {
        const char* out;
        Words words;
    };
    const Row rows[] = {
        {"\nftp> ", {"get", "a"}},
        {"\nftp> ", {exact}},
        {"\nftp> Line too long, ignored.\n", {}},
        {"\nftp> ", {"next"}},
        {"\nftp> ", {"password", "a  b \"c\""}},   // not split: the password is taken whole
        {"\nftp> ", {"PassWORDx", "y"}},
        {"\nftp> ", {"partial"}},
        {"\nftp> ", {"QUIT"}},   // the end of input
    };
    unsigned count = 0;
    for (const Row& row : rows) {
        Capture capture;
        ftp_get_command(&ftp_line, "ftp>", 0);
        EXPECT_EQ(capture.out(), row.out);
        EXPECT_EQ(words(), row.words);
        // Each call counts as one command here, the dropped long line and the QUIT at the end
        // included, so the eight rows leave the count at 8.
        EXPECT_EQ(dosftp::ftp_command_count, ++count);
    }
    // Prompts for missing arguments are not commands.
    Capture capture;
    // The last argument of 1 marks a question for a missing argument, which leaves the count
    // alone.
    ftp_get_command(&ftp_line, "hostname:", 1);
    EXPECT_EQ(capture.out(), "\nhostname: ");
    EXPECT_EQ(dosftp::ftp_command_count, count);
}

TEST_F(Shell, CommandFiles)
{
    PipedStdin in;
    in.send("from keyboard\n");
    // One call passes over comments and empty lines until it has a command. The carriage return is
    // dropped from "get x y", 300 characters are too many, and 255 are still accepted, which is
    // more than a keyboard line may hold.
    commandFile("# a comment\n\nget x y\r\n" + std::string(300, 'a') + "\n" + std::string(255, 'b') +
                "\n#\nput  z\n");
    EXPECT_EQ(dosftp::ftp_keyboard_input, 0);
    Capture capture;
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{"get", "x", "y"}));
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{std::string(255, 'b')}));
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{"put", "z"}));
    // The file ends: one empty line, then the keyboard.
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), Words{});
    EXPECT_EQ(dosftp::ftp_keyboard_input, 1);
    EXPECT_EQ(dosftp::ftp_command_file_depth(), 0);
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{"from", "keyboard"}));
    // Lines from the file show no prompt. The only prompt comes from the last call, which reads
    // the keyboard.
    EXPECT_EQ(capture.out(), "Line too long, ignored.\n\nftp> ");
}

TEST_F(Shell, NestedFilesAndTheLimit)
{
    // The file pushed last is read first. When it runs out with another below it, the next call
    // goes straight on to "outer 1", without the empty line that comes before a return to the
    // keyboard.
    commandFile("outer 1\nouter 2\n");
    commandFile("inner\n");
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), Words{"inner"});
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{"outer", "1"}));
    // The depth is asked anew on each turn, so the stack gets filled whatever the reads above have
    // left on it.
    while (dosftp::ftp_command_file_depth() < dosftp::kMaxCommandFiles)
        commandFile("x\n");
    writeFile("ninth", "");
    std::FILE* ninth = std::fopen("ninth", "r");
    // A refused push leaves the stream with the caller, who has to close it.
    EXPECT_FALSE(dosftp::ftp_push_command_file(ninth));
    std::fclose(ninth);
    Capture capture;
    dosftp::ftp_print_take_limit();
    EXPECT_EQ(capture.out(), "Cannot take any more command files.  8 is the limit of nested command files.\n");
}

TEST_F(Shell, LoginAnswersFromACommandFile)
{
    PipedStdin in;
    in.send("dave\nkey\n");
    // The lines are matched to the login questions in order. "us" is taken as short for user,
    // while "usr" is not and stays an ordinary command.
    commandFile("us bob\nusr carol\npassword one  two three\nnot a password\nacc dept  7\n");
    Capture capture;
    unsigned count = dosftp::ftp_command_count;

    dosftp::ftp_await_user = 1;
    ftp_get_command(&ftp_line, "userid:", 0);
    EXPECT_EQ(words(), Words{"bob"});
    // Not a user line: kept for the next command, and the keyboard answers.
    ftp_get_command(&ftp_line, "userid:", 0);
    EXPECT_EQ(words(), Words{"dave"});
    dosftp::ftp_await_user = 0;
    EXPECT_EQ(dosftp::ftp_command_count, count) << "answers are not commands";
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{"usr", "carol"}));

    // With this flag set, a password line in the command file answers the question, and its blanks
    // are kept: "one  two three" arrives as one word.
    dosftp::ftp_await_password = 1;
    dosftp::ftp_read_hidden(&ftp_line, "password:");
    EXPECT_EQ(words(), Words{"one  two three"});
    std::snprintf(dosftp::ftp_settings.pwmask, sizeof dosftp::ftp_settings.pwmask, "\"\"");
    // The next line in the file is "not a password", so the keyboard's "key" is used and the
    // file's line waits for the next command.
    dosftp::ftp_read_hidden(&ftp_line, "password:");
    EXPECT_EQ(words(), Words{"key"});
    dosftp::ftp_await_password = 0;
    ftp_get_command(&ftp_line, "ftp>", 0);
    EXPECT_EQ(words(), (Words{"not", "a", "password"}));

    dosftp::ftp_await_account = 1;
    dosftp::ftp_read_hidden(&ftp_line, "account:");
    // Unlike a password, an account answer is split into words, so the double blank is lost.
    EXPECT_EQ(words(), (Words{"dept", "7"}));
    dosftp::ftp_await_account = 0;
    // Only the two answers typed at the keyboard show a prompt; the three taken from the file
    // print nothing.
    EXPECT_EQ(capture.out(), "\nuserid:  \npassword:  \n");
}

TEST_F(Shell, MaskedEntry)
{
    PipedStdin in;
    // The literal is broken after \x7f because c is a hex digit and would otherwise become part of
    // the escape. The input also ends one line with a carriage return alone, and has one backspace
    // more than there are characters to delete.
    in.send("ab\x7f" "c\r" "word one\n" "x\b\by\n" + std::string(300, 'p') + "\nlast");
    in.end();
    struct Row {
        const char* mask;
        const char* prompt;
        std::string out;
        Words words;
    };
    // In the first row a and b each echo a star, the delete wipes one with back, blank, back, and
    // c echoes another, which leaves "ac". In the fourth, 255 of the 300 characters echo before
    // the line is refused, and the rest is thrown away so that the next row reads "last". At the
    // end of input the result is no words, not QUIT.
    const Row rows[] = {
        {"*", "password:", "\npassword: **\b \b*\n", {"ac"}},
        {".", "account:", "\naccount: ........\n", {"word", "one"}},
        {"\"\"", "password:", "\npassword: \n", {"y"}},
        {"\"#", "password:", "\npassword: " + std::string(255, '#') + "\nLine too long, ignored.\n", {}},
        {"", "password:", "\npassword: \n", {"last"}},
        {"*", "password:", "\npassword: \n", {}},   // the end of input
    };
    for (const Row& row : rows) {
        std::snprintf(dosftp::ftp_settings.pwmask, sizeof dosftp::ftp_settings.pwmask, "%s", row.mask);
        Capture capture;
        dosftp::ftp_read_hidden(&ftp_line, row.prompt);
        EXPECT_EQ(capture.out(), row.out) << row.mask;
        EXPECT_EQ(words(), row.words) << row.mask;
    }
}
