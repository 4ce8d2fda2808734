// Reply parsing over crafted packets: echo replies, duplicates, foreign identifiers,
// ICMP errors with the returned header, route options, the data check, and packets
// that lie about their lengths. Also the checksum, the fill pattern and tvsub.
#include "PingTest.h"

#include <csignal>

namespace {

using dosping::ping;

// Each test builds a datagram, hands it to parse and compares the printed text, then the counters
// in ping. SetUp puts ping in the middle of a run: identifier 0x04d2, eight requests sent (0 to 7)
// and timing on. The counters and the numbers already answered carry over from one parse to the
// next within a test, so a sequence number used twice reads as a duplicate; that is why most tests
// step the number.
class PingReply : public PingTest {
protected:
    void SetUp() override
    {
        PingTest::SetUp();
        ping.ident = 0x04d2;
        ping.ntransmitted = 8;   // a reply answers a request sent: numbers below this
        ping.timing = 1;
        ping.options = dosping::F_NUMERIC;
        // Matches the fill in echoReply: 8 bytes of ICMP header and 8 of time stamp come first,
        // then 0, 1, 2 and so on. Without it the data check would report a wrong byte in ordinary
        // replies.
        for (size_t k = 0; k + 16 < sizeof ping.outpack; ++k)
            ping.outpack[16 + k] = (uint8_t)k;
    }

    // Clears only out, so the result is what this one packet printed; counters, err and console
    // keep what earlier packets left.
    std::string parse(const Bytes& packet)
    {
        out.text.clear();
        dosnet::sockaddr_in from = source();
        dosping::ping_parse_reply(packet.data(), (int)packet.size(), &from);
        return out.text;
    }
};

TEST_F(PingReply, EchoRepliesAndDuplicates)
{
    Bytes reply = ipPacket({}, echoReply(0x04d2, 1, 5));
    EXPECT_EQ(parse(reply), "64 bytes from 10.0.0.9: icmp_seq=1 ttl=64 time=5 ms\n");
    EXPECT_EQ(ping.nreceived, 1u);
    EXPECT_EQ(ping.exit_status, 0);
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x04d2, 1, 7))),
              "64 bytes from 10.0.0.9: icmp_seq=1 ttl=64 time=7 ms (DUP!)\n");
    EXPECT_EQ(ping.nreceived, 1u);
    EXPECT_EQ(ping.nrepeats, 1u);
    // The repeat adds its 7 ms to the first reply's 5, and also moves tmax, though nreceived stays
    // at 1.
    EXPECT_EQ(ping.tsum, 12u) << "a duplicate's time counts";
    EXPECT_EQ(ping.tmin, 5);
    EXPECT_EQ(ping.tmax, 7);
}

TEST_F(PingReply, AForeignIdentifierIsNotCounted)
{
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x1111, 1, 5))), "");
    ping.verbose = 1;
    // With verbose on, a foreign packet gets the icmp line and nothing more, while an own packet
    // gets that line and then the usual reply line. The identifier prints in hex without leading
    // zeros, so 0x04d2 shows as 4d2.
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x1111, 2, 5))), "icmp: type=0 code=0 cksum=0 id=1111 icmp_seq=2 (not mine)\n");
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x04d2, 3, 5))),
              "icmp: type=0 code=0 cksum=0 id=4d2 icmp_seq=3 (mine)\n"
              "64 bytes from 10.0.0.9: icmp_seq=3 ttl=64 time=5 ms\n");
    EXPECT_EQ(ping.nreceived, 1u);
}

