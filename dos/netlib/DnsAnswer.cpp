// The host entry of a DNS answer: official name, CNAME aliases and A addresses, or the
// name of a PTR answer, all in one static area of 513 bytes.
#include "HostDb.h"

#include "DnsMessage.h"
#include "Etc.h"
#include "Resolver.h"
#include "Socket.h"

#include <cstring>

namespace dosnet {

namespace {

constexpr int kAreaSize = 513;
constexpr int kMaxAddresses = 34;
constexpr int kTypeA = 1;
constexpr int kTypeCname = 5;
constexpr int kTypePtr = 12;
constexpr int kClassIn = 1;
constexpr int kClassAny = 255;

struct DnsEntry {
    hostent entry;
    char* aliases[kMaxAliases + 1];
    char* addresses[kMaxAddresses + 1];
    char area[kAreaSize];
};
DnsEntry gDns;

hostent* failed(int code)
{
    h_errno = (int16_t)code;
    return nullptr;
}

}  // namespace

hostent* dns_parse_answer(const uint8_t* answer, int length, int reverse)
{
    if (!answer || length < kDnsHeaderSize)
        return failed(NO_RECOVERY);
    const uint8_t* end = answer + length;
    int questions = get16_be(answer + 4);
    int answers = get16_be(answer + 6);
    hostent& host = gDns.entry;
    std::memset(&host, 0, sizeof host);
    char* area = gDns.area;
    int used = 0;   // bytes of the area taken
    auto room = [&]() { return used < kAreaSize ? kAreaSize - used : 0; };
    const uint8_t* cp = answer + kDnsHeaderSize;

    if (questions) {
        int n;
        if (reverse) {
            n = dn_expand(answer, end, cp, area, room());
            if (n < 0)
                return failed(NO_RECOVERY);
            host.h_name = area;
            used += (int)std::strlen(area) + 1;
        } else {
            n = dn_skipname(cp, end);
            if (n < 0)
                return failed(NO_RECOVERY);
        }
        cp += n + 4;
        while (--questions > 0 && cp < end) {
            n = dn_skipname(cp, end);
            if (n < 0)
                return failed(NO_RECOVERY);
            cp += n + 4;
        }
    } else if (reverse) {
        return failed((answer[2] & DNS_AA) ? HOST_NOT_FOUND : TRY_AGAIN);
    }

    int aliases = 0;
    int addresses = 0;
    int takenClass = kClassAny;
    host.h_aliases = gDns.aliases;
    host.h_addr_list = gDns.addresses;
    while (--answers >= 0 && cp < end && addresses < kMaxAddresses) {
        char* name = area + used;
        int n = dn_expand(answer, end, cp, name, room());
        if (n < 0)
            break;
        cp += n;
        if (end - cp < 10)
            break;   // the record's header is cut
        int type = get16_be(cp);
        int rclass = get16_be(cp + 2);
        int dataLength = get16_be(cp + 8);
        cp += 10;
        if (dataLength > end - cp)
            break;   // its data runs past the message
        const uint8_t* data = cp;
        cp += dataLength;

        if (type == kTypeCname) {
            if (aliases < kMaxAliases) {
                gDns.aliases[aliases++] = name;
                used += (int)std::strlen(name) + 1;
            }
            continue;
        }
        if (reverse && type == kTypePtr) {
            if (dn_expand(answer, end, data, name, room()) < 0)
                continue;
            host.h_name = name;
            gDns.aliases[aliases] = nullptr;
            return &host;
        }
        if (reverse || type != kTypeA)
            continue;
        // Only IPv4 addresses, all of one class.
        if (dataLength != 4)
            continue;
        if (addresses && rclass != takenClass)
            continue;
        if (!addresses) {
            host.h_length = (int16_t)dataLength;
            takenClass = rclass;
            host.h_addrtype = (int16_t)(rclass == kClassIn ? AF_INET : AF_UNSPEC);
            if (!reverse) {
                host.h_name = name;
                used += (int)std::strlen(name) + 1;
            }
        }
        used += 4 - used % 4;
        if (used + dataLength >= kAreaSize)
            break;
        std::memcpy(area + used, data, (size_t)dataLength);
        gDns.addresses[addresses++] = area + used;
        used += dataLength;
    }
    if (!addresses)
        return failed(TRY_AGAIN);
    gDns.aliases[aliases] = nullptr;
    gDns.addresses[addresses] = nullptr;
    return &host;
}

}  // namespace dosnet
