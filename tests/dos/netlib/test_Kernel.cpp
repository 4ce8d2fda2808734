// The kernel call on the fake kernel: immediate and pending answers, the wait with
// its hook, fetch and re-issue, Ctrl-Break, a missing kernel and the entry cell.
#include "NetlibTest.h"
#include "tests/platform/dos/PipedStdin.h"

#include "platform/dos/DosClock.h"
#include "platform/dos/Files.h"
#include "platform/dos/Process.h"
#include "platform/dos/Signals.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using veldar::FakeKernel;

namespace {

using Kernel = NetlibTest;

// Scripts a fake kernel and checks both ends of a library call: what the caller gets, and which
// operations reached the kernel with which bytes. Answers are queued for each operation and used
// in order. A pending answer makes the library wait, fetch the result with operation 39 and issue
// the first operation again; a cancelled wait sends 45 before the fetch. Events set with fake->at
// fire during such waits. Hooks, counters and recorded arguments are globals, so a test resets
// those it relies on.
FakeKernel::Answer pendingFor(int64_t ms, uint16_t final_status = 0)
{
    FakeKernel::Answer a;
    a.pending = true;
    a.complete_after_ms = ms;
    a.final_status = final_status;
    return a;
}

int gHookCalls = 0;
void countingHook() { ++gHookCalls; }

TEST_F(Kernel, AnImmediateAnswerIsOneCallWithFlagsPspAndZero)
{
    FakeKernel::Answer a;
    a.result = 7;
    fake->script(veldar::OpListen, a);
    EXPECT_EQ(dosnet::listen(5, 1), 7);
    ASSERT_EQ(fake->calls.size(), 1u);
    const auto& c = fake->calls[0];
    // Operation 2 with the flag 0x4000 added.
    EXPECT_EQ(c.op, 0x4002);
    EXPECT_EQ(c.psp, (uint16_t)(getpid() & 0xFFFF));
    EXPECT_EQ(c.zero, 0);
    // The two arguments lie in the block as 16-bit words, low byte first.
    EXPECT_EQ(c.block, (std::vector<uint8_t>{5, 0, 1, 0}));
    EXPECT_EQ(dos::critical_depth(), 0) << "every enter has its leave";
}

TEST_F(Kernel, APendingCallWaitsInTheHookThenIsFetchedAndIssuedAgain)
{
    // The first issue takes this pending answer; the data scripted below is left for the second
    // issue, after the fetch.
    fake->script(veldar::OpRecvFrom, pendingFor(50));
    FakeKernel::Answer data;
    data.data = "hello";
    fake->script(veldar::OpRecvFrom, data);
    gHookCalls = 0;
    dosnet::tcp_set_blocking_hook(countingHook);
    char buffer[16] = {0};
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), 5);
    EXPECT_STREQ(buffer, "hello");
    // ops() lists the operations without their flags: receive, fetch, receive.
    EXPECT_EQ(ops(), (std::vector<uint16_t>{13, 39, 13}));
    EXPECT_GE(gHookCalls, 4) << "the hook ran while the call was pending";
    EXPECT_EQ(fake->calls[0].block, fake->calls[2].block) << "the same block, issued again";
    EXPECT_EQ(fake->pending_count(), 0u);
}

TEST_F(Kernel, APendingSendIsNotSentTwice)
{
    FakeKernel::Answer a = pendingFor(20);
    // Three of the eight bytes are gone when the call goes pending. The second issue must send
    // only the five left, and the caller is told 3 + 5 = 8.
    a.result = 3;   // took three bytes, then went pending
    fake->script(veldar::OpSendTo, a);
    EXPECT_EQ(dosnet::send(4, "abcdefgh", 8, 0), 8);
    EXPECT_EQ(ops(), (std::vector<uint16_t>{7, 39, 7}));
    ASSERT_EQ(fake->sent.size(), 1u);
    EXPECT_EQ(fake->sent[0], "defgh") << "after the fetch only the rest goes out";
}

TEST_F(Kernel, ASecondPendingAndAFailedFetchReachTheCaller)
{
    fake->script(veldar::OpRecvFrom, pendingFor(10));
    // The second issue goes pending as well. The library does not wait another time but hands
    // 10035 to the caller.
    fake->script(veldar::OpRecvFrom, pendingFor(10));
    char buffer[8];
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 10035);
    EXPECT_EQ(ops(), (std::vector<uint16_t>{13, 39, 13}));

    fake->calls.clear();
    fake->script(veldar::OpRecvFrom, pendingFor(10));
    // When the fetch itself fails, its error is reported and the receive is not issued again.
    fake->fail_next_fetch(22);
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 22);
    EXPECT_EQ(ops(), (std::vector<uint16_t>{13, 39}));

    // A failed operation returns its stored status when issued again.
    fake->calls.clear();
    fake->script(veldar::OpRecvFrom, pendingFor(10, 54));
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 54);
    EXPECT_EQ(ops(), (std::vector<uint16_t>{13, 39, 13}));
}

