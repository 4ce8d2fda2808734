// The console queue and the DOS run-time's signals: Ctrl-Break as SIGQUIT, Ctrl-C
// handlers at call points, and key and line reads sharing piped stdin.
#include "platform/dos/Console.h"
#include "platform/dos/Process.h"
#include "platform/dos/Signals.h"

#include "PipedStdin.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Real signals are sent to the test's own process and bytes are fed through a pipe in place of
// stdin, and the tests then look at what the console and signal calls return. Key reads, line
// reads and DOSKEY input draw on one stream, so the order of calls decides which bytes each one
// gets. A Ctrl-C is only noted when it arrives, and its handler runs later at a call point such as
// poll_signals or a console read. Handlers, environment and descriptors belong to the whole
// process, so tests that change them put them back. gRuns counts the runs of countRun and is reset
// by each test that uses it.
int gRuns = 0;
void countRun(int) { ++gRuns; }
void throwRun(int) { throw std::runtime_error("interrupt"); }

TEST(Console, CtrlBreakSetsTheFlagAndQueuesKeyZeroUntilALineRead)
{
    PipedStdin in;
    uint16_t key = 0xFFFF;
    EXPECT_FALSE(dos::kbd_peek(&key));
    kill(getpid(), SIGQUIT);
    // The signal has been handled by the time kill returns to its own process, so the flag can be
    // tested without waiting.
    EXPECT_TRUE(dos::bios_break_flag() & 0x80);
    ASSERT_TRUE(dos::kbd_peek(&key));
    EXPECT_EQ(key, dos::kKeyBreak);
    ASSERT_TRUE(dos::kbd_peek(&key)) << "a peek leaves the key";
    EXPECT_EQ(key, dos::kKeyBreak);
    // Ctrl-Break in the middle of a line: the line comes whole, the keys are dropped.
    in.send("ab");
    kill(getpid(), SIGQUIT);
    in.send("c\n");
    char line[32];
    EXPECT_EQ(dos::read_line(line, sizeof line), 4);
    EXPECT_STREQ(line, "abc\n");
    // Reading the line also threw away the break keys queued before and during it.
    EXPECT_FALSE(dos::kbd_peek(&key));
}

TEST(Console, KeyAndLineReadsSharePipedStdin)
{
    PipedStdin in;
    // The length is given because the text holds a NUL; built from the bare literal, the string
    // would stop after "rest".
    in.send(std::string("ab\ncd\nrest\0x", 12));
    in.end();
    EXPECT_FALSE(dos::doskey_present());
    EXPECT_EQ(dos::kbd_read(), 'a');
    char line[8];
    // The key read took 'a', so the line is what is left of it, "b" and the newline.
    EXPECT_EQ(dos::read_line(line, sizeof line), 2);
    EXPECT_STREQ(line, "b\n");
    uint16_t key = 0;
    ASSERT_TRUE(dos::kbd_peek(&key));
    EXPECT_EQ(key, 'c');
    // The peeked 'c' was not consumed, so it is still the first character of this line.
    EXPECT_EQ(dos::read_line(line, sizeof line), 3);
    EXPECT_STREQ(line, "cd\n");
    // The size counts the terminating NUL, so 3 leaves room for two characters.
    EXPECT_EQ(dos::read_line(line, 3), 2) << "the rest of a long line stays";
    EXPECT_STREQ(line, "re");
    EXPECT_EQ(dos::read_line(line, 3), 2);
    EXPECT_STREQ(line, "st");
    EXPECT_EQ(dos::kbd_read(), dos::kKeyCtrlAt) << "a NUL is not Ctrl-Break";
    EXPECT_EQ(dos::kbd_read(), 'x');
    EXPECT_EQ(dos::kbd_read(), -1);
    EXPECT_EQ(dos::read_line(line, sizeof line), -1);
    EXPECT_FALSE(dos::kbd_peek(&key));
    EXPECT_EQ(dos::console_wait_fd(), -1) << "an ended stdin is never polled";
}

TEST(Console, DoskeyLinesEndInCarriageReturnAndAreCutAtTheMaximum)
{
    PipedStdin in;
    in.send("dir\n" + std::string(200, 'x') + "\nnext\n");
    in.end();
    dos::DoskeyBuffer b;
    std::memset(&b, 0, sizeof b);
    // The maximum includes the carriage return: 200 characters are cut to 127, and the return sits
    // at index 127.
    b.max = 128;
    ASSERT_EQ(dos::doskey_input(&b), 0);
    EXPECT_EQ(b.count, 3);
    EXPECT_EQ(std::string(b.text, 4), "dir\r");
    EXPECT_FALSE(b.truncated);
    ASSERT_EQ(dos::doskey_input(&b), 0);
    EXPECT_EQ(b.count, 127);
    EXPECT_EQ(b.text[127], '\r');
    EXPECT_TRUE(b.truncated);
    // The rest of the cut line was dropped, not kept for the next call, or more x's would come
    // back here.
    ASSERT_EQ(dos::doskey_input(&b), 0);
    EXPECT_EQ(std::string(b.text, 5), "next\r");
    EXPECT_EQ(dos::doskey_input(&b), -1);
}