// An ICMP error carrying the start of the datagram it is about.
Bytes icmpError(uint8_t type, uint8_t code, uint8_t innerProtocol, size_t innerBytes, const Bytes& innerOptions = {})
{
    // Header, options, then 8 bytes for the start of the inner payload. The options are not padded
    // here, so their size must be a multiple of 4: 4 option bytes give 32 in all, (32 - 8) / 4 = 6
    // words and a first byte of 0x46.
    Bytes inner(20 + innerOptions.size() + 8, 0);
    inner[0] = (uint8_t)(0x40 | (inner.size() - 8) / 4);
    putNet16(inner, 2, 0x0054);
    putNet16(inner, 4, 0xabcd);
    // Only the don't-fragment bit is set: the top three bits make 2 and the offset is 0, which the
    // table prints as "2 0000".
    putNet16(inner, 6, 0x4000);
    inner[8] = 0x40;
    inner[9] = innerProtocol;
    putAddress(inner, 12, "10.0.0.1");
    putAddress(inner, 16, "10.0.0.7");
    std::copy(innerOptions.begin(), innerOptions.end(), inner.begin() + 20);
    size_t ports = 20 + innerOptions.size();
    putNet16(inner, ports, 1234);
    putNet16(inner, ports + 2, 53);
    // Cuts after the header is written, so its length fields still claim the full size. A larger
    // innerBytes never lengthens the data.
    inner.resize(innerBytes < inner.size() ? innerBytes : inner.size());
    Bytes icmp = {type, code, 0, 0, 0, 0, 0, 0};
    // A redirect carries the new gateway in bytes 4 to 7 of the ICMP header.
    if (type == 5)
        putAddress(icmp, 4, "10.0.0.254");
    // A parameter problem carries its pointer in byte 4; 0x14 is 20, the first byte after a plain
    // IP header.
    if (type == 12)
        icmp[4] = 0x14;
    icmp.insert(icmp.end(), inner.begin(), inner.end());
    return icmp;
}

TEST_F(PingReply, IcmpErrorsShowTheReturnedHeader)
{
    // The byte count in each text is the 8-byte ICMP header plus the inner bytes that came, so 28
    // gives 36. With 22 inner bytes the header is whole but the ports are not, so no port line
    // follows; with 12 even the header is cut and the table is left out. In the row with 24, the
    // header claims 28 bytes, and only the 4 option bytes that arrived are shown.
    const std::string head = "Vr HL TOS  Len   ID Flg  off TTL Pro  cks      Src      Dst Data\n";
    struct Row {
        uint8_t type, code, protocol;
        size_t inner;
        Bytes options;
        std::string text;
    } rows[] = {
        {3, 3, 17, 28, {}, "36 bytes from 10.0.0.9: Destination Port Unreachable\n" + head +
             " 4  5  00 0054 abcd   2 0000  40  11 0000 10.0.0.1  10.0.0.7 \nUDP: from port 1234, to port 53 (decimal)\n\n"},
        {3, 9, 6, 28, {}, "36 bytes from 10.0.0.9: Dest Unreachable, Bad Code: 9\n" + head +
             " 4  5  00 0054 abcd   2 0000  40  06 0000 10.0.0.1  10.0.0.7 \nTCP: from port 1234, to port 53 (decimal)\n\n"},
        {4, 0, 1, 28, {}, "36 bytes from 10.0.0.9: Source Quench\n" + head +
             " 4  5  00 0054 abcd   2 0000  40  01 0000 10.0.0.1  10.0.0.7 \n\n"},
        {5, 1, 17, 28, {}, "36 bytes from 10.0.0.9: Redirect Host(New addr: 10.0.0.254)\n" + head +
             " 4  5  00 0054 abcd   2 0000  40  11 0000 10.0.0.1  10.0.0.7 \nUDP: from port 1234, to port 53 (decimal)\n\n"},
        {11, 0, 17, 28, {}, "36 bytes from 10.0.0.9: Time to live exceeded\n" + head +
             " 4  5  00 0054 abcd   2 0000  40  11 0000 10.0.0.1  10.0.0.7 \nUDP: from port 1234, to port 53 (decimal)\n\n"},
        {12, 0, 17, 32, {1, 1, 1, 0}, "40 bytes from 10.0.0.9: Parameter problem: pointer = 0x14\n" + head +
             " 4  6  00 0054 abcd   2 0000  40  11 0000 10.0.0.1  10.0.0.7 01010100\nUDP: from port 1234, to port 53 (decimal)\n\n"},
        // Cut short: only what arrived is shown.
        {3, 3, 17, 22, {}, "30 bytes from 10.0.0.9: Destination Port Unreachable\n" + head +
             " 4  5  00 0054 abcd   2 0000  40  11 0000 10.0.0.1  10.0.0.7 \n\n"},
        {3, 1, 17, 12, {}, "20 bytes from 10.0.0.9: Destination Host Unreachable\n\n"},
        {11, 1, 17, 0, {}, "8 bytes from 10.0.0.9: Frag reassembly time exceeded\n\n"},
        {12, 0, 17, 24, {1, 1, 1, 1, 1, 1, 1, 1}, "32 bytes from 10.0.0.9: Parameter problem: pointer = 0x14\n" + head +
             " 4  7  00 0054 abcd   2 0000  40  11 0000 10.0.0.1  10.0.0.7 01010101\n\n"},
        {13, 0, 17, 0, {}, "8 bytes from 10.0.0.9: Timestamp\n\n"},
        {42, 0, 17, 0, {}, "8 bytes from 10.0.0.9: Bad ICMP type: 42\n\n"},
    };
    for (const Row& r : rows) {
        Bytes packet = ipPacket({}, icmpError(r.type, r.code, r.protocol, r.inner, r.options));
        // Must be set again on every pass, since the previous row left verbose at 1.
        ping.verbose = 0;
        EXPECT_EQ(parse(packet), "") << "type " << (int)r.type << ": nothing without -v";
        ping.verbose = 1;
        EXPECT_EQ(parse(packet), r.text) << "type " << (int)r.type << " code " << (int)r.code << " inner " << r.inner;
    }
    EXPECT_EQ(ping.nreceived, 0u);
}