TEST_F(Kernel, APendingConnectReturnsItsStoredError)
{
    // The connect ends with status 61, which the caller sees only through the second issue.
    fake->script(veldar::OpConnect, pendingFor(20, 61));
    dosnet::sockaddr_in to;
    std::memset(&to, 0, sizeof to);
    to.sin_family = dosnet::AF_INET;
    EXPECT_EQ(dosnet::connect(4, reinterpret_cast<dosnet::sockaddr*>(&to), 16), -1);
    EXPECT_EQ(dosnet::tcperrno, 61);
    EXPECT_EQ(ops(), (std::vector<uint16_t>{5, 39, 5}));
    fake->calls.clear();
    fake->script(veldar::OpConnect, pendingFor(20, 0));
    EXPECT_EQ(dosnet::connect(4, reinterpret_cast<dosnet::sockaddr*>(&to), 16), 0);
    EXPECT_EQ(fake->calls_of(veldar::OpConnect), 2u);
}

TEST_F(Kernel, CtrlBreakWithoutAHookCancelsWithinATickAndTheKeyStays)
{
    PipedStdin in;
    // A break left over from earlier would end the wait at once.
    dos::bios_break_flag() = 0;
    // A time of -1 means the operation never completes by itself, so only the break can end this
    // wait.
    fake->script(veldar::OpRecvFrom, pendingFor(-1));
    uint64_t breakAt = 0;
    fake->at(dos::clock_ms() + 200, [&] {
        // The time is taken just before the signal, so the check below measures only the delay
        // from the break to the return.
        breakAt = dos::clock_ms();
        kill(getpid(), SIGQUIT);
    });
    char buffer[8];
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 4);
    ASSERT_NE(breakAt, 0u);
    EXPECT_LE(dos::clock_ms() - breakAt, dos::ticks_to_ms(1));
    // The cancelled operation is still fetched and issued again, which is how its error 4 reaches
    // the caller.
    EXPECT_EQ(ops(), (std::vector<uint16_t>{13, 45, 39, 13}));
    uint16_t key = 0xFFFF;
    ASSERT_TRUE(dos::kbd_peek(&key));
    EXPECT_EQ(key, dos::kKeyBreak);

    // A plain key does not cancel, and stays too.
    char line[8];
    in.send("\n");
    dos::read_line(line, sizeof line);   // takes the break key with it
    in.send("z");
    fake->calls.clear();
    // Long enough for the waiting call to notice the key typed above; it must still run to its
    // data.
    fake->script(veldar::OpRecvFrom, pendingFor(300));
    FakeKernel::Answer data;
    data.data = "ok";
    fake->script(veldar::OpRecvFrom, data);
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), 2);
    EXPECT_EQ(dos::kbd_read(), 'z');
}

