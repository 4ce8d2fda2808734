// The ping program's start-up, echo requests, receive loop, tasks and summary.
#include "Ping.h"

#include "dos/netlib/Help.h"
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Kernel.h"
#include "Task.h"

#include "platform/dos/Console.h"
#include "platform/dos/DosClock.h"
#include "platform/dos/Process.h"
#include "platform/dos/Signals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace dosping {

namespace {

// The DOS version's 1024- and 2048-byte stacks cannot hold the C library's printf or
// system; each task gets this much, over a guard page.
constexpr size_t kTaskStack = 64 * 1024;
// The BIOS clock runs at about 18.2 ticks a second, so a wait counted this way comes out slightly
// short.
constexpr uint32_t kTicksPerSecond = 18;

// The receive buffer, allocated by ping_main once the data length is known and refilled by each
// recvfrom of its loop.
uint8_t* gPacket = nullptr;
int gPacketLength = 0;

void putWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// With npackets 0 there is no limit and this stays false, so the run goes on until it is
// interrupted.
bool countSent() { return ping.npackets && ping.ntransmitted >= (uint32_t)ping.npackets; }

void waitTicks(uint32_t n)
{
    uint32_t deadline = dos::bios_ticks() + n;
    // The signed difference keeps the test right when the deadline wraps: 0xFFFFFFF0 plus 0x20
    // gives 0x10, and the first difference is still -32.
    while ((int32_t)(dos::bios_ticks() - deadline) < 0)
        task_yield();
}

void setOption(int level, int option, const char* failure)
{
    int16_t on = 1;
    if (dosnet::setsockopt(ping.s, level, option, &on, 2) < 0 && failure) {
        dosnet::tcp_perror(failure);
        ping_exit(1);
    }
}

}  // namespace

// Builds the request in outpack and sends it. A call made once the count is reached sends nothing
// and ends the program instead; the sender task relies on this after its final wait.
void ping_send_echo(void)
{
    if (ping.npackets && ping.ntransmitted >= (uint32_t)ping.npackets)
        ping_exit(ping.nreceived ? 0 : 1);
    uint8_t* icmp = ping.outpack;
    icmp[0] = 8;
    icmp[1] = 0;
    // The checksum covers its own field, so that field must be zero until the sum has been taken
    // over the finished packet.
    putWord(icmp + 2, 0);
    // The number is the low 16 bits of the count before this request, so the first request is
    // number 0.
    uint16_t seq = (uint16_t)ping.ntransmitted++;
    putWord(icmp + 6, seq);
    putWord(icmp + 4, ping.ident);
    // The table holds 1024 numbers, so number 1030 shares byte 0, bit 6 with number 6. Clearing
    // the bit here keeps the reply to a reused slot from passing for a duplicate.
    ping.rcvd_tbl[(seq % 1024) / 8] &= (uint8_t)~(1u << (seq % 8));
    // The send time travels in the first eight data bytes and comes back in the reply, so no table
    // of send times is needed.
    if (ping.timing) {
        PingTime now;
        ping_get_time(&now);
        std::memcpy(icmp + 8, &now.tv_sec, 4);
        std::memcpy(icmp + 12, &now.tv_usec, 4);
    }
    int length = ping.datalen + 8;
    putWord(icmp + 2, ping_checksum(icmp, length));
    int sent = dosnet::sendto(ping.s, icmp, length, 0, reinterpret_cast<const dosnet::sockaddr*>(&ping.whereto), 16);
    // A failed or short send is reported but not undone: the request stays counted in ntransmitted
    // and shows up as loss.
    if (sent < 0 || sent != length) {
        if (sent < 0)
            dosnet::tcp_perror("ping: sendto");
        ping_out->printf("ping: wrote %s %d chars, ret=%d, tcperrno=%d\n", ping.hostname.c_str(), length, sent,
                         dosnet::tcperrno);
        ping_out->flush();
    }
    if ((ping.options & F_FLOOD) && !(ping.options & F_QUIET)) {
        ping_console->printf("\rPING PACKETS:  Sent=%6ld   Received=%6ld", (long)ping.ntransmitted,
                             (long)ping.nreceived);
        task_yield();
    }
}

bool ping_sleep_ticks(uint32_t n)
{
    waitTicks(n);
    return dos::kbd_peek(nullptr);
}