// A no-op byte, then a record route option of 39 bytes, which fills the 40 bytes an IP header has
// for options. The pointer counts from 1 at the option's type byte and names the next free slot,
// so the caller must pass 4 plus 4 for each address: 12 for two, 16 for three. The list of
// addresses does not set it.
Bytes recordRoute(uint8_t pointer, std::initializer_list<const char*> addresses)
{
    Bytes o = {1, 7, 39, pointer};
    o.resize(40, 0);
    size_t at = 4;
    for (const char* a : addresses) {
        putAddress(o, at, a);
        at += 4;
    }
    return o;
}

TEST_F(PingReply, RouteOptions)
{
    Bytes rr = recordRoute(12, {"10.0.0.1", "10.0.0.2"});
    rr.erase(rr.begin());   // the route as the first option
    // Brings the options back to 40 bytes, and shows that the walk goes on after the route: NOP is
    // printed even when the route itself is shortened to "(same route)".
    rr.push_back(1);
    Bytes reply = ipPacket(rr, echoReply(0x04d2, 1, 2));
    EXPECT_EQ(parse(reply), "64 bytes from 10.0.0.9: icmp_seq=1 ttl=64 time=2 ms\nRR: \t10.0.0.1\n\t10.0.0.2\nNOP\n");
    EXPECT_EQ(parse(ipPacket(rr, echoReply(0x04d2, 2, 2))),
              "64 bytes from 10.0.0.9: icmp_seq=2 ttl=64 time=2 ms\t(same route)\nNOP\n");
    Bytes other = recordRoute(16, {"10.0.0.1", "10.0.0.2", "0.0.0.0"});
    EXPECT_EQ(parse(ipPacket(other, echoReply(0x04d2, 3, 2))),
              "64 bytes from 10.0.0.9: icmp_seq=3 ttl=64 time=2 ms\nNOP\nRR: \t10.0.0.1\n\t10.0.0.2\n\t0.0.0.0\n");
    // The route with three addresses came last, so this packet makes rr the latest route again;
    // only then does the flood packet below repeat it.
    parse(ipPacket(rr, echoReply(0x04d2, 4, 2)));
    ping.options |= dosping::F_FLOOD;
    EXPECT_EQ(parse(ipPacket(rr, echoReply(0x04d2, 7, 2))), "\nRR: \t10.0.0.1\n\t10.0.0.2\nNOP")
        << "flooding shows the same route again";
    ping.options &= (uint8_t)~dosping::F_FLOOD;

    // Length 11 is 3 bytes of option header and two addresses. The pointer is still 4, yet both
    // addresses print: a source route is listed by its length, a record route only up to its
    // pointer.
    Bytes lsrr = {131, 11, 4};
    lsrr.resize(11, 0);
    putAddress(lsrr, 3, "10.0.0.3");
    putAddress(lsrr, 7, "10.0.0.4");
    lsrr.push_back(0);
    EXPECT_EQ(parse(ipPacket(lsrr, echoReply(0x04d2, 5, 2))),
              "64 bytes from 10.0.0.9: icmp_seq=5 ttl=64 time=2 ms\nLSRR: \t10.0.0.3\n\t10.0.0.4\n");
    // 68 is 0x44, and the number prints in hex. The whole option gives one line; the 4 and 5
    // inside it are not taken for options of their own.
    EXPECT_EQ(parse(ipPacket({68, 4, 5, 0}, echoReply(0x04d2, 6, 2))),
              "64 bytes from 10.0.0.9: icmp_seq=6 ttl=64 time=2 ms\nunknown option 44\n");
}

