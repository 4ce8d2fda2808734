// The blocking hook over the fake kernel and the virtual clock: Ctrl-Break cancels a
// pending connect quietly, gives a stalled transfer 30 seconds before ending the
// program with 16, and does nothing with a negative poll rate.
#include "dos/ftp/BlockingHook.h"
#include "dos/ftp/RemoteCommands.h"
#include "dos/ftp/TransferCommands.h"

#include "FtpTest.h"
#include "tests/platform/dos/PipedStdin.h"

#include "dos/netlib/Kernel.h"
#include "platform/dos/DosClock.h"
#include "tests/support/FakeKernel.h"

#include <csignal>
#include <dirent.h>
#include <memory>

using veldar::FakeKernel;

namespace {

// Lets literals fill a char* argument list; the text behind them must not be written to.
char* w(const char* text) { return const_cast<char*>(text); }

// Each test gets a reset program state and its own fake kernel, with ftp_blocking_hook installed
// in the network library. TearDown removes the hook first and the fake last, so resetFtp still
// runs with the fake in place.
class Hook : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFtp();
        dosnet::tcp_unbind_driver();
        dosnet::tcperrno = 0;
        fake.reset(new FakeKernel);
        ASSERT_EQ(dosnet::tcp_init(), 0);
        dosnet::tcp_set_blocking_hook(dosftp::ftp_blocking_hook);
        dosftp::ftp_hook_reset();
    }
    void TearDown() override
    {
        dosnet::tcp_set_blocking_hook(nullptr);
        resetFtp();
        fake.reset();
    }
    // Ctrl-Break after ms of virtual time; the time it came.
    void breakAfter(uint64_t ms)
    {
        // The delay counts from this call on the virtual clock. The break arrives as SIGQUIT to
        // this process, and breakAt stays 0 until then, so a nonzero value shows that it came.
        fake->at(dos::clock_ms() + ms, [this] {
            breakAt = dos::clock_ms();
            kill(getpid(), SIGQUIT);
        });
    }
    std::unique_ptr<FakeKernel> fake;
    uint64_t breakAt = 0;
};

// Describes a call that doesn't finish at once but ends after after_ms with the given status. The
// test of a quiet cancel passes -1, for a connect that is left waiting until the break.
FakeKernel::Answer pending(int64_t after_ms, uint16_t status = 0)
{
    FakeKernel::Answer a;
    a.pending = true;
    a.complete_after_ms = after_ms;
    a.final_status = status;
    return a;
}

}  // namespace

TEST_F(Hook, BreakDuringAConnectFailsQuietly)
{
    PipedStdin in;
    fake->script(veldar::OpConnect, pending(-1));
    breakAfter(3000);
    char* argv[] = {w("open"), w("127.0.0.1"), w("2121"), nullptr};
    Capture capture;
    dosftp::ftpcmd_open(3, argv);
    capture.stop();
    EXPECT_EQ(capture.out(), "Trying to connect to 127.0.0.1....\n");
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(dosftp::ftp_conn.connected, 0);
    EXPECT_EQ(dosftp::ftp_conn.control, -1);
    EXPECT_EQ(fake->calls_of(veldar::OpCancel), 1u);
    EXPECT_EQ(dosftp::ftp_break_seen, 0);
    // Back at the prompt, the break key is no part of the next line.
    in.send("quit\n");
    // Keeps the prompt out of the test's output; the first capture has stopped, so descriptors 1
    // and 2 are the real ones again.
    Capture prompt;
    dosftp::ftp_get_command(&dosftp::ftp_line, "ftp>", 0);
    ASSERT_TRUE(dosftp::ftp_line.argv[0]);
    EXPECT_STREQ(dosftp::ftp_line.argv[0], "quit");
}

TEST_F(Hook, BreakDuringAStalledTransferEndsWith16AfterThirtySeconds)
{
    PipedStdin in;
    int control = dosnet::socket(2, 1, 0);
    ASSERT_GE(control, 0);
    // Marks the session as connected by hand, so no login exchange has to be scripted.
    dosftp::ftp_conn.control = control;
    dosftp::ftp_conn.connected = 1;
    dosftp::ftp_settings.interactive = 0;
    dosftp::ftp_settings.overwrite = 1;
    // Answers PORT and RETR on the control connection but sends no data and no final reply, which
    // leaves the transfer waiting until the hook gives up.
    fake->on_send = [&](uint16_t s, const std::string& data) {
        if (s != control)
            return;
        if (data.compare(0, 4, "PORT") == 0)
            fake->inject(control, "200 PORT command successful.\r\n");
        else if (data.compare(0, 4, "RETR") == 0)
            fake->inject(control, "150 Opening BINARY mode data connection.\r\n");
    };
    breakAfter(5000);
    char* argv[] = {w("get"), w("remote.dat"), w("stalled.out"), nullptr};
    // Stays -1 if the command returns normally; only a throw from the exit seam replaces it.
    int status = -1;
    Capture capture;
    try {
        dosftp::ftpcmd_get(3, argv);
    } catch (const FtpExit& e) {
        status = e.status;
    }
    capture.stop();
    EXPECT_EQ(status, 16);
    ASSERT_NE(breakAt, 0u);
    // At the PC's roughly 18.2 ticks a second, 540 ticks are about 29.7 seconds and 600 about 33,
    // so the two checks bracket the 30-second wait, counted from the break and not from the start
    // of the command.
    EXPECT_GT(dos::ms_to_ticks(dos::clock_ms() - breakAt), 540u);
    EXPECT_LT(dos::ms_to_ticks(dos::clock_ms() - breakAt), 600u);
    const std::string& out = capture.out();
    size_t user = out.find("User break detected - waiting for server to respond");
    size_t hung = out.find("\r\nConnection appears to be hung\r\nTerminating ftp\r\n");
    EXPECT_NE(user, std::string::npos) << shown(out);
    EXPECT_NE(hung, std::string::npos) << shown(out);
    EXPECT_LT(user, hung);
    EXPECT_GE(fake->calls_of(veldar::OpCancel), 1u);
}

