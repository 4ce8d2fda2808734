// Fuzz target over the DNS answer path. The first byte picks the road: bit 0 a reverse
// look-up; bit 1 the bytes also arrive as the name server's UDP answer to a query of
// res_send over the fake kernel (its id and question put in place with bit 2), bit 3
// as a TCP answer after a truncated one. The rest is the message.
#include "dos/netlib/DnsMessage.h"
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Kernel.h"
#include "dos/netlib/Resolver.h"
#include "dos/netlib/Socket.h"
#include "tests/support/FakeKernel.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

void exchange(const std::vector<uint8_t>& message, bool adopt, bool overTcp)
{
    static uint8_t query[512];
    static int queryLength = 0;
    if (!queryLength) {
        dosnet::resolver.options |= dosnet::RES_INIT;
        queryLength = dosnet::dns_build_query(0x2b2b, true, false, 0, "www.tarnwell.test", 1, 1, nullptr, 0, query,
                                              sizeof query);
    }
    dosnet::resolver.nscount = 1;
    dosnet::resolver.retry = 1;
    dosnet::resolver.retrans = 1;
    dosnet::sockaddr_in& server = dosnet::resolver.nsaddr_list[0];
    std::memset(&server, 0, sizeof server);
    server.sin_len = 16;
    server.sin_family = 2;
    server.sin_port = dosnet::htons(53);
    server.sin_addr.s_addr = dosnet::inet_addr("127.0.0.2");
    std::string answer(message.begin(), message.end());
    if (adopt && answer.size() >= (size_t)queryLength) {
        std::memcpy(&answer[0], query, 2);
        std::memcpy(&answer[12], query + 12, (size_t)queryLength - 12);
        answer[4] = 0;
        answer[5] = 1;
    }
    dosnet::tcp_unbind_driver();
    veldar::FakeKernel fake;
    fake.on_send = [&](uint16_t s, const std::string&) {
        if ((fake.calls.back().op & ~veldar::kCallFlags) == veldar::OpWritev) {
            std::string framed;
            framed.push_back((char)(answer.size() >> 8));
            framed.push_back((char)answer.size());
            fake.inject(s, framed + answer);
            fake.inject(s, "");
            return;
        }
        std::string udp = answer;
        if (overTcp && udp.size() > 2)
            udp[2] = (char)(udp[2] | dosnet::DNS_TC);
        fake.inject(s, udp, reinterpret_cast<const uint8_t*>(&server));
    };
    uint8_t buffer[1024];
    int n = dosnet::res_send(query, queryLength, buffer, sizeof buffer);
    if (n > 0)
        dosnet::dns_parse_answer(buffer, n, 0);
    dosnet::resolver_close_socket();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t road = data[0];
    std::vector<uint8_t> message(data + 1, data + size);
    const uint8_t* m = message.data();
    const uint8_t* end = m + message.size();
    char name[1025];
    for (size_t at = 0; at < message.size() && at < 64; ++at) {
        dosnet::dn_expand(m, end, m + at, name, (int)sizeof name);
        dosnet::dn_expand(m, end, m + at, name, 20);
        dosnet::dn_skipname(m + at, end);
    }
    dosnet::dns_parse_answer(m, (int)message.size(), road & 1);
    // The answer checks against a query for the message's own first question.
    if (message.size() > 12 && dosnet::dn_expand(m, end, m + 12, name, (int)sizeof name) >= 0) {
        uint8_t query[600];
        int n = dosnet::dns_build_query(dosnet::get16_be(m), true, false, 0, name, 1, 1, nullptr, 0, query, sizeof query);
        if (n > 0)
            dosnet::dns_answer_matches(query, n, m, (int)message.size());
    }
    if (road & 2)
        exchange(message, (road & 4) != 0, (road & 8) != 0);
    return 0;
}