TEST_F(PingReply, AWrongDataByteIsDumped)
{
    Bytes icmp = echoReply(0x04d2, 1, 3);
    // Positions count from the start of the data, time stamp included, so position 20 is byte 28
    // of the message and its fill value is 20 - 8 = 12, the 0xc in the text.
    icmp[8 + 20] = 0xff;   // position 20
    std::string text = parse(ipPacket({}, icmp));
    std::string expected = "64 bytes from 10.0.0.9: icmp_seq=1 ttl=64 time=3 ms\nwrong data byte #20 should be 0xc but was 0xff";
    // The dump covers bytes 8 to 55 of the message, 32 to a line, so lines begin at 8 and 40. It
    // is built from the packet because the first bytes are the time stamp, which depends on the
    // clock.
    for (int j = 8; j < 56; ++j) {
        if (j % 32 == 8)
            expected += "\n\t";
        char hex[8];
        std::snprintf(hex, sizeof hex, "%x ", icmp[j]);
        expected += hex;
    }
    EXPECT_EQ(text, expected + "\n");
}

TEST_F(PingReply, PacketsThatLieAboutTheirLengths)
{
    ping.verbose = 1;
    Bytes reply = ipPacket({}, echoReply(0x04d2, 1, 3));
    // The least that passes is a 20-byte IP header and 8 bytes of ICMP, so 27 is one short. Header
    // lengths of 0 and 16 bytes are below the minimum, and 15 words claim 60 bytes where 28 came.
    // The empty packet's data pointer may be null, so the length has to be tested before a byte is
    // read.
    struct Row {
        const char* name;
        Bytes packet;
        const char* text;
    } rows[] = {
        {"short", Bytes(reply.begin(), reply.begin() + 27), "ping: packet too short (27 bytes) from 10.0.0.9\n"},
        {"IHL 15 in 28 bytes", [&] { Bytes b(reply.begin(), reply.begin() + 28); b[0] = 0x4f; return b; }(),
         "ping: packet too short (28 bytes) from 10.0.0.9\n"},
        {"IHL 0", [&] { Bytes b = reply; b[0] = 0x40; return b; }(), "ping: packet too short (84 bytes) from 10.0.0.9\n"},
        {"IHL 4", [&] { Bytes b = reply; b[0] = 0x44; return b; }(), "ping: packet too short (84 bytes) from 10.0.0.9\n"},
        {"empty", Bytes(), "ping: packet too short (0 bytes) from 10.0.0.9\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(parse(r.packet), r.text) << r.name;
    EXPECT_EQ(ping.nreceived, 0u);

    // With verbose on, each reply would bring its icmp line too, and the expected text is the
    // reply line alone.
    ping.verbose = 0;
    const char* line = "64 bytes from 10.0.0.9: icmp_seq=%u ttl=64 time=3 ms\n";
    uint16_t seq = 1;
    // Option lengths that cannot be followed: 0 would never move a walk forward, 1 does not cover
    // the length byte itself, 255 runs past the header, 2 has no room for a pointer, and the last
    // has a pointer beyond its 3 bytes. The reply still counts, and no option text is printed.
    for (Bytes option : {Bytes{7, 0, 4, 0}, Bytes{7, 1, 0, 0}, Bytes{68, 255, 5, 0}, Bytes{7, 2, 0, 0}, Bytes{7, 3, 9, 0}}) {
        char want[128];
        std::snprintf(want, sizeof want, line, seq);
        EXPECT_EQ(parse(ipPacket(option, echoReply(0x04d2, seq, 3))), want) << "option length " << (int)option[1];
        ++seq;
    }
}

TEST_F(PingReply, ATruncatedReplyHasNoTime)
{
    Bytes icmp = echoReply(0x04d2, 2, 3);
    // Leaves 4 data bytes where the stamp needs 8, so the reply counts but adds nothing to the
    // times.
    icmp.resize(12);
    EXPECT_EQ(parse(ipPacket({}, icmp)), "12 bytes from 10.0.0.9: icmp_seq=2 ttl=64\n");
    EXPECT_EQ(ping.nreceived, 1u);
    EXPECT_EQ(ping.tsum, 0u);
    EXPECT_EQ(ping.tmax, 0);
    // Data shorter than sent: only what came is checked.
    icmp = echoReply(0x04d2, 3, 3);
    icmp.resize(30);
    EXPECT_EQ(parse(ipPacket({}, icmp)), "30 bytes from 10.0.0.9: icmp_seq=3 ttl=64 time=3 ms\n");
    // The last byte that came: position 29 - 8 = 21, with fill value 21 - 8 = 13, or 0xd.
    icmp[29] = 0x77;
    ++ping.ntransmitted;
    put16(icmp, 6, 4);
    EXPECT_NE(parse(ipPacket({}, icmp)).find("wrong data byte #21 should be 0xd but was 0x77"), std::string::npos);
}

TEST_F(PingReply, AHugeDatagram)
{
    // 28 is the two headers, 20 and 8. The packet comes to 65535 bytes, the most the 16-bit total
    // length can state, and the ICMP part to 65515.
    Bytes icmp = echoReply(0x04d2, 1, 3, 65535 - 28);
    Bytes packet = ipPacket({}, icmp);
    ASSERT_EQ(packet.size(), 65535u);
    EXPECT_EQ(parse(packet), "65515 bytes from 10.0.0.9: icmp_seq=1 ttl=64 time=3 ms\n");
}

TEST_F(PingReply, ANumberNotSentYetIsNoReply)
{
    // Eight sent means 0 to 7, so 8 is the first number not sent yet.
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x04d2, 8, 5))), "");
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x04d2, 9000, 5))), "");
    EXPECT_EQ(ping.nreceived, 0u);
    // Request 8 now counts as sent. The early packet must not have marked the number as answered,
    // or this reply would show as a duplicate.
    ++ping.ntransmitted;
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x04d2, 8, 5))), "64 bytes from 10.0.0.9: icmp_seq=8 ttl=64 time=5 ms\n")
        << "the real reply counts once, not as a duplicate";
    EXPECT_EQ(ping.nreceived, 1u);
    EXPECT_EQ(ping.nrepeats, 0u);
}