TEST(Console, ClosedStdinIsTheEndOfInput)
{
    int saved = dup(0);
    close(0);
    // The console has to be reset after descriptor 0 changes, here and again once it is restored,
    // so that it looks at stdin afresh.
    dos::console_reset();
    char line[8];
    EXPECT_EQ(dos::kbd_read(), -1);
    EXPECT_EQ(dos::read_line(line, sizeof line), -1);
    EXPECT_FALSE(dos::kbd_peek(nullptr));
    dos::console_raw(true);   // not a terminal: nothing happens
    EXPECT_FALSE(dos::console_is_raw());
    dup2(saved, 0);
    close(saved);
    dos::console_reset();
}

TEST(Console, TeletypeOutputComesAfterWhatStdoutHolds)
{
    testing::internal::CaptureStdout();
    // Without a newline this text can still be in stdio's buffer, and a direct write to the
    // descriptor would overtake it.
    std::printf("buffered ");
    dos::tty_write_char('t');
    dos::console_write(" console\r\n");
    dos::console_write(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffered t console\r\n");
}

TEST(Process, PspCriticalSectionsAndTheCommandInterpreter)
{
    // Only the low 16 bits fit a PSP: process 70000 would have PSP 4464.
    EXPECT_EQ(dos::current_psp(), (uint16_t)(getpid() & 0xFFFF));
    EXPECT_EQ(dos::get_sda()->psp, dos::current_psp());
    dos::enter_critical();
    dos::enter_critical();
    EXPECT_EQ(dos::critical_depth(), 2);
    dos::leave_critical();
    dos::leave_critical();
    // One leave more than there were enters; the depth must stop at 0 and not go negative.
    dos::leave_critical();
    EXPECT_EQ(dos::critical_depth(), 0);
    EXPECT_GE(dos::dos_version() & 0xFF, 5) << "DOSKEY needs DOS 5";
    const char* saved = std::getenv("SHELL");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    std::string keep = saved ? saved : "";
    setenv("SHELL", "/bin/true", 1);
    EXPECT_STREQ(dos::command_interpreter(), "/bin/true");
    EXPECT_EQ(dos::system("COMMAND.COM"), 0);
    unsetenv("SHELL");
    EXPECT_STREQ(dos::command_interpreter(), "/bin/sh");
    // The command's own exit code comes back, not the wait status that the C library's system
    // returns.
    EXPECT_EQ(dos::system("exit 3"), 3);
    if (saved)
        setenv("SHELL", keep.c_str(), 1);
}

TEST(Signals, CtrlCRunsItsHandlerOnlyAtACallPoint)
{
    gRuns = 0;
    // Expects the default, so a test that installs a handler has to remove it before this one runs
    // in the same process.
    EXPECT_EQ(dos::signal(SIGINT, countRun), SIG_DFL);
    kill(getpid(), SIGINT);
    EXPECT_EQ(gRuns, 0);
    dos::poll_signals();
    EXPECT_EQ(gRuns, 1);
    dos::poll_signals();
    EXPECT_EQ(gRuns, 1) << "one signal, one run";

    // A console read is a call point, and the handler may leave it by throwing.
    {
        PipedStdin in;
        in.send("k");
        EXPECT_EQ(dos::signal(SIGINT, throwRun), countRun);
        kill(getpid(), SIGINT);
        // The handler runs before a key is taken, so its exception leaves 'k' unread for the next
        // call.
        EXPECT_THROW(dos::kbd_read(), std::runtime_error);
        EXPECT_EQ(dos::kbd_read(), 'k') << "the key waits for the next read";
    }

    dos::signal(SIGINT, countRun);
    EXPECT_EQ(dos::raise(SIGINT), 0);
    EXPECT_EQ(gRuns, 2) << "raise runs the handler at once";
}

TEST(Signals, IgnoringPassesToTheSystem)
{
    gRuns = 0;
    dos::signal(SIGINT, countRun);
    kill(getpid(), SIGINT);
    EXPECT_EQ(dos::signal(SIGINT, SIG_IGN), countRun);   // drops the noted one
    kill(getpid(), SIGINT);
    dos::raise(SIGINT);
    dos::poll_signals();
    EXPECT_EQ(gRuns, 0);
    // Asks the system itself: ignoring must be a real SIG_IGN in the process, not just a handler
    // that does nothing.
    struct sigaction now;
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    EXPECT_EQ(dos::signal(SIGINT, countRun), SIG_IGN);
    EXPECT_EQ(dos::signal(SIGQUIT, countRun), SIG_ERR) << "Ctrl-Break is no signal to the program";
    dos::signal(SIGINT, SIG_DFL);
}

}  // namespace
