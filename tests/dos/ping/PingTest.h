// What the ping tests share: recording sinks in place of the program's outputs, a
// fresh state per test, and packets built the way a host sends them.
#pragma once
#include "dos/ping/Ping.h"

#include "platform/dos/DosClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct RecordingSink : dosping::PingSink {
    std::string text;
    void write(const char* t, size_t n) override { text.append(t, n); }
};

struct PingExit {
    int status;
};

class PingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dosping::ping_reset();
        dosping::ping_out = &out;
        dosping::ping_err = &err;
        dosping::ping_console = &console;
        dosping::ping_exit_seam = [](int status) { throw PingExit{status}; };
        dos::clock_set_mode(dos::ClockMode::Virtual);
        dos::clock_advance(100000);   // a clock well past 0, for the stamps
    }
    void TearDown() override
    {
        dosping::ping_exit_seam = nullptr;
        dos::clock_set_mode(dos::ClockMode::Real);
    }

    RecordingSink out, err, console;
};

typedef std::vector<uint8_t> Bytes;

inline void put16(Bytes& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }   // machine order
inline void put32(Bytes& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }
inline void putNet16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = (uint8_t)(v >> 8);
    b[at + 1] = (uint8_t)v;
}
inline void putAddress(Bytes& b, size_t at, const char* dotted)
{
    unsigned a, c, d, e;
    std::sscanf(dotted, "%u.%u.%u.%u", &a, &c, &d, &e);
    b[at] = (uint8_t)a;
    b[at + 1] = (uint8_t)c;
    b[at + 2] = (uint8_t)d;
    b[at + 3] = (uint8_t)e;
}

// An IP header (TTL 64, protocol 1, from 10.0.0.9 to 10.0.0.1) with its options padded
// to whole words, then the ICMP message.
inline Bytes ipPacket(const Bytes& options, const Bytes& icmp, uint8_t protocol = 1)
{
    Bytes opts = options;
    while (opts.size() % 4)
        opts.push_back(0);
    Bytes p(20, 0);
    p[0] = (uint8_t)(0x40 | ((20 + opts.size()) / 4));
    putNet16(p, 2, (uint16_t)(20 + opts.size() + icmp.size()));
    p[8] = 64;
    p[9] = protocol;
    putAddress(p, 12, "10.0.0.9");
    putAddress(p, 16, "10.0.0.1");
    p.insert(p.end(), opts.begin(), opts.end());
    p.insert(p.end(), icmp.begin(), icmp.end());
    return p;
}

// An echo reply to request `seq` sent `ago` ms before now, with the default fill.
inline Bytes echoReply(uint16_t id, uint16_t seq, uint32_t ago, size_t dataLength = 56)
{
    Bytes icmp(8 + dataLength, 0);
    put16(icmp, 4, id);
    put16(icmp, 6, seq);
    uint64_t sent = dos::clock_ms() - ago;
    if (dataLength >= 8) {
        put32(icmp, 8, (int32_t)(sent / 1000));
        put32(icmp, 12, (int32_t)(sent % 1000 * 1000));
    }
    for (size_t k = 0; 16 + k < icmp.size(); ++k)
        icmp[16 + k] = (uint8_t)k;
    return icmp;
}

inline dosnet::sockaddr_in source(const char* dotted = "10.0.0.9")
{
    dosnet::sockaddr_in from;
    std::memset(&from, 0, sizeof from);
    from.sin_len = 16;
    from.sin_family = 2;
    from.sin_addr.s_addr = dosnet::inet_addr(dotted);
    return from;
}