TEST_F(PingReply, TimeoutsAnsweredLater)
{
    ping.ntransmitted = 3;
    ping.nunanswered = 2;   // two declared timed out
    // After this reply, 1 received and 2 unanswered still fit the 3 sent. The next would make 2 +
    // 2 = 4, so one timeout is taken back.
    parse(ipPacket({}, echoReply(0x04d2, 0, 600)));
    parse(ipPacket({}, echoReply(0x04d2, 1, 600)));
    EXPECT_EQ(ping.nunanswered, 1u) << "received + unanswered never exceeds sent";
}

TEST_F(PingReply, FloodShowsTheProgressLine)
{
    ping.options |= dosping::F_FLOOD;
    ping.ntransmitted = 7;
    EXPECT_EQ(parse(ipPacket({}, echoReply(0x04d2, 6, 1))), "");
    // The line starts with a carriage return, so each update overwrites the last, and it goes to
    // console while out stays empty.
    EXPECT_EQ(console.text, "\rPING PACKETS:  Sent=     7   Received=     1");
}

TEST_F(PingReply, Checksum)
{
    // RFC 1071's example, then a message that carries its own checksum.
    Bytes b = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // The words add up to 0x2ddf0; folding the carry gives 0xddf2, and its complement is 0x220d.
    // The result is compared as bytes in memory, since that is how it goes into a packet on any
    // machine.
    uint16_t sum = dosping::ping_checksum(b.data(), (int)b.size());
    uint8_t wire[2];
    std::memcpy(wire, &sum, 2);
    EXPECT_EQ(wire[0], 0x22);
    EXPECT_EQ(wire[1], 0x0d);
    // Nine bytes, so the last has no partner. The checksum field must be zero while the sum is
    // taken; once it is filled in, the sum over the whole message comes to 0.
    Bytes odd = {0x08, 0x00, 0x00, 0x00, 0x12, 0x34, 0x00, 0x01, 0xab};
    sum = dosping::ping_checksum(odd.data(), (int)odd.size());
    std::memcpy(&odd[2], &sum, 2);
    EXPECT_EQ(dosping::ping_checksum(odd.data(), (int)odd.size()), 0);
}