TEST_F(Kernel, WithoutAKernelEveryCallGives13AndAsksTheDeviceAgain)
{
    // Static, so that the open function below can count without a capture and still convert to a
    // plain function pointer.
    static int opens = 0;
    static const dos::Device missing = {veldar::kControlDevice, [] {
                                            ++opens;
                                            errno = ENOENT;
                                            return -1;
                                        },
                                        nullptr, 0};
    veldar::attach();
    dos::register_device(&missing);
    opens = 0;
    EXPECT_EQ(dosnet::tcp_init(), -1);
    EXPECT_EQ(dosnet::tcperrno, 13);
    EXPECT_EQ(dosnet::socket(2, 1, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 13);
    EXPECT_EQ(dosnet::listen(5, 1), -1);
    // One attempt each for tcp_init, socket and listen: a failure is not remembered.
    EXPECT_EQ(opens, 3);
    EXPECT_TRUE(fake->calls.empty());
    // Any non-null value will do; it shows that the failed request clears the cell.
    void* cell = &opens;
    EXPECT_EQ(dosnet::tcp_control_request(2, &cell), 8);
    EXPECT_EQ(cell, nullptr);
    EXPECT_FALSE(dosnet::tcp_driver_ready());

    // A kernel that appears later must be found by the next call.
    veldar::set_kernel_loaded(true);
    EXPECT_EQ(dosnet::tcp_init(), 0);
    EXPECT_EQ(dosnet::listen(5, 1), 0);
    EXPECT_EQ(opens, 4) << "once found, the kernel is not looked up again";
}

uint16_t gSeenOp, gSeenPsp, gSeenZero;
uintptr_t gSeenParam, gSeenResult;
veldar::KernelEntry gOriginal;
// Takes the place of the kernel's entry, notes the arguments and passes them on unchanged.
// gOriginal must be set before this goes into the cell.
uint16_t recordingEntry(uint16_t op, uint16_t psp, uint16_t zero, uintptr_t param, uintptr_t result)
{
    gSeenOp = op;
    gSeenPsp = psp;
    gSeenZero = zero;
    gSeenParam = param;
    gSeenResult = result;
    return gOriginal(op, psp, zero, param, result);
}

TEST_F(Kernel, EachCallGoesThroughTheEntryNowInTheCellWithItsArgumentsInOrder)
{
    ASSERT_EQ(dosnet::tcp_init(), 0);
    veldar::EntryCell* cell = dosnet::tcp_query_entry();
    ASSERT_NE(cell, nullptr);
    gOriginal = cell->entry;
    // The library reads the cell at each call, so the replacement takes effect without another
    // start-up.
    cell->entry = recordingEntry;
    gSeenParam = 0;
    EXPECT_EQ(dosnet::shutdown(9, 2), 0);
    EXPECT_EQ(gSeenOp, 18 | 0x4000);
    EXPECT_EQ(gSeenPsp, dos::current_psp());
    EXPECT_EQ(gSeenZero, 0);
    ASSERT_NE(gSeenParam, 0u);
    EXPECT_EQ(fake->calls.back().block, (std::vector<uint8_t>{9, 0, 2, 0}));
    EXPECT_NE(gSeenResult, 0u);
    // Put back before the last calls; a gSeenParam that stays 0 proves that the recorder is out of
    // the path.
    cell->entry = gOriginal;
    gSeenParam = 0;
    EXPECT_EQ(dosnet::shutdown(9, 2), 0);
    EXPECT_EQ(gSeenParam, 0u) << "the kernel's own entry again";

    // tcp_call_flags go into every operation.
    dosnet::tcp_call_flags = 0x4100;
    dosnet::shutdown(9, 2);
    // Operation 18 is 0x12, so with the flags 0x4100 it becomes 0x4112.
    EXPECT_EQ(fake->calls.back().op, 0x4112);
    // The flags are global and would otherwise change the operations seen by later tests.
    dosnet::tcp_call_flags = 0x4000;
}

TEST_F(Kernel, StartUpHandsOverTheOptionsAndTheErrorWord)
{
    dosnet::tcp_options = 1;
    ASSERT_EQ(dosnet::tcp_init(), 0);
    ASSERT_EQ(fake->calls.size(), 1u);
    const auto& c = fake->calls[0];
    EXPECT_EQ(c.op, 0x4000 | 38);
    ASSERT_EQ(c.block.size(), sizeof(veldar::InitBlock));
    // Start-up adds 4 to the caller's options, so 1 is sent as 5.
    EXPECT_EQ(std::vector<uint8_t>(c.block.begin(), c.block.begin() + 8), (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0}));
    uintptr_t error;
    std::memcpy(&error, c.block.data() + 8, sizeof error);
    // The kernel is given the address of tcperrno, not its value.
    EXPECT_EQ(error, reinterpret_cast<uintptr_t>(&dosnet::tcperrno));
    EXPECT_EQ(fake->error_word(), error);
    EXPECT_EQ(fake->options(), 5u);
    // The first argument holds bits to set and the second a mask of bits to keep. Clearing bit 0
    // leaves 0, so the 4 added at start-up was never stored in tcp_options.
    dosnet::tcp_set_options(0, ~1u);
    EXPECT_EQ(dosnet::tcp_options, 0u);
    dosnet::tcp_set_options(2, 0);
    EXPECT_EQ(dosnet::tcp_options, 2u);
    // Each swap returns the hook that was set before it.
    EXPECT_EQ(dosnet::tcp_swap_blocking_hook(countingHook), nullptr);
    EXPECT_EQ(dosnet::tcp_swap_blocking_hook(nullptr), countingHook);
}

// Each call of the hook at a new depth starts one receive of its own, which waits
// inside the outer wait, as ping's tasks do.
int gDepth = 0;
bool gIssued[16];
int gResults[16], gErrors[16];
// The library calls this while a receive waits, and the receive started here waits in turn and
// calls it again one level deeper. The depth limit of 12 lies above the library's own, so it stops
// the recursion only if the library fails to refuse.
void nestingHook()
{
    ++gHookCalls;
    if (gDepth >= 12 || gIssued[gDepth])
        return;
    // Marked before the receive, because that call comes back into this hook.
    gIssued[gDepth] = true;
    int level = ++gDepth;
    char buffer[4];
    gResults[level] = dosnet::recv(10 + level, buffer, sizeof buffer, 0);
    // Saved at once, since the connect below sets tcperrno to 22.
    gErrors[level] = dosnet::tcperrno;
    EXPECT_EQ(dosnet::connect(6, nullptr, 16), -1);   // an argument error, nested
    EXPECT_EQ(dosnet::tcperrno, 22);
    --gDepth;
}

