// The host entry of a DNS answer: official name, CNAME aliases and A addresses, or the
// name of a PTR answer, all in one static area of 513 bytes.
#include "HostDb.h"

#include "DnsMessage.h"
#include "Etc.h"
#include "Resolver.h"
#include "Socket.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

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

constexpr int kNameText = 1025;   // a name as dn_expand writes it, escapes and all

// The names an answer may speak for: the one asked and the targets of its CNAME chain.
// A record of any other owner says nothing about the host asked for.
struct AskedNames {
    std::vector<std::string> names;
    bool has(const char* name) const
    {
        for (const std::string& n : names)
            if (strcasecmp(n.c_str(), name) == 0)
                return true;
        return false;
    }
};

// One resource record: its owner expanded into `owner`, the rest where it lies.
struct RecordAt {
    int type, rclass, dataLength;
    const uint8_t* data;
};

// Reads the record at *cp and moves past it; false when it does not lie whole inside
// the message.
bool readRecord(const uint8_t* answer, const uint8_t* end, const uint8_t** cp, char* owner, int size, RecordAt* r)
{
    int n = dn_expand(answer, end, *cp, owner, size);
    if (n < 0)
        return false;
    const uint8_t* p = *cp + n;
    if (end - p < 10)
        return false;   // the record's header is cut
    r->type = get16_be(p);
    r->rclass = get16_be(p + 2);
    r->dataLength = get16_be(p + 8);
    p += 10;
    if (r->dataLength > end - p)
        return false;   // its data runs past the message
    r->data = p;
    *cp = p + r->dataLength;
    return true;
}

// Follows the CNAME records from the name asked, in whatever order they come, for as
// many links as an entry has aliases.
void followAliases(const uint8_t* answer, const uint8_t* end, const uint8_t* records, int count, AskedNames* asked)
{
    char owner[kNameText], target[kNameText];
    for (bool grew = true; grew && asked->names.size() <= (size_t)kMaxAliases;) {
        grew = false;
        const uint8_t* cp = records;
        RecordAt r;
        for (int i = 0; i < count && cp < end && readRecord(answer, end, &cp, owner, sizeof owner, &r); ++i) {
            if (r.type != kTypeCname || !asked->has(owner))
                continue;
            if (dn_expand(answer, end, r.data, target, sizeof target) < 0 || asked->has(target))
                continue;
            asked->names.push_back(target);
            grew = true;
        }
    }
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
    AskedNames asked;

    if (questions) {
        char question[kNameText];
        int n = dn_expand(answer, end, cp, question, sizeof question);
        if (n < 0)
            return failed(NO_RECOVERY);
        asked.names.push_back(question);
        if (reverse) {
            size_t length = std::strlen(question);
            if (length >= (size_t)kAreaSize)
                return failed(NO_RECOVERY);
            std::memcpy(area, question, length + 1);
            host.h_name = area;
            used += (int)std::strlen(area) + 1;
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
    followAliases(answer, end, cp, answers, &asked);
    while (--answers >= 0 && cp < end && addresses < kMaxAddresses) {
        char* name = area + used;
        RecordAt record;
        if (!readRecord(answer, end, &cp, name, room(), &record))
            break;
        int type = record.type;
        int rclass = record.rclass;
        int dataLength = record.dataLength;
        const uint8_t* data = record.data;

        if (type == kTypeCname) {
            if (aliases < kMaxAliases) {
                gDns.aliases[aliases++] = name;
                used += (int)std::strlen(name) + 1;
            }
            continue;
        }
        if (!asked.has(name))
            continue;   // the official name and the addresses come from the host asked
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
