// The socket calls on the fake kernel: argument checks, the spare device handle,
// sendto's loop, select, the vector calls, dotted addresses and the error texts.
#include "NetlibTest.h"

#include "platform/dos/DosClock.h"
#include "platform/dos/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using veldar::FakeKernel;

namespace {

// socket$ with its opens counted (the library's own device, otherwise the same).
int gOpens = 0;
// The flag is global and outlives a test, so whoever sets it must clear it again or later opens
// get high handles too.
bool gHighHandles = false;
// Stands in for opening the socket device: /dev/null supplies a real descriptor, and gOpens shows
// whether the library opened a new one or reused one it had kept.
int openCounted()
{
    ++gOpens;
    int h = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (gHighHandles && h >= 0) {
        // F_DUPFD_CLOEXEC picks the lowest free descriptor from 300 up. The low one is closed at
        // once, so the caller owns a single handle; if the duplication fails, -1 is returned as a
        // failed open.
        int high = fcntl(h, F_DUPFD_CLOEXEC, 300);
        ::close(h);
        h = high;
    }
    return h;
}
// It carries the same device name as the library's own entry, so opens of that name reach
// openCounted.
const dos::Device kCountedSockets = {veldar::kSocketDevice, openCounted, nullptr, 0x80C0};

class Sockets : public NetlibTest {
protected:
    // The counted device is registered after attach so that it is the one in force when tcp_init
    // and the tests open handles. Calls recorded up to then are dropped, which lets a test index
    // fake->calls from its own first call.
    void SetUp() override
    {
        NetlibTest::SetUp();
        veldar::attach();
        dos::register_device(&kCountedSockets);
        ASSERT_EQ(dosnet::tcp_init(), 0);
        fake->calls.clear();
    }
};

dosnet::sockaddr_in address(uint16_t port = 21)
{
    dosnet::sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_len = 16;
    a.sin_family = dosnet::AF_INET;
    a.sin_port = dosnet::htons(port);
    a.sin_addr.s_addr = dosnet::inet_addr("127.0.0.1");
    return a;
}

TEST_F(Sockets, ArgumentChecksFailWithoutAKernelCall)
{
    // These are static because the lambdas in the table must capture nothing in order to convert
    // to plain function pointers, and a static local can be used without capture.
    static dosnet::sockaddr_in a = address();
    static dosnet::sockaddr* sa = reinterpret_cast<dosnet::sockaddr*>(&a);
    // 32768 does not fit in int16_t and becomes -32768, so this row checks that a length with the
    // top bit set is refused rather than taken as a large buffer.
    static int16_t zero = 0, fifteen = 15, big = (int16_t)32768, sixteen = 16;
    static char value[4];
    static dosnet::iovec vec[16];
    // The code is what tcperrno must hold in both modes; negative is the return value in mode 1.
    // For most rows that is the negated code, but the vector calls return -1 in either mode.
    struct Row { const char* name; int (*call)(); int code; int negative; } rows[] = {
        {"socket domain 3", [] { return dosnet::socket(3, 1, 0); }, 47, -47},
        {"socket type 0", [] { return dosnet::socket(2, 0, 0); }, 44, -44},
        {"socket type 6", [] { return dosnet::socket(2, 6, 0); }, 44, -44},
        {"socket protocol 20", [] { return dosnet::socket(2, 1, 20); }, 43, -43},
        {"bind null", [] { return dosnet::bind(4, nullptr, 16); }, 14, -14},
        {"bind length 0", [] { return dosnet::bind(4, sa, 0); }, 14, -14},
        {"accept null length", [] { return dosnet::accept(4, sa, nullptr); }, 14, -14},
        {"accept length 0", [] { return dosnet::accept(4, sa, &zero); }, 14, -14},
        {"connect null", [] { return dosnet::connect(4, nullptr, 16); }, 22, -22},
        {"connect length 8", [] { return dosnet::connect(4, sa, 8); }, 22, -22},
        {"setsockopt length 1", [] { return dosnet::setsockopt(4, 0xFFFF, 4, value, 1); }, 14, -14},
        {"getsockopt null value", [] { return dosnet::getsockopt(4, 0xFFFF, 4, nullptr, &sixteen); }, 14, -14},
        {"getsockopt null length", [] { return dosnet::getsockopt(4, 0xFFFF, 4, value, nullptr); }, 14, -14},
        {"getsockopt length 0", [] { return dosnet::getsockopt(4, 0xFFFF, 4, value, &zero); }, 14, -14},
        {"getsockname null", [] { return dosnet::getsockname(4, nullptr, &sixteen); }, 14, -14},
        {"getsockname length 15", [] { return dosnet::getsockname(4, sa, &fifteen); }, 14, -14},
        {"getsockname length 32768", [] { return dosnet::getsockname(4, sa, &big); }, 14, -14},
        {"getpeername null length", [] { return dosnet::getpeername(4, sa, nullptr); }, 14, -14},
        {"getpeername length 15", [] { return dosnet::getpeername(4, sa, &fifteen); }, 14, -14},
        {"readv 16", [] { return dosnet::readv(4, vec, 16); }, 55, -1},
        {"writev 16", [] { return dosnet::writev(4, vec, 16); }, 55, -1},
        {"readv -1", [] { return dosnet::readv(4, vec, -1); }, 55, -1},
    };
    // In mode 0 a failure returns -1, in mode 1 the negated error: socket domain 3 gives -1 and
    // then -47, with tcperrno 47 both times.
    for (uint32_t mode : {0u, 1u}) {
        dosnet::tcp_options = mode;
        for (const Row& r : rows) {
            dosnet::tcperrno = 0;
            // Clearing per row ties the empty-calls check to this row, and zeroing tcperrno keeps
            // the previous row's code from passing for this one's.
            fake->calls.clear();
            EXPECT_EQ(r.call(), mode ? r.negative : -1) << r.name << " mode " << mode;
            EXPECT_EQ(dosnet::tcperrno, r.code) << r.name;
            EXPECT_TRUE(fake->calls.empty()) << r.name;
        }
    }
}

TEST_F(Sockets, AGivenBackHandleIsTheSpareForTheNextSocket)
{
    // Opening takes the spare if there is one, and dev_close really closes it, so the counts below
    // start from a known state.
    dosnet::dev_close(dosnet::sockdev_open());   // no spare left from before
    gOpens = 0;
    EXPECT_EQ(dosnet::socket(3, 1, 0), -1);   // takes a handle and gives it back
    EXPECT_EQ(gOpens, 1);
    int s = dosnet::socket(2, 1, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(gOpens, 1) << "the spare was used";
    EXPECT_EQ(fake->calls_of(veldar::OpSocket), 1u);
    uint16_t info = 0;
    EXPECT_EQ(dos::ioctl_get_info(s, &info), 0);
    EXPECT_TRUE(info & 0x80) << "a device handle";

    // A scripted answer is used up by the next call of its operation; its status comes back as
    // tcperrno.
    FakeKernel::Answer refused;
    refused.status = 43;
    fake->script(veldar::OpSocket, refused);
    EXPECT_EQ(dosnet::socket(2, 3, 1), -1);
    EXPECT_EQ(dosnet::tcperrno, 43);
    // The first socket still holds the old spare, so the refused call had to open a second handle.
    // That one is then kept and serves the next socket without a third open.
    EXPECT_EQ(gOpens, 2);
    int t = dosnet::socket(2, 2, 0);
    EXPECT_GE(t, 0);
    EXPECT_EQ(gOpens, 2) << "a refused socket's handle is kept, never handed out twice";
    EXPECT_NE(t, s);

    // accept takes its handle the same way, and gives it back when it fails.
    FakeKernel::Answer failed;
    failed.status = 53;
    fake->script(veldar::OpAccept, failed);
    EXPECT_EQ(dosnet::accept(s, nullptr, nullptr), -1);
    EXPECT_EQ(dosnet::tcperrno, 53);
    // The count is taken after the failed accept, which may itself have opened a handle. The
    // accept that follows must be served from what that failure left behind.
    int opens = gOpens;
    int u = dosnet::accept(s, nullptr, nullptr);
    EXPECT_GE(u, 0);
    EXPECT_EQ(gOpens, opens);
    EXPECT_EQ(dosnet::sock_close(u), 0);
    EXPECT_EQ(dosnet::sock_close(t), 0);
    EXPECT_EQ(dosnet::sock_close(s), 0);
    // Closing the same socket twice is an error with code 38, not a silent success.
    EXPECT_EQ(dosnet::sock_close(s), -1);
    EXPECT_EQ(dosnet::tcperrno, 38);

    // A placeholder that an fd_set cannot name is no handle.
    gHighHandles = true;
    EXPECT_EQ(dosnet::socket(2, 1, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 24);
    EXPECT_EQ(dosnet::accept(3, nullptr, nullptr), -1);
    EXPECT_EQ(dosnet::tcperrno, 38);
    gHighHandles = false;
    // F_GETFD fails on a descriptor that is not open, which shows the rejected handle was not
    // leaked.
    EXPECT_EQ(fcntl(300, F_GETFD), -1) << "closed again";
}

TEST_F(Sockets, SendToSendsEverythingOrWhatWentBeforeWouldBlock)
{
    EXPECT_EQ(dosnet::send(4, "", 0, 0), 0);
    EXPECT_EQ(dosnet::send(4, nullptr, 0, 0), 0);
    EXPECT_TRUE(fake->calls.empty()) << "0 bytes: no kernel call";

    // An answer can carry both a status and a count: blocked reports code 35 but also 2 bytes
    // taken, so those bytes must still be added to the total.
    FakeKernel::Answer three, blocked;
    three.result = 3;
    blocked.status = 35;
    blocked.result = 2;
    fake->script(veldar::OpSendTo, three);
    fake->script(veldar::OpSendTo, blocked);
    EXPECT_EQ(dosnet::send(4, "0123456789", 10, 0), 5) << "3, then 2 with would-block";
    ASSERT_EQ(fake->calls.size(), 2u);
    // The parameter block holds the buffer pointer at offset 8 and the remaining length at offset
    // 16. After 3 of 10 bytes are taken, the second call must show the pointer 3 further on and a
    // length of 7.
    uintptr_t first, second;
    std::memcpy(&first, fake->calls[0].block.data() + 8, sizeof first);
    std::memcpy(&second, fake->calls[1].block.data() + 8, sizeof second);
    EXPECT_EQ(second - first, 3u) << "the buffer moves on by what was taken";
    EXPECT_EQ(fake->calls[1].block[16], 7) << "and the length shrinks";

    // With no byte taken by any call there is no partial count to return, so would-block becomes a
    // plain failure.
    blocked.result = 0;
    fake->script(veldar::OpSendTo, blocked);
    EXPECT_EQ(dosnet::send(4, "x", 1, 0), -1) << "nothing sent";
    EXPECT_EQ(dosnet::tcperrno, 35);

    // Any partial count is lost on this error: 3 bytes were taken before the reset, yet the result
    // is -1 and not 3. Only would-block turns earlier progress into a success.
    FakeKernel::Answer reset;
    reset.status = 54;
    fake->script(veldar::OpSendTo, three);
    fake->script(veldar::OpSendTo, reset);
    EXPECT_EQ(dosnet::send(4, "0123456789", 10, 0), -1);
    EXPECT_EQ(dosnet::tcperrno, 54);

    // The destination travels with the data.
    dosnet::sockaddr_in to = address(53);
    fake->calls.clear();
    EXPECT_EQ(dosnet::sendto(4, "q", 1, 0, reinterpret_cast<dosnet::sockaddr*>(&to), 16), 1);
    // Offset 32 of the block holds the address length.
    EXPECT_EQ(fake->calls[0].block[32], 16);
}

TEST_F(Sockets, SelectCapsTheCountAndATimeOutIsZero)
{
    dosnet::fd_set readers;
    dosnet::fdset_zero(&readers);
    dosnet::fdset_add(7, &readers);
    dosnet::timeval zero = {0, 0};
    // All three counts reach the kernel as 255, the negative one included. Bytes 0 and 1 are the
    // low and high halves of the count, so 255 and 0 together rule out a larger value.
    for (int count : {300, -5, 256}) {
        fake->calls.clear();
        EXPECT_EQ(dosnet::select(count, &readers, nullptr, nullptr, &zero), 0);
        ASSERT_EQ(fake->calls.size(), 1u);
        EXPECT_EQ(fake->calls[0].block[0], 255) << count;
        EXPECT_EQ(fake->calls[0].block[1], 0) << count;
    }
    // The handle is added again because a time-out leaves the set empty, as the check after this
    // select shows.
    dosnet::fdset_add(7, &readers);
    // One second plus 500000 microseconds is 1500 ms, the least the clock must advance. The
    // operation list shows a single wait between two identical calls, not a busy loop.
    dosnet::timeval second = {1, 500000};
    uint64_t before = dos::clock_ms();
    fake->calls.clear();
    EXPECT_EQ(dosnet::select(8, &readers, nullptr, nullptr, &second), 0);
    EXPECT_GE(dos::clock_ms() - before, 1500u);
    EXPECT_EQ(ops(), (std::vector<uint16_t>{34, 39, 34}));
    EXPECT_FALSE(dosnet::fdset_has(7, &readers));

    // Data arriving during the wait ends it with a count.
    dosnet::fdset_add(7, &readers);
    // The data is due 100 ms into a wait of 1500 ms, so a result of 1 means the wait noticed it
    // rather than running out.
    fake->at(dos::clock_ms() + 100, [this] { fake->inject(7, "x"); });
    EXPECT_EQ(dosnet::select(8, &readers, nullptr, nullptr, &second), 1);
    EXPECT_TRUE(dosnet::fdset_has(7, &readers));
    char buffer[4];
    // Taking the byte out shows that the handle select reported was really readable.
    EXPECT_EQ(dosnet::recv(7, buffer, sizeof buffer, 0), 1);

    EXPECT_FALSE(dosnet::fdset_has(256, &readers));
    dosnet::fdset_add(-1, &readers);
    dosnet::fdset_add(1000, &readers);
    dosnet::fdset_remove(7, &readers);
    EXPECT_FALSE(dosnet::fdset_has(7, &readers));
}

TEST_F(Sockets, VectorCallsPassLinearAddressesAndPutThePointersBack)
{
    // The vector has room for 12 bytes but 4 arrive, so they fill the first entry exactly and
    // readv returns 4 instead of waiting for more.
    char a[4], b[8];
    dosnet::iovec v[2] = {{a, sizeof a}, {b, sizeof b}};
    fake->inject(5, "data");
    EXPECT_EQ(dosnet::readv(5, v, 2), 4);
    EXPECT_EQ(std::memcmp(a, "data", 4), 0);
    // The call rewrites the entries for the kernel, so the caller's own array must hold its
    // original pointers again afterwards, or a second call with it would go wrong.
    EXPECT_EQ(v[0].iov_base, a);
    EXPECT_EQ(v[1].iov_base, b);
    char l[2] = {0, 3};
    dosnet::iovec w[2] = {{l, 2}, {const_cast<char*>("abc"), 3}};
    EXPECT_EQ(dosnet::writev(5, w, 2), 5);
    // The explicit length of 5 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(fake->sent.back(), std::string("\0\3abc", 5));
    dosnet::iovec many[15];
    // Thirteen empty entries sit between the two filled ones, so the total is still 2 + 3 = 5.
    // Sixteen entries are refused in the argument checks, which makes 15 the limit.
    for (dosnet::iovec& e : many)
        e = {l, 0};
    many[0] = w[0];
    many[14] = w[1];
    EXPECT_EQ(dosnet::writev(5, many, 15), 5) << "15 entries are allowed";
}

TEST_F(Sockets, RecvFromGivesTheAddressOnlyWithBothPointers)
{
    uint8_t from[16] = {16, 2, 0, 53, 10, 0, 0, 1};
    fake->inject(5, "answer", from);
    fake->inject(5, "again", from);
    char buffer[32];
    dosnet::sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    // The length goes both ways: it gives the room in sin on entry and the size of the address on
    // return.
    int16_t len = sizeof sin;
    EXPECT_EQ(dosnet::recvfrom(5, buffer, sizeof buffer, 0, reinterpret_cast<dosnet::sockaddr*>(&sin), &len), 6);
    EXPECT_EQ(len, 16);
    EXPECT_EQ(std::string(dosnet::inet_ntoa(sin.sin_addr)), "10.0.0.1");
    EXPECT_EQ(dosnet::ntohs(sin.sin_port), 53);
    fake->calls.clear();
    EXPECT_EQ(dosnet::recvfrom(5, buffer, sizeof buffer, 0, reinterpret_cast<dosnet::sockaddr*>(&sin), nullptr), 5);
    // Offset 24 of the block is the address pointer. It must be null although sin was passed,
    // because without a length pointer the kernel could not be told how much room there is.
    uintptr_t addressLin;
    std::memcpy(&addressLin, fake->calls[0].block.data() + 24, sizeof addressLin);
    EXPECT_EQ(addressLin, 0u);
}

// The callback is a plain function, so it leaves what it was given in globals for the test to
// read.
void* gNotified = nullptr;
uint16_t gWords[2];
void notified(void* context, uint16_t word1, uint16_t word2)
{
    gNotified = context;
    gWords[0] = word1;
    gWords[1] = word2;
}

TEST_F(Sockets, NotificationsAreAcceptedAndTheThunkCarriesTheCallersContext)
{
    int context = 0;
    // Without a stack of the caller's own, function and context reach the kernel unchanged, at
    // offsets 8 and 16 of the block.
    EXPECT_EQ(dosnet::tcp_async_notify(4, 1, notified, &context, nullptr), 0);
    void* callback;
    void* given;
    std::memcpy(&callback, fake->calls.back().block.data() + 8, sizeof callback);
    std::memcpy(&given, fake->calls.back().block.data() + 16, sizeof given);
    EXPECT_EQ(callback, reinterpret_cast<void*>(&notified));
    EXPECT_EQ(given, &context);

    alignas(16) unsigned char stack[256];
    // The stack is passed by its upper end, since stacks grow downwards. The kernel is now given
    // the thunk, with a context that lies inside the array, so the array must live as long as
    // notifications can arrive.
    EXPECT_EQ(dosnet::tcp_async_notify(4, 1, notified, &context, stack + sizeof stack), 0);
    std::memcpy(&callback, fake->calls.back().block.data() + 8, sizeof callback);
    std::memcpy(&given, fake->calls.back().block.data() + 16, sizeof given);
    EXPECT_EQ(callback, reinterpret_cast<void*>(&dosnet::tcp_notify_thunk));
    EXPECT_GE(given, static_cast<void*>(stack));
    EXPECT_LT(given, static_cast<void*>(stack + sizeof stack));
    // The thunk has to recover the real function and context from that record: notified must see
    // the address of context, with the words 7 and 9 in order.
    dosnet::tcp_notify_thunk(given, 7, 9);   // as the kernel would call it
    EXPECT_EQ(gNotified, &context);
    EXPECT_EQ(gWords[0], 7);
    EXPECT_EQ(gWords[1], 9);
    dosnet::tcp_notify_thunk(nullptr, 1, 1);
    EXPECT_EQ(dosnet::tcp_async_notify(4, 0, nullptr, nullptr, nullptr), 0) << "an empty notification";
}

TEST(Addresses, DottedTextAsBsdReadsIt)
{
    struct Row { const char* text; const char* dotted; } rows[] = {
        {"10.1", "10.0.0.1"},
        {"0x7f.1", "127.0.0.1"},
        {"0X7F.0.0.1", "127.0.0.1"},
        {"010", "0.0.0.10"},
        {"010.1.2.3", "10.1.2.3"},
        {"1.2.3.4 ", "1.2.3.4"},
        {"1.2.3.4\tx", "1.2.3.4"},
        {"1.2.3", "1.2.0.3"},
        {"1.0xffffff", "1.255.255.255"},
        {"167772161", "10.0.0.1"},
        {"256.1.1.1", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1.0x1000000", nullptr},
        {"1.2.3.256", nullptr},
        {"1.2.65536", nullptr},
        {"4294967296", nullptr},
        {"1.2.3.4x", nullptr},
        {"1..2", nullptr},
        {"1.2.", nullptr},
        {"0x", nullptr},
        {"", nullptr},
        {" 1.2.3.4", nullptr},
        {"localhost", nullptr},
    };
    for (const Row& r : rows) {
        uint32_t value = 0;
        bool ok = dosnet::inet_parse(r.text, &value);
        EXPECT_EQ(ok, r.dotted != nullptr) << r.text;
        // A null dotted marks text that must be refused. inet_parse says so through its result,
        // while inet_addr can only return INADDR_NONE.
        if (!r.dotted) {
            EXPECT_EQ(dosnet::inet_addr(r.text), dosnet::INADDR_NONE) << r.text;
            continue;
        }
        dosnet::in_addr in = {dosnet::inet_addr(r.text)};
        EXPECT_STREQ(dosnet::inet_ntoa(in), r.dotted) << r.text;
    }
    EXPECT_EQ(dosnet::inet_addr(nullptr), dosnet::INADDR_NONE);
    // These values hold on a little-endian host, where conversion to network order reverses the
    // bytes.
    EXPECT_EQ(dosnet::htons(0x1234), 0x3412);
    EXPECT_EQ(dosnet::htonl(0x12345678u), 0x78563412u);
    EXPECT_EQ(dosnet::ntohl(dosnet::htonl(7)), 7u);
}

TEST(Errors, TcpPerrorPrintsTheTextForTheCode)
{
    // A code of 0 makes tcp_perror translate the run-time errno and store the result: ECONNREFUSED
    // becomes 61 whatever the host's own number is. Codes without a text, such as 70 and -1, print
    // "Unknown error" and leave 66 in tcperrno. A null prefix drops the colon as well.
    struct Row { int16_t code; int run_time_errno; const char* prefix; const char* printed; int16_t after; } rows[] = {
        {61, 0, "ftp: connect", "ftp: connect: Connection refused\n", 61},
        {70, 0, nullptr, "Unknown error\n", 66},
        {-1, 0, nullptr, "Unknown error\n", 66},
        {0, ECONNREFUSED, "recv()", "recv(): Connection refused\n", 61},
        {0, EINTR, nullptr, "Interrupted System Call\n", 4},
        {13, 0, nullptr, "Permission denied\n", 13},
        {35, 0, "x", "x: Operation would block\n", 35},
        {4, 0, "recv()", "recv(): Interrupted System Call\n", 4},
    };
    for (const Row& r : rows) {
        dosnet::tcperrno = r.code;
        errno = r.run_time_errno;
        testing::internal::CaptureStderr();
        dosnet::tcp_perror(r.prefix);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.printed) << r.code;
        EXPECT_EQ(dosnet::tcperrno, r.after) << r.code;
    }
    EXPECT_STREQ(dosnet::tcp_error_text(47), "Address family not supported by protocol family");
    EXPECT_STREQ(dosnet::tcp_error_text(2), "No such file or directory");
}

}  // namespace