TEST_F(Kernel, SurvivesIdleCancelsUnusedOperationsAndNestedCalls)
{
    EXPECT_EQ(dosnet::tcp_cancel(-1), 0) << "nothing pending";
    // Each of these calls must fail with error 45 and must not crash on its null or small
    // arguments.
    struct Row { const char* name; int (*call)(); } rows[] = {
        {"op 6", [] { int16_t v = 0; return dosnet::tcp_op6(4, 1, 2, &v); }},
        {"op 8", [] { char b[4]; return dosnet::tcp_op8(4, b, 4, 0); }},
        {"op 14", [] { return dosnet::tcp_op14(4, nullptr, 0, 0); }},
        {"op 46", [] { return dosnet::tcp_op46(); }},
        {"ioctl", [] { unsigned char area[32] = {0}; return dosnet::ioctl(4, 0x4004667F, area); }},
        {"SIOCGIFCONF null area", [] { return dosnet::ioctl(4, dosnet::SIOCGIFCONF, nullptr); }},
    };
    for (const Row& r : rows) {
        dosnet::tcperrno = 0;
        EXPECT_EQ(r.call(), -1) << r.name;
        EXPECT_EQ(dosnet::tcperrno, 45) << r.name;
    }
    // SIOCGIFCONF: the buffer pointer inside the area is put back.
    unsigned char area[32];
    std::memset(area, 0, sizeof area);
    EXPECT_EQ(dosnet::ioctl(4, dosnet::SIOCGIFCONF, area), -1) << "a null buffer";
    char ifbuf[64];
    char* p = ifbuf;
    // The buffer pointer sits at offset 2 of the area, which need not be aligned for a pointer, so
    // it is copied bytewise.
    std::memcpy(area + 2, &p, sizeof p);
    dosnet::ioctl(4, dosnet::SIOCGIFCONF, area);
    char* back;
    std::memcpy(&back, area + 2, sizeof back);
    EXPECT_EQ(back, ifbuf);

    gHookCalls = 0;
    gDepth = 0;
    for (bool& issued : gIssued)
        issued = false;
    dosnet::tcp_set_blocking_hook(nestingHook);
    // The delay gives the nested waits time to build up. The sockets cover the outer receive on 4
    // and the nested ones, which use 10 plus their level.
    fake->at(dos::clock_ms() + 100, [this] {
        for (int s = 4; s < 30; ++s)
            fake->inject((uint16_t)s, "x");
    });
    char buffer[4];
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), 1);
    // The outer receive and levels 1 to 7 make eight waits, so level 8 is the first to be refused.
    // It never waits, so the hook is not called at depth 8.
    for (int level = 1; level <= 7; ++level) {
        EXPECT_EQ(gResults[level], 1) << "level " << level << " waited and got its data";
    }
    EXPECT_EQ(gResults[8], -1) << "eight waits deep, a new one is refused";
    EXPECT_EQ(gErrors[8], 35);
    EXPECT_FALSE(gIssued[8]) << "and nothing went deeper";
}

TEST_F(Kernel, AnInterruptThatLeavesTheWaitCancelsTheOperation)
{
    fake->script(veldar::OpRecvFrom, pendingFor(-1));
    // The exception leaves the library from the middle of its wait, so the normal path after the
    // wait is not reached.
    dos::signal(SIGINT, [](int) { throw 1; });
    fake->at(dos::clock_ms() + 50, [] { kill(getpid(), SIGINT); });
    char buffer[4];
    EXPECT_THROW(dosnet::recv(4, buffer, sizeof buffer, 0), int);
    dos::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(fake->pending_count(), 0u);
    // Even on this way out the operation is cancelled, fetched and issued again, so that nothing
    // stays pending on a buffer whose caller has gone.
    EXPECT_EQ(ops(), (std::vector<uint16_t>{13, 45, 39, 13}));
    // The next receive from the same block is a new one, not the cancelled one.
    FakeKernel::Answer data;
    data.data = "ok";
    fake->script(veldar::OpRecvFrom, data);
    EXPECT_EQ(dosnet::recv(4, buffer, sizeof buffer, 0), 2);
}

}  // namespace