// Sends one request per interval until the count is reached, then waits once more for late
// replies. The next turn calls ping_send_echo with the count used up, which ends the program,
// unless the main loop has already finished with the summary.
void ping_sender_task(uint32_t argument)
{
    (void)argument;
    bool finalWaitDone = false;
    for (;;) {
        // A preload that sent the whole count still gets its final wait for the replies.
        if (!countSent() || finalWaitDone)
            ping_send_echo();
        if (countSent()) {
            finalWaitDone = true;
            uint32_t seconds = 10;
            if (ping.nreceived) {
                // Twice the longest round trip in whole seconds, at least 1: a tmax of 1700 ms
                // gives 3 seconds, 400 ms gives 0 and so 1. With no reply at all the wait is 10
                // seconds.
                seconds = (uint32_t)(2 * ping.tmax / 1000);
                if (seconds == 0)
                    seconds = 1;
            }
            waitTicks(dos::ms_to_ticks((uint64_t)seconds * 1000));
        } else {
            waitTicks((uint32_t)ping.interval * kTicksPerSecond);
        }
    }
}

// Polls the keyboard once per tick, giving way to the other tasks in between. The low byte of the
// key selects the action; other keys are read and dropped.
void ping_keyboard_task(uint32_t argument)
{
    (void)argument;
    for (;;) {
        if (!ping_sleep_ticks(1))
            continue;
        int key = dos::kbd_read();
        switch (key & 0xFF) {
        case 'v':
        case 'V':
            ping.verbose = !ping.verbose;
            break;
        case 'q':
        case 'Q':
            // Raises the signal for which ping_main installed ping_finish, so Q ends with the same
            // summary as an interrupt.
            dos::raise(SIGINT);
            break;
        case 's':
        case 'S':
            // Buffered lines have to go out before the shell starts, or they would appear after
            // its output.
            std::fflush(stdout);
            dos::system("command.com");
            break;
        default:
            break;
        }
    }
}

// Installed by ping_main as the kernel's blocking hook. It looks for Ctrl-Break and then yields,
// which gives the sender and keyboard tasks their turn.
void ping_blocking_hook(void)
{
    volatile uint8_t& flag = dos::bios_break_flag();
    if (flag & 0x80) {
        // Bit 7 of the flag only tells that Ctrl-Break was pressed at some time. The call is
        // cancelled when that key is also next in the buffer; otherwise the flag is stale and gets
        // cleared.
        uint16_t key = 0xFFFF;
        if (dos::kbd_peek(&key) && key == dos::kKeyBreak)
            dosnet::tcp_cancel(-1);
        else
            flag = (uint8_t)(flag & ~0x80);
    }
    task_yield();
}

void ping_finish(int sig)
{
    (void)sig;
    // A second interrupt during the printing would otherwise start the summary again.
    dos::signal(SIGINT, SIG_IGN);
    ping_out->printf("\n");
    ping_out->flush();
    ping_out->printf("--- %s ping statistics ---\n", ping.hostname.c_str());
    ping_out->printf("%ld packets transmitted, ", (long)ping.ntransmitted);
    ping_out->printf("%ld packets received, ", (long)ping.nreceived);
    if (ping.nrepeats)
        ping_out->printf("+%ld duplicates, ", (long)ping.nrepeats);
    if (ping.ntransmitted) {
        // The counters are unsigned, so the loss is worked out only when received does not exceed
        // sent. 4 sent and 3 received give 1 * 100 / 4 = 25%.
        if (ping.nreceived > ping.ntransmitted)
            ping_out->printf("-- somebody's printing up packets!");
        else
            ping_out->printf("%d%% packet loss",
                             (int)((ping.ntransmitted - ping.nreceived) * 100 / ping.ntransmitted));
    }
    if (ping.ntimeouts)
        ping_out->printf(", %ld timeouts", (long)ping.ntimeouts);
    ping_out->printf("\n");
    // tsum includes the times of duplicates, so the divisor must count them too: replies of 10, 20
    // and 30 ms and a duplicate of 60 ms average 120 / 4 = 30. A nonzero nreceived rules out a
    // division by zero.
    if (ping.nreceived && ping.timing)
        ping_out->printf("round-trip min/avg/max = %ld/%lu/%ld ms\n", (long)ping.tmin,
                         (unsigned long)(ping.tsum / (ping.nreceived + ping.nrepeats)), (long)ping.tmax);
    ping_out->flush();
    if (ping.s >= 0) {
        dosnet::sock_close(ping.s);
        dosnet::tcp_async_notify(ping.s, 0, nullptr, nullptr, nullptr);
    }
    ping_exit(ping.exit_status);
}

