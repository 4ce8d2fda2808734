// Fuzz target over ping's reply parsing. The first byte sets verbose (bit 0), flood
// (bit 1), timing (bit 2) and whether the identifier is the packet's own (bit 3); the
// rest is the datagram as the raw socket gives it, IP header first.
#include "dos/ping/Ping.h"

#include <cstdint>
#include <cstring>

namespace {

struct NullSink : dosping::PingSink {
    size_t bytes = 0;
    void write(const char*, size_t n) override { bytes += n; }
};
NullSink gSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t bits = data[0];
    dosping::ping_reset();
    dosping::ping_out = dosping::ping_err = dosping::ping_console = &gSink;
    dosping::ping.options = dosping::F_NUMERIC | ((bits & 2) ? dosping::F_FLOOD : 0);
    dosping::ping.verbose = bits & 1;
    dosping::ping.timing = (bits & 4) != 0;
    dosping::ping.ntransmitted = 5;
    const uint8_t* packet = data + 1;
    int length = (int)(size - 1);
    if ((bits & 8) && length > 0) {
        size_t header = (size_t)(packet[0] & 0x0F) * 4;
        if (header + 6 <= (size_t)length)
            std::memcpy(&dosping::ping.ident, packet + header + 4, 2);
    }
    dosnet::sockaddr_in from;
    std::memset(&from, 0, sizeof from);
    from.sin_family = 2;
    from.sin_addr.s_addr = 0x0100007f;
    // Twice, so that duplicates and the same route are reached.
    dosping::ping_parse_reply(packet, length, &from);
    dosping::ping_parse_reply(packet, length, &from);
    return 0;
}