TEST_F(Hook, NegativePollRateNeverCancels)
{
    PipedStdin in;
    dosftp::ftp_settings.pollrate = -1;
    // The connect ends by itself after 60000 ms with status 61, which shows up as "Connection
    // refused".
    fake->script(veldar::OpConnect, pending(60000, 61));
    breakAfter(2000);
    char* argv[] = {w("open"), w("127.0.0.1"), nullptr};
    Capture capture;
    dosftp::ftpcmd_open(2, argv);
    capture.stop();
    EXPECT_EQ(capture.err(), "ftp: connect: Connection refused\n");
    EXPECT_EQ(fake->calls_of(veldar::OpCancel), 0u);
    // The break comes 2000 ms in and the connect ends at 60000 ms or later, so at least 58000 ms
    // lie between; a smaller gap would mean that the break cut the connect short.
    EXPECT_GE(dos::clock_ms() - breakAt, 58000u);
}

TEST_F(Hook, BreakDuringMdeleteWaitsLikeATransfer)
{
    // The NLST of mdelete leaves the transfer flag set, so Ctrl-Break during a DELE
    // waits for the server; the key stays queued (nothing asks), and once a call
    // still waits 540 ticks after it the program ends with 16, leaving no list file.
    PipedStdin in;
    int control = dosnet::socket(2, 1, 0);
    ASSERT_GE(control, 0);
    dosftp::ftp_conn.control = control;
    dosftp::ftp_conn.connected = 1;
    dosftp::ftp_settings.interactive = 0;
    fake->on_send = [&](uint16_t s, const std::string& data) {
        if (s != control)
            return;
        if (data.compare(0, 4, "PORT") == 0) {
            fake->inject(control, "200 PORT command successful.\r\n");
        } else if (data == "NLST *\r\n") {
            fake->inject(control, "150 Here comes the list.\r\n");
            // Once the server's data connection is the data socket: the list, its end, 226.
            fake->at(dos::clock_ms() + 100, [&] {
                fake->inject((uint16_t)dosftp::ftp_conn.data, "a\r\nb\r\n");
                fake->inject((uint16_t)dosftp::ftp_conn.data, "");
                fake->inject(control, "226 Directory send OK.\r\n");
            });
        } else if (data == "DELE a\r\n") {
            // The break falls 1000 ms into DELE a and the reply comes at 6000 ms, 5 seconds later
            // and well within the limit. DELE b gets no reply, so the rest of the 540 ticks runs
            // out there.
            breakAfter(1000);
            fake->at(dos::clock_ms() + 6000, [&] { fake->inject(control, "250 Deleted.\r\n"); });
        }
    };
    char* argv[] = {w("mdelete"), nullptr};
    int status = -1;
    Capture capture;
    try {
        dosftp::ftpcmd_mdelete(1, argv);
    } catch (const FtpExit& e) {
        status = e.status;
    }
    capture.stop();
    EXPECT_EQ(status, 16);
    ASSERT_NE(breakAt, 0u);
    EXPECT_GT(dos::ms_to_ticks(dos::clock_ms() - breakAt), 540u);
    EXPECT_LT(dos::ms_to_ticks(dos::clock_ms() - breakAt), 600u);
    std::string sent;
    // PORT arguments carry an address and port that can vary, so each such line is cut to a fixed
    // text before the comparison.
    for (const std::string& s : fake->sent)
        sent += s.compare(0, 4, "PORT") == 0 ? "PORT\r\n" : s;
    EXPECT_EQ(sent, "PORT\r\nNLST *\r\nDELE a\r\nDELE b\r\n");
    const std::string& out = capture.out();
    // Position 0 means that nothing was printed before this message, where the stalled transfer
    // test accepts it further on.
    EXPECT_EQ(out.find("User break detected - waiting for server to respond"), 0u) << shown(out);
    EXPECT_NE(out.find("\r\nConnection appears to be hung\r\nTerminating ftp\r\n"), std::string::npos) << shown(out);
    DIR* here = opendir(".");
    ASSERT_TRUE(here);
    while (dirent* entry = readdir(here))
        EXPECT_NE(std::strncmp(entry->d_name, "F_", 2), 0) << entry->d_name;
    closedir(here);
}
