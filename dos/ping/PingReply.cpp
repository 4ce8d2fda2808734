// Echo replies and ICMP errors as they arrive: the counters, round-trip figures and
// duplicates, and the lines printed for them. Every read stays inside what arrived.
#include "Ping.h"

#include "dos/netlib/HostDb.h"
#include "Task.h"

#include "platform/dos/DosClock.h"

#include <cstdio>
#include <cstring>

namespace dosping {

namespace {

// Takes one received IP packet, decides whether it answers a request of ours, updates the counters
// and prints what is wanted. ping_parse_reply drives the rest: it checks the lengths, sends other
// ICMP messages to ping_print_icmp, and takes echo replies through the identifier and sequence
// tests, the round-trip figures and the duplicate table. IP options and the data check come last.
// The counters and the table live in the shared ping state, which ping_send_echo and the summary
// use too. Fields are copied out bytewise because they need not be aligned.
uint16_t machineWord(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

int32_t machineLong(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// High byte first, whatever the machine's order: the bytes 0x01 0xBB give 443.
uint16_t networkWord(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }

// The text sits in inet_ntoa's one static buffer, so a single printf can take only one such
// result; the header printer uses two calls for its two addresses.
const char* dotted(uint32_t address)
{
    dosnet::in_addr a = {address};
    return dosnet::inet_ntoa(a);
}

uint32_t addressAt(const uint8_t* p)
{
    uint32_t a;
    std::memcpy(&a, p, 4);
    return a;
}

// Numbers 1024 apart share a bit, which works because ping_send_echo clears the bit before it
// reuses the slot.
bool seen(uint16_t seq) { return ping.rcvd_tbl[(seq % 1024) / 8] & (1u << (seq % 8)); }
void mark(uint16_t seq) { ping.rcvd_tbl[(seq % 1024) / 8] |= (uint8_t)(1u << (seq % 8)); }

void progressLine()
{
    ping_console->printf("\rPING PACKETS:  Sent=%6ld   Received=%6ld", (long)ping.ntransmitted, (long)ping.nreceived);
}

// The addresses of a route option, one per line: those that lie wholly inside it.
void printRoute(const uint8_t* option, int length, int routeBytes)
{
    // The addresses start after code, length and pointer. An address is shown only if all four of
    // its bytes lie inside the option, even where routeBytes would allow more.
    for (int k = 0; 4 * k < routeBytes && 3 + 4 * k + 4 <= length; ++k) {
        if (k)
            ping_out->printf("\n");
        uint32_t a = addressAt(option + 3 + 4 * k);
        // An empty slot is printed directly, which spares ping_format_addr a name lookup.
        if (a == 0)
            ping_out->printf("\t0.0.0.0");
        else
            ping_out->printf("\t%s", ping_format_addr(a));
    }
}

// Walks the options behind the fixed 20 header bytes. The caller has made sure that headerLength
// bytes arrived, so staying below it is the only limit needed.
void printOptions(const uint8_t* packet, int headerLength)
{
    int off = 20;
    while (off < headerLength) {
        uint8_t code = packet[off];
        if (code == 0)
            break;
        if (code == 1) {
            ping_out->printf("\nNOP");
            ++off;
            continue;
        }
        if (off + 1 >= headerLength)
            break;
        int length = packet[off + 1];
        // A length of 0 would keep the walk on the same option for ever, and one past the header
        // would read into the ICMP part.
        if (length < 2 || off + length > headerLength)
            break;   // a length that does not fit ends the walk
        const uint8_t* option = packet + off;
        if (code == 7) {
            int used = length;
            if (length >= 3 && option[2] < used)
                used = option[2];
            if (length < 3)
                used = 0;
            // The pointer counts from 1 and names the next free slot, so 4 means empty and 12
            // means 8 bytes or two addresses. A full option of length 39 has pointer 40, which is
            // cut to 39; the 35 bytes that leaves still make printRoute show all nine addresses.
            int routes = used - 4;
            if (routes > 0) {
                // old_rr holds 40 bytes, so what is compared and saved is limited to that, while
                // old_rrlen keeps the full length.
                int kept = routes < kRecordRouteRoom ? routes : kRecordRouteRoom;
                // The short form needs the same length and bytes as the last route printed, in the
                // first option of the header. old_rrlen starts at 0, so the first route is always
                // written out.
                if (routes == ping.old_rrlen && off == 20 && !(ping.options & F_FLOOD) &&
                    std::memcmp(option + 3, ping.old_rr, (size_t)kept) == 0) {
                    ping_out->printf("\t(same route)");
                } else {
                    ping.old_rrlen = routes;
                    std::memcpy(ping.old_rr, option + 3, (size_t)kept);
                    ping_out->printf("\nRR: ");
                    printRoute(option, length, routes);
                }
            }
        } else if (code == 131) {
            ping_out->printf("\nLSRR: ");
            printRoute(option, length, length - 3);
        } else {
            ping_out->printf("\nunknown option %x", code);
        }
        off += length;
    }
}

// Compares the returned data with outpack and reports the first difference, followed by a dump.
// This also works for older requests, since sending rewrites only the first 16 bytes of outpack.
void dataCheck(const uint8_t* icmp, int icmpLength)
{
    int last = ping.datalen;
    // With 56 data bytes sent and an ICMP part of 40 bytes, the limit drops from 56 to 32, so no
    // byte beyond the packet is read.
    if (last > icmpLength - 8)
        last = icmpLength - 8;   // what arrived, not what was sent
    // Starts at 8 to leave out the time stamp, which differs from request to request.
    for (int i = 8; i < last; ++i) {
        uint8_t got = icmp[8 + i];
        uint8_t want = ping.outpack[8 + i];
        if (got == want)
            continue;
        ping_out->printf("\nwrong data byte #%d should be 0x%x but was 0x%x", i, want, got);
        for (int j = 8; j < last; ++j) {
            if (j % 32 == 8)
                ping_out->printf("\n\t");
            ping_out->printf("%x ", icmp[j]);
        }
        break;
    }
}

}  // namespace

// The ones' complement sum of 16-bit words in machine order. Words are stored back in the same
// order, so the result is right on the wire without swapping.
uint16_t ping_checksum(const uint8_t* buffer, int length)
{
    uint32_t sum = 0;
    int i = 0;
    for (; i + 1 < length; i += 2)
        sum += machineWord(buffer + i);
    // An odd last byte is summed as if a zero byte followed it in memory.
    if (i < length) {
        uint16_t last = 0;
        std::memcpy(&last, buffer + i, 1);
        sum += last;
    }
    // The first fold can carry again, so the carry is added once more: 0x1FFFF becomes 0x10000,
    // then 0x10001, and the result is the complement of 0x0001, 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return (uint16_t)~sum;
}

void ping_get_time(PingTime* out)
{
    uint64_t ms = dos::clock_ms();
    out->tv_sec = (int32_t)(ms / 1000);
    out->tv_usec = (int32_t)(ms % 1000 * 1000);
}

void tvsub(PingTime* out, const PingTime* in)
{
    // The sent time comes back in the reply's data, which any host can fill: a stamp no
    // clock of ours makes counts as invalid rather than overflowing the subtraction.
    bool foreign = in->tv_sec < 0 || in->tv_usec < 0 || in->tv_usec >= 1000000;
    // A send time later than the arrival is treated like a foreign stamp: the difference becomes
    // zero, so no negative round trip reaches the figures.
    if (foreign || out->tv_sec < in->tv_sec || (out->tv_sec == in->tv_sec && out->tv_usec < in->tv_usec)) {
        if (ping.verbose) {
            ping_out->printf("tvsub: invalid time stamps!\n");
            ping_out->printf("tvsub: out = %lu:%lu\n", (unsigned long)(uint32_t)out->tv_sec,
                             (unsigned long)(uint32_t)out->tv_usec);
            ping_out->printf("tvsub: in  = %lu:%lu\n", (unsigned long)(uint32_t)in->tv_sec,
                             (unsigned long)(uint32_t)in->tv_usec);
        }
        out->tv_sec = 0;
        out->tv_usec = 0;
        return;
    }
    out->tv_usec -= in->tv_usec;
    // Borrows a second when the microseconds go negative: 5 s 200000 minus 3 s 700000 gives 1 s
    // 500000.
    if (out->tv_usec < 0) {
        --out->tv_sec;
        out->tv_usec += 1000000;
    }
    out->tv_sec -= in->tv_sec;
}

// Returns a static buffer that the next call overwrites. The name is looked up unless -n was
// given, and the bare address serves when there is none. A name cut at 255 characters plus the
// address fits into the 300 bytes.
const char* ping_format_addr(uint32_t address)
{
    static char text[300];
    if (!(ping.options & F_NUMERIC)) {
        dosnet::hostent* e = dosnet::gethostbyaddr(&address, 4, dosnet::AF_INET);
        if (e && e->h_name) {
            std::snprintf(text, sizeof text, "%.255s (%s)", dosnet::printable_name(e->h_name).c_str(),
                          dotted(address));
            return text;
        }
    }
    std::snprintf(text, sizeof text, "%s", dotted(address));
    return text;
}

void ping_print_ip_header(const uint8_t* ip, int length)
{
    if (length < 20)
        return;   // nothing to show of a header cut that short
    int headerLength = (ip[0] & 0x0F) * 4;
    uint16_t offset = networkWord(ip + 6);
    ping_out->printf("Vr HL TOS  Len   ID Flg  off TTL Pro  cks      Src      Dst Data\n");
    ping_out->printf(" %1x  %1x  %02x %04x %04x", ip[0] >> 4, ip[0] & 0x0F, ip[1], networkWord(ip + 2),
                     networkWord(ip + 4));
    // The top three bits are the flags and the other 13 the fragment offset, so 0x4000 prints as 2
    // and 0000.
    ping_out->printf("   %1x %04x", (offset & 0xE000) >> 13, offset & 0x1FFF);
    ping_out->printf("  %02x  %02x %04x", ip[8], ip[9], networkWord(ip + 10));
    ping_out->printf(" %s ", dotted(addressAt(ip + 12)));
    ping_out->printf(" %s ", dotted(addressAt(ip + 16)));
    // Header options are dumped as plain hex, up to the end of the header or of what came back,
    // whichever is first.
    for (int i = 20; i < headerLength && i < length; ++i)
        ping_out->printf("%02x", ip[i]);
    ping_out->printf("\n");
}

void ping_print_ports(const uint8_t* ip, int length)
{
    ping_print_ip_header(ip, length);
    if (length < 20)
        return;
    int headerLength = (ip[0] & 0x0F) * 4;
    // TCP and UDP both begin with the two port numbers, so four bytes after the header are enough:
    // a 20-byte header needs 24 bytes in all.
    if (headerLength < 20 || headerLength + 4 > length)
        return;   // the ports did not come back
    const uint8_t* ports = ip + headerLength;
    if (ip[9] == 6)
        ping_out->printf("TCP: from port %u, to port %u (decimal)\n", networkWord(ports), networkWord(ports + 2));
    else if (ip[9] == 17)
        ping_out->printf("UDP: from port %u, to port %u (decimal)\n", networkWord(ports), networkWord(ports + 2));
}

// Needs at least 8 bytes, which ping_parse_reply has checked. Types that quote the datagram they
// complain about break out of the switch to have its header and ports printed; the others return.
void ping_print_icmp(const uint8_t* icmp, int length)
{
    uint8_t type = icmp[0];
    uint8_t code = icmp[1];
    const uint8_t* inner = icmp + 8;
    int innerLength = length - 8;
    switch (type) {
    case 0:
        ping_out->printf("Echo Reply\n");
        return;
    case 3: {
        static const char* const kTexts[] = {
            "Destination Net Unreachable\n", "Destination Host Unreachable\n", "Destination Protocol Unreachable\n",
            "Destination Port Unreachable\n", "frag needed and DF set\n", "Source Route Failed\n",
        };
        if (code <= 5)
            ping_out->printf("%s", kTexts[code]);
        else
            ping_out->printf("Dest Unreachable, Bad Code: %d\n", code);
        break;
    }
    case 4:
        ping_out->printf("Source Quench\n");
        break;
    case 5: {
        static const char* const kTexts[] = {
            "Redirect Network", "Redirect Host", "Redirect Type of Service and Network",
            "Redirect Type of Service and Host",
        };
        if (code <= 3)
            ping_out->printf("%s", kTexts[code]);
        else
            ping_out->printf("Redirect, Bad Code: %d", code);
        // In a redirect, bytes 4 to 7 carry the address of the gateway to use instead.
        ping_out->printf("(New addr: %s)\n", dotted(addressAt(icmp + 4)));
        break;
    }
    case 8:
        ping_out->printf("Echo Request\n");
        return;
    case 11:
        if (code == 0)
            ping_out->printf("Time to live exceeded\n");
        else if (code == 1)
            ping_out->printf("Frag reassembly time exceeded\n");
        else
            ping_out->printf("Time exceeded, Bad Code: %d\n", code);
        break;
    case 12:
        ping_out->printf("Parameter problem: pointer = 0x%02x\n", icmp[4]);
        break;
    case 13: ping_out->printf("Timestamp\n"); return;
    case 14: ping_out->printf("Timestamp Reply\n"); return;
    case 15: ping_out->printf("Information Request\n"); return;
    case 16: ping_out->printf("Information Reply\n"); return;
    case 17: ping_out->printf("Address Mask Request\n"); return;
    case 18: ping_out->printf("Address Mask Reply\n"); return;
    default:
        ping_out->printf("Bad ICMP type: %d\n", type);
        return;
    }
    ping_print_ports(inner, innerLength);
}

void ping_parse_reply(const uint8_t* packet, int length, const dosnet::sockaddr_in* from)
{
    // The time is taken before anything else, so that lookups and printing do not add to the round
    // trip.
    PingTime arrival;
    ping_get_time(&arrival);
    uint32_t source = from ? from->sin_addr.s_addr : 0;
    // The low four bits of the first byte count 4-byte words, so 0x45 means a 20-byte header. An
    // empty packet is not read at all and fails the next test.
    int headerLength = length > 0 ? (packet[0] & 0x0F) * 4 : 0;
    if (headerLength < 20 || length < headerLength + 8) {
        if (ping.verbose)
            ping_out->printf("ping: packet too short (%d bytes) from %s\n", length, dotted(source));
        return;
    }
    int icmpLength = length - headerLength;
    const uint8_t* icmp = packet + headerLength;
    // Anything but an echo reply is shown only in verbose mode and leaves the counters alone.
    if (icmp[0] != 0) {
        if (!ping.verbose)
            return;
        ping_out->printf("%d bytes from %s: ", icmpLength, ping_format_addr(source));
        ping_print_icmp(icmp, icmpLength);
    } else {
        uint16_t id = machineWord(icmp + 4);
        uint16_t seq = machineWord(icmp + 6);
        if (ping.verbose)
            ping_out->printf("icmp: type=%x code=%x cksum=%x id=%x icmp_seq=%u (%smine)\n", icmp[0], icmp[1],
                             machineWord(icmp + 2), id, seq, id == ping.ident ? "" : "not ");
        // Replies to other programs reach this socket too; they are dropped before any counter
        // changes.
        if (id != ping.ident)
            return;
        // A number not sent yet answers nothing of ours; counted now, the real reply
        // would later count as well.
        if (ping.ntransmitted <= 0xFFFF && seq >= ping.ntransmitted)
            return;
        ++ping.nreceived;
        ping.exit_status = 0;
        // The reply must hold the 8-byte header and the whole 8-byte stamp, since a shortened one
        // can come back.
        bool stamped = ping.timing && icmpLength >= 16;
        long triptime = 0;
        if (stamped) {
            PingTime sent = {machineLong(icmp + 8), machineLong(icmp + 12)};
            tvsub(&arrival, &sent);
            triptime = (long)arrival.tv_sec * 1000 + arrival.tv_usec / 1000;
            ping.tsum += (uint32_t)triptime;
            if (triptime < ping.tmin)
                ping.tmin = (int32_t)triptime;
            if (triptime > ping.tmax)
                ping.tmax = (int32_t)triptime;
        }
        // The reply has already been counted and timed by now. A duplicate's count moves from
        // nreceived to nrepeats, but its time stays in tsum, which is why the summary divides by
        // both counters.
        bool duplicate = seen(seq);
        if (duplicate) {
            ++ping.nrepeats;
            --ping.nreceived;
        } else {
            mark(seq);
        }
        // A reply can arrive after the main loop gave its request up. With 5 sent, 4 received and
        // 1 given up, the late one makes 5 + 1 > 5, and nunanswered goes back to 0.
        if (ping.nreceived + ping.nunanswered > ping.ntransmitted)
            ping.nunanswered = ping.ntransmitted - ping.nreceived;
        if (ping.options & F_QUIET)
            return;
        if (ping.options & F_FLOOD) {
            progressLine();
            task_yield();
        } else {
            ping_out->printf("%d bytes from %s: icmp_seq=%u", icmpLength, dotted(source), seq);
            ping_out->printf(" ttl=%d", packet[8]);
            if (stamped)
                ping_out->printf(" time=%ld ms", triptime);
            if (duplicate)
                ping_out->printf(" (DUP!)");
            task_yield();
            dataCheck(icmp, icmpLength);
        }
    }
    // Reached by printed echo replies, flood replies and verbose messages alike; the newline below
    // ends the line that was begun above.
    printOptions(packet, headerLength);
    if (!(ping.options & F_FLOOD)) {
        ping_out->printf("\n");
        ping_out->flush();
    }
}

}  // namespace dosping
