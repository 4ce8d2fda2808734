// DNS messages for the resolver's tests: answers built record by record, and the
// questions of queries read back.
#pragma once
#include "dos/netlib/DnsMessage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dnstest {

typedef std::vector<uint8_t> Bytes;

// The null pointers turn compression off, so the name is written out in full. A name that cannot
// be encoded gives no bytes at all.
inline Bytes name(const std::string& dotted)
{
    uint8_t out[300];
    int n = dosnet::dn_comp(dotted.c_str(), out, sizeof out, nullptr, nullptr);
    return n > 0 ? Bytes(out, out + n) : Bytes();
}

// High byte first, as DNS wants it: 0x1234 is stored as 0x12, 0x34.
inline void put16(Bytes& b, uint16_t v)
{
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

inline Bytes address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return Bytes{a, b, c, d}; }

struct Record {
    std::string owner;
    uint16_t type;
    Bytes data;
    // Class 1 is IN, the Internet. It stands last so that a record can be written with just owner,
    // type and data.
    uint16_t rclass = 1;
};

// An answer to the query named: QR and RD set, the question, then the records.
inline Bytes answer(uint16_t id, const std::string& question, uint16_t qtype, const std::vector<Record>& records,
                    uint8_t rcode = 0, uint8_t extraFlags = 0)
{
    Bytes m;
    put16(m, id);
    m.push_back((uint8_t)(dosnet::DNS_QR | dosnet::DNS_RD | extraFlags));
    // 0x80 is the flag for recursion available; the response code sits in the low four bits of the
    // same byte.
    m.push_back((uint8_t)(0x80 | rcode));
    // An empty question leaves the count at 0 and the section out, which lets tests build an
    // answer without one.
    put16(m, question.empty() ? 0 : 1);
    put16(m, (uint16_t)records.size());
    put16(m, 0);
    put16(m, 0);
    if (!question.empty()) {
        Bytes q = name(question);
        m.insert(m.end(), q.begin(), q.end());
        put16(m, qtype);
        put16(m, 1);
    }
    for (const Record& r : records) {
        Bytes o = name(r.owner);
        m.insert(m.end(), o.begin(), o.end());
        put16(m, r.type);
        put16(m, r.rclass);
        // The time to live is 32 bits, sent as two halves: 0 and 3600 make one hour.
        put16(m, 0);
        put16(m, 3600);
        put16(m, (uint16_t)r.data.size());
        m.insert(m.end(), r.data.begin(), r.data.end());
    }
    return m;
}

// The question name of a query, or "" when there is none.
inline std::string questionOf(const std::string& query)
{
    const uint8_t* m = reinterpret_cast<const uint8_t*>(query.data());
    // The header takes 12 bytes, so 13 is the least that can hold the start of a name.
    if (query.size() < 13)
        return "";
    char out[1025];
    if (dosnet::dn_expand(m, m + query.size(), m + 12, out, sizeof out) < 0)
        return "";
    return out;
}

inline uint16_t idOf(const std::string& query)
{
    // A query too short for an id gives 0, which looks the same as a real id of 0.
    return query.size() < 2 ? 0 : (uint16_t)(((uint8_t)query[0] << 8) | (uint8_t)query[1]);
}

inline uint16_t typeOf(const std::string& query)
{
    const uint8_t* m = reinterpret_cast<const uint8_t*>(query.data());
    int n = query.size() > 12 ? dosnet::dn_skipname(m + 12, m + query.size()) : -1;
    // The type follows the name and takes two bytes. For the root name n is 1, so the type is at
    // 13 and 14 and the query needs at least 15 bytes.
    if (n < 0 || 12 + (size_t)n + 2 > query.size())
        return 0;
    return (uint16_t)((m[12 + n] << 8) | m[12 + n + 1]);
}

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace dnstest