// Sets everything up in a fixed order, then becomes the receiving task. Options come before the
// kernel check, so help and option errors work without the kernel; the address, packet contents
// and socket must be ready before the first request, and the tasks start last.
void ping_main(int argc, char** argv)
{
    dosnet::set_program_version("1");
    ping_parse_options(argc, argv);
    if (dosnet::tcp_init() != 0) {
        ping_err->printf("ERROR:  VELDAR is probably not running.\n");
        ping_err->printf("        Please verify that you have started Kelstack.\n");
        ping_exit(1);
    }
    if (ping.host.empty()) {
        ping_err->printf("ERROR:  No host name entered to ping.\n");
        ping_err->printf("        Enter \"ping -?\" for help on executing the ping command.\n");
        ping_exit(1);
    }
    dosnet::tcp_set_blocking_hook(ping_blocking_hook);

    ping.whereto.sin_len = 16;
    ping.whereto.sin_family = dosnet::AF_INET;
    // A dotted address is used as it stands, without a lookup. Other text goes to the resolver,
    // from whose answer the first address is taken.
    uint32_t address = dosnet::inet_addr(ping.host.c_str());
    if (address != dosnet::INADDR_NONE) {
        ping.whereto.sin_addr.s_addr = address;
        ping.hostname = ping.host;
    } else {
        dosnet::hostent* e = dosnet::gethostbyname(ping.host.c_str());
        if (!e || !e->h_addr_list || !e->h_addr_list[0]) {
            ping_out->printf("ping: unknown host %s\n", ping.host.c_str());
            ping_exit(1);
        }
        ping.whereto.sin_family = (uint8_t)e->h_addrtype;
        std::memcpy(&ping.whereto.sin_addr, e->h_addr_list[0], 4);
        ping.hostname = dosnet::printable_name(e->h_name ? e->h_name : ping.host.c_str()).substr(0, 255);
    }
    // Tested here and not while parsing, because the two options may come in either order.
    if ((ping.options & F_FLOOD) && (ping.options & F_INTERVAL)) {
        ping_out->printf("ping: -f and -i incompatible options.\n");
        ping_exit(1);
    }
    // The time stamp is two 4-byte values, so shorter data has no room for it and the run goes
    // without round-trip figures.
    if (ping.datalen >= 8)
        ping.timing = 1;
    // The extra 136 bytes cover the 8-byte ICMP header and the longest IP header, 60 bytes, with
    // room to spare. The default 56 data bytes give 192.
    gPacketLength = ping.datalen + 136;
    gPacket = static_cast<uint8_t*>(std::malloc((size_t)gPacketLength));
    if (!gPacket) {
        ping_out->printf("ping: out of memory.\n");
        ping_exit(1);
    }
    // Without -p the bytes after the time stamp count up from 0 and wrap after 255. The whole
    // buffer is filled once, whatever the data length, and dataCheck compares replies with it.
    if (!(ping.options & F_PINGFILLED))
        for (size_t k = 0; k + 16 < sizeof ping.outpack; ++k)
            ping.outpack[16 + k] = (uint8_t)k;
    // A raw socket also receives replies meant for other programs; ping_parse_reply tells ours by
    // this number.
    ping.ident = (uint16_t)(getpid() & 0xFFFF);

    dosnet::protoent* proto = dosnet::getprotobyname("icmp");
    if (!proto) {
        ping_out->printf("ping: unknown protocol icmp.\n");
        ping_exit(1);
    }
    ping.s = dosnet::socket(dosnet::AF_INET, dosnet::SOCK_RAW, proto->p_proto);
    if (ping.s < 0) {
        dosnet::tcp_perror("ping: socket");
        ping_exit(1);
    }
    // These two options are passed without a failure text, so a refusal is ignored and the run
    // continues.
    if (ping.options & F_SO_DEBUG)
        setOption(dosnet::SOL_SOCKET, dosnet::SO_DEBUG, nullptr);
    if (ping.options & F_SO_DONTROUTE)
        setOption(dosnet::SOL_SOCKET, dosnet::SO_DONTROUTE, nullptr);
    if (ping.options & F_RROUTE) {
        // Option code 7, length 39, and a pointer to the first free slot at 4. That is 3 + 9 * 4
        // bytes, room for nine addresses; the fortieth byte stays 0 and pads the options to a
        // multiple of four.
        uint8_t rspace[kRecordRouteRoom] = {7, kRecordRouteRoom - 1, 4};
        if (dosnet::setsockopt(ping.s, dosnet::IPPROTO_IP, dosnet::IP_OPTIONS, rspace, sizeof rspace) < 0) {
            dosnet::tcp_perror("ping: record route");
            ping_exit(1);
        }
    }
    // The larger buffer is a wish: the result is not looked at, and the run goes on with whatever
    // size the socket has.
    int32_t receiveBuffer = 49152;
    dosnet::setsockopt(ping.s, dosnet::SOL_SOCKET, dosnet::SO_RCVBUF, &receiveBuffer, 4);

    dosnet::in_addr shown = ping.whereto.sin_addr;
    if (ping.whereto.sin_family == dosnet::AF_INET)
        ping_out->printf("PING %s (%s): %d data bytes\n", ping.hostname.c_str(), dosnet::inet_ntoa(shown),
                         ping.datalen);
    else
        ping_out->printf("PING %s: %d data bytes\n", ping.hostname.c_str(), ping.datalen);
    ping_out->flush();

    dos::console_raw(true);   // keys arrive one by one, unechoed
    dos::signal(SIGINT, ping_finish);
    // The preload goes out back to back, before the sender task exists to space requests by the
    // interval.
    while (ping.preload-- > 0)
        ping_send_echo();
    task_create(ping_keyboard_task, 0, task_stack_alloc(kTaskStack));
    // In flood mode the loop below sends a request on every turn, so a sender task would send
    // twice.
    if (!(ping.options & F_FLOOD))
        task_create(ping_sender_task, 0, task_stack_alloc(kTaskStack));

    // Each turn yields, waits for a packet no longer than the timeout, and hands what arrived to
    // ping_parse_reply.
    for (;;) {
        if (ping.options & F_FLOOD)
            ping_send_echo();
        task_yield();
        dosnet::fd_set readable;
        dosnet::fdset_zero(&readable);
        dosnet::fdset_add(ping.s, &readable);
        // Built anew on each turn, so a change select makes to it cannot shorten later waits.
        dosnet::timeval timeout = {ping.timeout.tv_sec, ping.timeout.tv_usec};
        int n = dosnet::select(ping.s + 1, &readable, nullptr, nullptr, &timeout);
        if (n == 0) {
            // One request is given up per timeout, and only while some are unaccounted for. With 3
            // sent and 2 received the first timeout raises nunanswered to 1; further ones stay
            // silent until more is sent. The line names the newest request.
            if (ping.nreceived + ping.nunanswered < ping.ntransmitted) {
                ping_out->printf("Sequence %ld timed out\n", (long)ping.ntransmitted - 1);
                ping_out->flush();
                ++ping.nunanswered;
                ++ping.ntimeouts;
            }
            continue;
        }
        if (n < 0)
            continue;
        dosnet::sockaddr_in from;
        std::memset(&from, 0, sizeof from);
        int16_t fromLength = (int16_t)sizeof from;
        int got = dosnet::recvfrom(ping.s, gPacket, gPacketLength, 0, reinterpret_cast<dosnet::sockaddr*>(&from),
                                   &fromLength);
        if (got < 0) {
            if (dosnet::tcperrno != 4)
                dosnet::tcp_perror("ping: recvfrom");
            continue;
        }
        ping_parse_reply(gPacket, got, &from);
        // Once the count is sent, the summary comes when every request has been
        // answered or declared lost: not at the first packet of a preload, nor at
        // another program's echo reply.
        if (countSent() && ping.nreceived + ping.nunanswered >= ping.ntransmitted)
            ping_finish(0);
    }
}

}  // namespace dosping
