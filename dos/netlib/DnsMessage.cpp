// DNS message building, name compression and expansion, and the answer checks.
#include "DnsMessage.h"

#include <cctype>
#include <cstring>

namespace dosnet {

namespace {

// Converts names between dotted text and the length-prefixed labels of DNS messages, and builds
// queries and matches answers on top of that. dns_build_query writes its name through dn_comp,
// which asks dname_find and sameName for an earlier copy to point at; dns_answer_matches reads
// both questions back through dn_expand. A length byte with its top two bits set, this mask,
// starts a two-byte pointer. The functions share no state: the compression table belongs to the
// caller.
constexpr uint8_t kPointer = 0xC0;

// The next character of a dotted name's label: an escaped one is taken as it is.
// False at the label's end (an unescaped "." or the name's end).
bool labelChar(const char*& p, char* c)
{
    if (*p == '\0' || *p == '.')
        return false;
    if (*p == '\\') {
        if (p[1] == '\0') {
            ++p;
            return false;
        }
        *c = p[1];
        p += 2;
        return true;
    }
    *c = *p++;
    return true;
}

// The dotted name at p equals the compressed one at cp of the message. Pointers only
// lead backwards, as dn_comp writes them, so the walk ends.
bool sameName(const char* p, const uint8_t* message, const uint8_t* cp)
{
    for (;;) {
        uint8_t n = *cp;
        if ((n & kPointer) == kPointer) {
            // The low 14 bits are an offset from the message start: C0 0C leads to byte 12. A
            // target at or after the pointer is refused, so a pointer to itself cannot hold the
            // walk.
            const uint8_t* to = message + (((n & 0x3F) << 8) | cp[1]);
            if (to >= cp)
                return false;
            cp = to;
            continue;
        }
        if (n & kPointer)
            return false;
        // The root byte ends the message's name, so the dotted one must be used up too, apart from
        // one trailing ".".
        if (n == 0)
            return *p == '\0' || (p[0] == '.' && p[1] == '\0');
        ++cp;
        for (int i = 0; i < n; ++i) {
            char c;
            if (!labelChar(p, &c) || (uint8_t)c != cp[i])
                return false;
        }
        cp += n;
        if (*p == '.')
            ++p;
        else if (*p != '\0')
            return false;
    }
}

void lower(char* s)
{
    for (; *s; ++s)
        *s = (char)std::tolower((unsigned char)*s);
}

}  // namespace

uint16_t get16_be(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }

uint32_t get32_be(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

void put16_be(uint8_t* p, uint16_t value)
{
    p[0] = (uint8_t)(value >> 8);
    p[1] = (uint8_t)value;
}

void put32_be(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)(value >> 24);
    p[1] = (uint8_t)(value >> 16);
    p[2] = (uint8_t)(value >> 8);
    p[3] = (uint8_t)value;
}

int dname_find(const char* name, const uint8_t* message, const uint8_t** table, const uint8_t** table_end)
{
    if (!name || !message || !table)
        return -1;
    for (const uint8_t** t = table + 1; t < table_end && *t; ++t)
        if (sameName(name, message, *t))
            return (int)(*t - message);
    return -1;
}

// Writes one label per round and, before each, looks for the whole remaining suffix among earlier
// names; a hit ends the name with a pointer. Without a table, "ftp.example" takes 1 + 3 + 1 + 7 +
// 1 = 13 bytes.
int dn_comp(const char* name, uint8_t* out, int size, const uint8_t** table, const uint8_t** table_end)
{
    if (!name || !out || size <= 0)
        return -1;
    const uint8_t* message = table ? table[0] : nullptr;
    const uint8_t** unused = nullptr;  // the first unused table entry
    const uint8_t** first = nullptr;   // where this name's entries begin
    if (message) {
        for (unused = table + 1; unused < table_end && *unused; ++unused) {
        }
        first = unused;
    }
    // Cutting the table back to where this name began keeps later calls from pointing into a
    // half-written name.
    auto fail = [&]() {
        if (first && first < table_end)
            *first = nullptr;
        return -1;
    };
    uint8_t* cp = out;
    uint8_t* end = out + size;
    const char* p = name;
    while (*p) {
        if (message) {
            // The search stops at first, because this name's own suffixes have no end written yet
            // and cannot be compared.
            int at = dname_find(p, message, table, first ? first : table_end);
            if (at >= 0 && at < 0x4000) {
                if (end - cp < 2)
                    return fail();
                *cp++ = (uint8_t)(kPointer | (at >> 8));
                *cp++ = (uint8_t)at;
                return (int)(cp - out);
            }
            // One slot stays free for the null: a table of 10 holds the message start, up to 8
            // suffixes and the terminator.
            if (table_end && unused < table_end - 1) {
                *unused++ = cp;
                *unused = nullptr;
            }
        }
        // The length is filled in after the label is copied. By then at least one character has
        // passed the check against end, which also shows that this byte fits.
        uint8_t* lengthByte = cp++;
        char c;
        int n = 0;
        while (labelChar(p, &c)) {
            if (cp >= end)
                return fail();
            *cp++ = (uint8_t)c;
            ++n;
        }
        if (*p == '.')
            ++p;
        if (n == 0 && *p == '\0') {
            cp = lengthByte;   // the trailing "." or the root
            break;
        }
        // An empty label inside a name, as in "a..b", would read as the root and end it early.
        if (n == 0 || n > kMaxLabel)
            return fail();
        *lengthByte = (uint8_t)n;
    }
    if (cp >= end)
        return fail();
    *cp++ = 0;
    return (int)(cp - out);
}

int dn_expand(const uint8_t* message, const uint8_t* end, const uint8_t* name, char* out, int size)
{
    if (!message || !end || !name || !out || size <= 0 || name < message || name >= end)
        return -1;
    char* dn = out;
    char* outEnd = out + size;
    const uint8_t* cp = name;
    int length = -1;
    // Bytes walked so far. A walk longer than the message must have come over the same bytes
    // twice, so this count ends pointer loops.
    long followed = 0;
    long limit = end - message;
    for (;;) {
        if (cp >= end)
            return -1;
        uint8_t n = *cp++;
        if (n == 0)
            break;
        switch (n & kPointer) {
        case 0:
            if (dn != out) {
                if (dn >= outEnd)
                    return -1;
                *dn++ = '.';
            }
            // The n characters need one more place for the closing null, hence >= and not >.
            if (n >= outEnd - dn)
                return -1;
            if (n > end - cp)
                return -1;   // the label runs past the message
            followed += n + 1;
            for (int i = 0; i < n; ++i) {
                char c = (char)*cp++;
                if (c == '.') {
                    // Still to come are the "\", the dot, the label's remaining n - i - 1
                    // characters and the null.
                    if (outEnd - dn < 3 + (n - i - 1))
                        return -1;
                    *dn++ = '\\';
                }
                *dn++ = c;
            }
            break;
        case kPointer: {
            if (cp >= end)
                return -1;
            // The name's length where it stands ends with its first pointer; later jumps do not
            // change it. A label of 3 followed by a pointer gives 4 + 2 = 6.
            if (length < 0)
                length = (int)(cp - name + 1);
            long at = ((n & 0x3F) << 8) | *cp;
            if (at >= limit)
                return -1;   // outside the message
            cp = message + at;
            followed += 2;
            if (followed >= limit)
                return -1;   // a loop
            break;
        }
        default:
            return -1;
        }
        if (followed > limit)
            return -1;
    }
    if (dn >= outEnd)
        return -1;
    *dn = '\0';
    if (length < 0)
        length = (int)(cp - name);
    return length;
}

int dn_skipname(const uint8_t* name, const uint8_t* end)
{
    if (!name || !end)
        return -1;
    const uint8_t* cp = name;
    while (cp < end) {
        uint8_t n = *cp++;
        if (n == 0)
            return (int)(cp - name);
        switch (n & kPointer) {
        case 0:
            cp += n;
            continue;
        case kPointer:
            // A pointer is the last part of a name, so it is counted and not followed.
            ++cp;
            return cp <= end ? (int)(cp - name) : -1;
        default:
            return -1;
        }
    }
    return -1;
}

// Opcode 0 writes one question, opcode 1 an answer record with the root name and the given data;
// another opcode leaves the bare 12-byte header.
int dns_build_query(uint16_t id, bool recurse, bool primary, int opcode, const char* name, int query_class,
                    int type, const uint8_t* data, int data_length, uint8_t* buffer, int size)
{
    if (!buffer || size < kDnsHeaderSize)
        return -1;
    std::memset(buffer, 0, kDnsHeaderSize);
    put16_be(buffer, id);
    buffer[2] = (uint8_t)(((opcode & 0xF) << 3) | (recurse ? DNS_RD : 0));
    buffer[3] = primary ? DNS_PRIMARY : 0;
    const uint8_t* table[10] = {buffer, nullptr};
    uint8_t* cp = buffer + kDnsHeaderSize;
    int room = size - kDnsHeaderSize;
    switch (opcode) {
    case 0: {
        // Sets aside the type and class that follow the name, so dn_comp cannot use their 4 bytes.
        room -= 4;
        if (room < 0)
            return -1;
        int n = dn_comp(name, cp, room, table, table + 10);
        if (n < 0)
            return -1;
        cp += n;
        put16_be(cp, (uint16_t)type);
        put16_be(cp + 2, (uint16_t)query_class);
        cp += 4;
        put16_be(buffer + 4, 1);
        break;
    }
    case 1:
        // 11 is the root byte plus 10 bytes of type, class, TTL and data length; 4 bytes of data
        // then need 15.
        if (data_length < 0 || room < 11 + data_length || (data_length && !data))
            return -1;
        *cp++ = 0;   // the root name
        put16_be(cp, (uint16_t)type);
        put16_be(cp + 2, (uint16_t)query_class);
        put32_be(cp + 4, 0);
        put16_be(cp + 8, (uint16_t)data_length);
        cp += 10;
        if (data_length)
            std::memcpy(cp, data, (size_t)data_length);
        cp += data_length;
        put16_be(buffer + 6, 1);
        break;
    default:
        break;
    }
    return (int)(cp - buffer);
}

bool dns_answer_matches(const uint8_t* query, int query_length, const uint8_t* answer, int answer_length)
{
    if (!query || !answer || query_length < kDnsHeaderSize || answer_length < kDnsHeaderSize)
        return false;
    if (get16_be(query) != get16_be(answer) || !(answer[2] & DNS_QR))
        return false;
    int questions = get16_be(query + 4);
    if (get16_be(answer + 4) != questions)
        return false;
    const uint8_t* qEnd = query + query_length;
    const uint8_t* aEnd = answer + answer_length;
    const uint8_t* q = query + kDnsHeaderSize;
    const uint8_t* a = answer + kDnsHeaderSize;
    for (int i = 0; i < questions; ++i) {
        char qName[1025], aName[1025];
        // Expanding both sides lets names match even when the answer compresses its copy
        // differently.
        int qn = dn_expand(query, qEnd, q, qName, (int)sizeof qName);
        int an = dn_expand(answer, aEnd, a, aName, (int)sizeof aName);
        if (qn < 0 || an < 0)
            return false;
        q += qn;
        a += an;
        if (qEnd - q < 4 || aEnd - a < 4 || std::memcmp(q, a, 4) != 0)
            return false;
        lower(qName);
        lower(aName);
        if (std::strcmp(qName, aName) != 0)
            return false;
        q += 4;
        a += 4;
    }
    return true;
}

}  // namespace dosnet