TEST_F(PingReply, FillPattern)
{
    // Digits are taken in pairs and a lone last digit makes a byte of its own, so "ff00a" is ff,
    // 00, 0a, repeated from offset 16.
    dosping::ping_set_pattern(&ping.outpack[16], "ff00a");
    EXPECT_EQ(out.text, "PATTERN: 0xff000a\n");
    EXPECT_EQ(ping.outpack[16], 0xff);
    EXPECT_EQ(ping.outpack[18], 0x0a);
    EXPECT_EQ(ping.outpack[19], 0xff);
    size_t room = sizeof ping.outpack - 16;
    size_t copies = room / 3;
    EXPECT_EQ(ping.outpack[16 + copies * 3 - 1], 0x0a) << "the last whole copy";
    std::string full(32, 'f');
    out.text.clear();
    ping.options |= dosping::F_QUIET;
    dosping::ping_set_pattern(&ping.outpack[16], full.c_str());
    EXPECT_EQ(out.text, "") << "quiet";
    // 32 digits make a 16-byte pattern, so the fill ends at the last multiple of 16 that fits in
    // room.
    for (size_t k = 0; k < room / 16 * 16; ++k)
        ASSERT_EQ(ping.outpack[16 + k], 0xff) << k;
    EXPECT_EQ(ping.outpack[16 + room / 16 * 16 + 1], 0x00) << "no part copy after the last whole one";
    // The error path ends in the exit seam, which the fixture makes throw; a normal return reaches
    // FAIL.
    try {
        dosping::ping_set_pattern(&ping.outpack[16], "zz");
        FAIL() << "no exit";
    } catch (const PingExit& e) {
        EXPECT_EQ(e.status, 1);
    }
    // The message appears although F_QUIET is still set, and it goes to out, not err.
    EXPECT_EQ(out.text, "ping: patterns must be specified as hex digits.\n");
}

TEST_F(PingReply, TvsubBorrowsAndRefusesTimeRunningBack)
{
    // 100 - 900000 is negative, so a second is borrowed: 1000100 - 900000 = 100100 microseconds,
    // and 10 - 1 - 8 = 1 second.
    dosping::PingTime out1 = {10, 100}, in1 = {8, 900000};
    dosping::tvsub(&out1, &in1);
    EXPECT_EQ(out1.tv_sec, 1);
    EXPECT_EQ(out1.tv_usec, 100100);
    ping.verbose = 1;
    dosping::PingTime out2 = {5, 0}, in2 = {6, 1};
    dosping::tvsub(&out2, &in2);
    EXPECT_EQ(out2.tv_sec, 0);
    EXPECT_EQ(out2.tv_usec, 0);
    EXPECT_EQ(out.text, "tvsub: invalid time stamps!\ntvsub: out = 5:0\ntvsub: in  = 6:1\n");
    // Stamps a host made up: a negative or oversized part would overflow the subtraction.
    const dosping::PingTime forged[] = {{-2147483647 - 1, 0}, {0, -2147483328}, {1, 1000000}, {0, 0x7FFFFFFF}};
    for (const dosping::PingTime& in : forged) {
        // Made anew for each stamp, because tvsub writes its result over the first argument.
        dosping::PingTime now = {386, 999999};
        dosping::tvsub(&now, &in);
        EXPECT_EQ(now.tv_sec, 0) << in.tv_sec << ":" << in.tv_usec;
        EXPECT_EQ(now.tv_usec, 0) << in.tv_sec << ":" << in.tv_usec;
    }
}

}  // namespace
