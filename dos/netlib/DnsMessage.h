// DNS messages as RFC 1035 lays them out: the big-endian accessors, name compression
// and expansion, query building and the checks an answer must pass. No I/O here.
#pragma once
#include <cstdint>

namespace dosnet {

constexpr int kDnsHeaderSize = 12;
constexpr int kMaxLabel = 63;

// Header flag bytes 2 and 3.
constexpr uint8_t DNS_QR = 0x80;
constexpr uint8_t DNS_AA = 0x04;
constexpr uint8_t DNS_TC = 0x02;
constexpr uint8_t DNS_RD = 0x01;
constexpr uint8_t DNS_PRIMARY = 0x40;

uint16_t get16_be(const uint8_t* p);
uint32_t get32_be(const uint8_t* p);
void put16_be(uint8_t* p, uint16_t value);
void put32_be(uint8_t* p, uint32_t value);

// Compresses a dotted name ("\" escapes the next character) into out (size bytes).
// table: the message start, then the names placed so far, null-terminated; table_end
// is one past its last entry. Null table: no compression. The length, or -1.
int dn_comp(const char* name, uint8_t* out, int size, const uint8_t** table, const uint8_t** table_end);
// Expands the name at `name` of the message [message, end) into out (size bytes,
// dots between labels, "\." for a dot inside one). The bytes the name takes where it
// stands, or -1.
int dn_expand(const uint8_t* message, const uint8_t* end, const uint8_t* name, char* out, int size);
// The bytes the name takes, or -1 for a bad label type or a name that runs past end.
int dn_skipname(const uint8_t* name, const uint8_t* end);
// The offset of a name equal to the dotted one among the table's names, or -1.
int dname_find(const char* name, const uint8_t* message, const uint8_t** table, const uint8_t** table_end);

// Builds a query with the given id and header bits (RD, primary). The length, or -1
// when it does not fit or the buffer is missing.
int dns_build_query(uint16_t id, bool recurse, bool primary, int opcode, const char* name, int query_class,
                    int type, const uint8_t* data, int data_length, uint8_t* buffer, int size);

// An answer belongs to the query when it carries its id, has QR set and repeats its
// question (names compared regardless of case).
bool dns_answer_matches(const uint8_t* query, int query_length, const uint8_t* answer, int answer_length);

}  // namespace dosnet
