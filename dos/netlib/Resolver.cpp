// The stub resolver: configuration, the exchange with the name servers, the search
// list and the aliases file.
#include "Resolver.h"

#include "DnsMessage.h"
#include "Etc.h"
#include "Kernel.h"
#include "Vsprintf.h"

#include "platform/dos/DosClock.h"
#include "platform/dos/Files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace dosnet {

// Sends DNS queries and turns their outcome into h_errno. A look-up runs downwards: res_search
// picks the names to try, res_querydomain joins name and domain, res_query builds the packet and
// judges the reply, and res_send walks the servers, handing each exchange to the UDP or the TCP
// routine. Configuration and query id sit in resolver, which res_init fills when first needed.
// Being static, this state, the socket and the alias buffer serve one look-up at a time.
int16_t h_errno = 0;
resolver_state resolver;

namespace {

// Serves UDP and TCP alike, -1 when there is none. Changing transport means closing it first, as
// an open one is used as it is.
int gSocket = -1;
bool gConnected = false;   // the UDP socket is connected to a server
bool gIdSeeded = false;

bool blank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* p)
{
    while (blank(*p))
        ++p;
    return p;
}

bool emptyRest(const char* p) { return *p == '\0' || *p == '\n' || *p == '\r'; }

// Copies the rest of a line (cut at its end) into the default domain.
void takeDomain(const char* p)
{
    std::snprintf(resolver.defdname, sizeof resolver.defdname, "%s", p);
    resolver.defdname[std::strcspn(resolver.defdname, "\r\n")] = '\0';
}

// An old answer's id must not match a new query: the first id is not predictable.
void seedId()
{
    if (gIdSeeded)
        return;
    gIdSeeded = true;
    uint16_t id = 0;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::read(fd, &id, sizeof id) != (ssize_t)sizeof id)
        id = (uint16_t)(getpid() ^ dos::clock_ms() ^ (uintptr_t)&id);
    if (fd >= 0)
        ::close(fd);
    resolver.id = id;
}

void closeSocket()
{
    if (gSocket >= 0)
        sock_close(gSocket);
    gSocket = -1;
    gConnected = false;
}

bool sameServer(const sockaddr_in& from, const sockaddr_in& server)
{
    return from.sin_addr.s_addr == server.sin_addr.s_addr && from.sin_port == server.sin_port;
}

// The wait for an answer in pass `pass`: the retransmission time doubled per pass,
// shared out between the servers from the second pass on, at least a second.
long waitSeconds(int pass)
{
    // With retrans 5 and three servers the passes wait 5, 3 and 6 seconds: 5, then 10 / 3, then 20
    // / 3. The division needs nscount above zero, which holds because the server loop in res_send
    // is the way here.
    long seconds = (long)resolver.retrans << pass;
    if (pass > 0)
        seconds /= resolver.nscount;
    return seconds > 0 ? seconds : 1;
}

enum class Wait { Readable, TimedOut, Failed };

// Waits until the socket has something to read, at most until the deadline (DOS
// milliseconds). A time-out sets tcperrno 60.
Wait readableBefore(uint64_t deadline)
{
    // The deadline is an absolute time, so repeated calls share one allowance and do not each
    // start a new wait.
    uint64_t now = dos::clock_ms();
    if (now >= deadline) {
        tcperrno = 60;
        return Wait::TimedOut;
    }
    uint64_t left = deadline - now;
    fd_set readable;
    fdset_zero(&readable);
    fdset_add(gSocket, &readable);
    timeval timeout = {(int32_t)(left / 1000), (int32_t)(left % 1000 * 1000)};
    int n = select(gSocket + 1, &readable, nullptr, nullptr, &timeout);
    if (n < 0)
        return Wait::Failed;
    if (n == 0) {
        tcperrno = 60;
        return Wait::TimedOut;
    }
    return Wait::Readable;
}

// Reads exactly n bytes of a TCP answer before the deadline; false on an error, the
// end of the stream or the time running out.
bool readAll(uint8_t* buffer, int n, uint64_t deadline)
{
    while (n > 0) {
        if (readableBefore(deadline) != Wait::Readable)
            return false;
        int got = recv(gSocket, buffer, n, 0);
        if (got <= 0) {
            if (got == 0)
                tcperrno = 53;   // closed before the answer was whole
            return false;
        }
        buffer += got;
        n -= got;
    }
    return true;
}

// Tells res_send what to do next: return, move to the next server, or repeat the same server over
// TCP or on a new connection.
enum class Exchange { Answer, NextServer, SameServerByTcp, SameServerAgain };

// One TCP exchange with the server, within the wait of its pass: a server that stalls
// or drips gets no more time than one that never answers over UDP. The answer's
// length in *answerLength.
Exchange tcpExchange(const uint8_t* query, int length, uint8_t* answer, int size, const sockaddr_in& server,
                     int pass, int* terrno, bool* connreset, int* answerLength)
{
    uint64_t deadline = dos::clock_ms() + (uint64_t)waitSeconds(pass) * 1000;
    // A connection kept by an earlier query is used again without connecting. res_send keeps one
    // for the first server alone, and the failures below close it.
    if (gSocket < 0) {
        gSocket = socket(AF_INET, SOCK_STREAM, 0);
        if (gSocket < 0) {
            *terrno = tcperrno;
            return Exchange::NextServer;
        }
        if (connect(gSocket, reinterpret_cast<const sockaddr*>(&server), 16) < 0) {
            *terrno = tcperrno;
            closeSocket();
            return Exchange::NextServer;
        }
    }
    uint8_t prefix[2];
    // DNS over TCP puts a two-byte length, high byte first, before each message: 300 goes out as
    // 1, 44.
    put16_be(prefix, (uint16_t)length);
    iovec pieces[2] = {{prefix, 2}, {const_cast<uint8_t*>(query), (uint16_t)length}};
    if (writev(gSocket, pieces, 2) != length + 2) {
        *terrno = tcperrno;
        closeSocket();
        return Exchange::NextServer;
    }
    uint8_t lengthBytes[2];
    if (!readAll(lengthBytes, 2, deadline)) {
        *terrno = tcperrno;
        closeSocket();
        // A reset, BSD code 54, earns one retry on a new connection. The flag lasts for the whole
        // res_send call, so a server that resets each time cannot hold the loop.
        if (!*connreset && *terrno == 54) {
            *connreset = true;
            return Exchange::SameServerAgain;
        }
        return Exchange::NextServer;
    }
    int full = get16_be(lengthBytes);
    int keep = full > size ? size : full;
    if (!readAll(answer, keep, deadline)) {
        *terrno = tcperrno;
        closeSocket();
        return Exchange::NextServer;
    }
    // With room for 512 bytes and an answer of 700, 512 are kept, the truncation bit is set and
    // the other 188 are read away.
    if (full > size) {
        if (size > 2)
            answer[2] |= DNS_TC;
        // The rest goes, so that the stream stays in step.
        int left = full - size;
        uint8_t junk[512];
        while (left > 0 && readableBefore(deadline) == Wait::Readable) {
            int got = recv(gSocket, junk, left > (int)sizeof junk ? (int)sizeof junk : left, 0);
            if (got <= 0)
                break;
            left -= got;
        }
    }
    // An empty answer or one to another question is that server's failure: waiting
    // for a better one would let the server keep us here.
    if (!dns_answer_matches(query, length, answer, keep)) {
        *terrno = 60;
        closeSocket();
        return Exchange::NextServer;
    }
    *answerLength = keep;
    return Exchange::Answer;
}

// One UDP exchange with server `ns` in pass `pass`.
Exchange udpExchange(const uint8_t* query, int length, uint8_t* answer, int size, int pass, int ns,
                     bool* reached, int* answerLength)
{
    const sockaddr_in& server = resolver.nsaddr_list[ns];
    if (gSocket < 0) {
        gSocket = socket(AF_INET, SOCK_DGRAM, 0);
        if (gSocket < 0)
            return Exchange::NextServer;
        gConnected = false;
    }
    // A connected socket can report a refused port at once, where an unconnected one would wait
    // for the time-out. Tries that may follow one to another server go by sendto, which names the
    // server each time.
    if (resolver.nscount == 1 || (pass == 0 && ns == 0)) {
        if (!gConnected) {
            if (connect(gSocket, reinterpret_cast<const sockaddr*>(&server), 16) < 0)
                return Exchange::NextServer;
            gConnected = true;
        }
        if (send(gSocket, query, length, 0) != length)
            return Exchange::NextServer;
    } else {
        if (gConnected) {
            // Connecting to an all-zero address dissolves the association; while it lasts, the
            // socket takes packets from that one server alone.
            sockaddr_in none;
            std::memset(&none, 0, sizeof none);
            connect(gSocket, reinterpret_cast<const sockaddr*>(&none), 16);
            gConnected = false;
        }
        if (sendto(gSocket, query, length, 0, reinterpret_cast<const sockaddr*>(&server), 16) != length)
            return Exchange::NextServer;
    }
    // Old and forged answers are waited past, but within the one wait: a stream of
    // them cannot keep the query open.
    uint64_t deadline = dos::clock_ms() + (uint64_t)waitSeconds(pass) * 1000;
    for (;;) {
        Wait w = readableBefore(deadline);
        if (w == Wait::Failed)
            return Exchange::NextServer;
        // A time-out counts as reached because the query left without an error; over UDP, res_send
        // then reports 60 and not 61.
        if (w == Wait::TimedOut) {
            *reached = true;
            return Exchange::NextServer;
        }
        sockaddr_in from;
        std::memset(&from, 0, sizeof from);
        int16_t fromLength = (int16_t)sizeof from;
        int got = recvfrom(gSocket, answer, size, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got <= 0)
            return Exchange::NextServer;
        *reached = true;
        // Only the server asked may answer, and only this question.
        if (!sameServer(from, server) || !dns_answer_matches(query, length, answer, got))
            continue;
        // The truncated answer is dropped and the UDP socket closed, so that tcpExchange opens a
        // stream. With RES_IGNTC the shortened answer is returned.
        if ((answer[2] & DNS_TC) && !(resolver.options & RES_IGNTC)) {
            closeSocket();
            return Exchange::SameServerByTcp;
        }
        *answerLength = got;
        return Exchange::Answer;
    }
}

}  // namespace

int res_init(void)
{
    seedId();
    sockaddr_in& first = resolver.nsaddr_list[0];
    std::memset(&first, 0, sizeof first);
    first.sin_len = 16;
    first.sin_family = AF_INET;
    first.sin_port = htons(53);
    resolver.nscount = 1;
    resolver.defdname[0] = '\0';
    for (char*& s : resolver.dnsrch)
        s = nullptr;

    bool fromEnvironment = false;
    // LOCALDOMAIN overrides the domain and search lines of the file, but not its nameserver lines.
    if (const char* local = std::getenv("LOCALDOMAIN")) {
        std::snprintf(resolver.defdname, sizeof resolver.defdname, "%s", local);
        fromEnvironment = true;
    }
    bool haveSearch = false;
    int servers = 0;
    if (std::FILE* f = dos::fopen(etc_path("\\resolv."), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "domain", 6) == 0) {
                if (fromEnvironment)
                    continue;
                const char* p = skipBlanks(line + 6);
                if (emptyRest(p))
                    continue;
                takeDomain(p);
                // The last domain or search line wins: a domain line after a search line brings
                // back the list derived below.
                haveSearch = false;
            } else if (std::strncmp(line, "search", 6) == 0) {
                if (fromEnvironment)
                    continue;
                const char* p = skipBlanks(line + 6);
                if (emptyRest(p))
                    continue;
                takeDomain(p);
                char* cp = resolver.defdname;
                char** pp = resolver.dnsrch;
                *pp++ = cp;
                // The list is split in place: "a.edu b.edu" gets a zero at the blank, and the two
                // entries point into defdname, which then reads as a.edu alone. Writing to
                // defdname later changes the entries too.
                for (bool gap = false; *cp && pp < resolver.dnsrch + kMaxSearch; ++cp) {
                    if (blank(*cp)) {
                        *cp = '\0';
                        gap = true;
                    } else if (gap) {
                        *pp++ = cp;
                        gap = false;
                    }
                }
                // When the list is full, the last entry is ended here and further names are cut
                // off.
                while (*cp && !blank(*cp))
                    ++cp;
                *cp = '\0';
                *pp = nullptr;
                haveSearch = true;
            } else if (std::strncmp(line, "nameserver", 10) == 0 && servers < kMaxNameServers) {
                const char* p = skipBlanks(line + 10);
                if (emptyRest(p))
                    continue;
                sockaddr_in& slot = resolver.nsaddr_list[servers];
                uint32_t address = inet_addr(p);
                if (address == INADDR_NONE) {
                    slot.sin_addr.s_addr = 0;
                    continue;
                }
                std::memset(&slot, 0, sizeof slot);
                slot.sin_len = 16;
                slot.sin_family = AF_INET;
                slot.sin_port = htons(53);
                slot.sin_addr.s_addr = address;
                ++servers;
            }
        }
        if (servers > 1)
            resolver.nscount = (uint16_t)servers;
        std::fclose(f);
    }
    // With no default domain the server count drops to zero: res_send then sends nothing and
    // fails.
    if (resolver.defdname[0] == '\0')
        resolver.nscount = 0;
    if (!haveSearch) {
        char** pp = resolver.dnsrch;
        *pp++ = resolver.defdname;
        int dots = 0;
        for (const char* cp = resolver.defdname; *cp; ++cp)
            dots += *cp == '.';
        char* cp = resolver.defdname;
        // Parent domains follow while they keep a dot: cs.uni.edu adds uni.edu but not edu. The
        // list stops at three entries, and the dot count makes sure strchr finds one.
        for (; dots >= 2 && pp < resolver.dnsrch + 3; --dots) {
            cp = std::strchr(cp, '.') + 1;
            *pp++ = cp;
        }
        *pp = nullptr;
    }
    resolver.options |= RES_INIT;
    return 0;
}

int res_mkquery(int opcode, const char* name, int query_class, int type, const uint8_t* data, int data_length,
                const uint8_t* ignored, uint8_t* buffer, int size)
{
    (void)ignored;
    if (!buffer || size < kDnsHeaderSize)
        return -1;
    ++resolver.id;
    return dns_build_query(resolver.id, (resolver.options & RES_RECURSE) != 0, (resolver.options & RES_PRIMARY) != 0,
                           opcode, name, query_class, type, data, data_length, buffer, size);
}

int res_send(const uint8_t* query, int length, uint8_t* answer, int size)
{
    if (!(resolver.options & RES_INIT))
        res_init();
    if (!query || length < kDnsHeaderSize || !answer || size <= 0) {
        tcperrno = 22;
        return -1;
    }
    bool byTcp = (resolver.options & RES_USEVC) || length > kUdpAnswerLimit;
    bool reached = false;
    bool connreset = false;
    int terrno = 60;
    int retries = resolver.retry;
    for (int pass = 0; pass < retries; ++pass) {
        for (int ns = 0; ns < resolver.nscount; ++ns) {
            int answerLength = 0;
            Exchange e;
            do {
                if (byTcp) {
                    // TCP does its own retransmission, so no further pass follows. If the switch
                    // comes in pass 1 of 0 to 3, retries becomes 2 and the servers left in this
                    // pass are still tried, over TCP.
                    retries = pass + 1;   // this pass becomes the last
                    e = tcpExchange(query, length, answer, size, resolver.nsaddr_list[ns], pass, &terrno,
                                    &connreset, &answerLength);
                } else {
                    e = udpExchange(query, length, answer, size, pass, ns, &reached, &answerLength);
                    if (e == Exchange::SameServerByTcp)
                        byTcp = true;
                }
            } while (e == Exchange::SameServerByTcp || e == Exchange::SameServerAgain);
            if (e != Exchange::Answer)
                continue;
            // A TCP socket is kept just when RES_USEVC asked for it and the first server answered.
            // One opened for a truncated answer would not suit the next query, which starts with
            // UDP.
            bool keep = (resolver.options & RES_STAYOPEN) &&
                        (!byTcp || ((resolver.options & RES_USEVC) && ns == 0));
            if (!keep)
                closeSocket();
            return answerLength;
        }
    }
    closeSocket();
    // Over UDP, 61 is left for the case that no try got a packet or ran to its time-out.
    if (byTcp)
        tcperrno = (int16_t)terrno;
    else
        tcperrno = reached ? 60 : 61;
    return -1;
}

int res_query(const char* name, int query_class, int type, uint8_t* answer, int size)
{
    if (!(resolver.options & RES_INIT))
        res_init();
    uint8_t buffer[kDnsPacketSize];
    int n = res_mkquery(0, name, query_class, type, nullptr, 0, nullptr, buffer, (int)sizeof buffer);
    if (n <= 0) {
        h_errno = NO_RECOVERY;
        return n;
    }
    n = res_send(buffer, n, answer, size);
    if (n < 0) {
        h_errno = TRY_AGAIN;
        return n;
    }
    if (n < kDnsHeaderSize) {
        h_errno = NO_RECOVERY;
        return -1;
    }
    // The low four bits of byte 3 hold the response code, bytes 6 and 7 the answer count. Code 0
    // with no answers means the name exists without a record of this type, hence NO_DATA.
    int rcode = answer[3] & 0x0F;
    if (rcode != 0 || get16_be(answer + 6) == 0) {
        switch (rcode) {
        case 3: h_errno = HOST_NOT_FOUND; break;
        case 2: h_errno = TRY_AGAIN; break;
        case 0: h_errno = NO_DATA; break;
        default: h_errno = NO_RECOVERY; break;
        }
        return -1;
    }
    return n;
}

int res_querydomain(const char* name, const char* domain, int query_class, int type, uint8_t* answer, int size)
{
    char combined[2 * 256 + 2];
    const char* asked = name;
    if (domain) {
        res_sprintf(combined, "%.*s.%.*s", 256, name, 256, domain);
        asked = combined;
    } else {
        size_t n = std::strlen(name);
        // A final dot marks a complete name and is taken off: "host.edu." is asked as "host.edu".
        // The bound keeps the copy and its zero within the array.
        if (n > 0 && name[n - 1] == '.' && n <= 513) {
            std::memcpy(combined, name, n - 1);
            combined[n - 1] = '\0';
            asked = combined;
        }
    }
    return res_query(asked, query_class, type, answer, size);
}

int res_search(const char* name, int query_class, int type, uint8_t* answer, int size)
{
    if (!(resolver.options & RES_INIT))
        res_init();
    // Set first for the exits that send no query, such as a null name.
    h_errno = HOST_NOT_FOUND;
    if (!name)
        return -1;
    int dots = 0;
    for (const char* p = name; *p; ++p)
        dots += *p == '.';
    size_t length = std::strlen(name);
    bool trailingDot = length > 0 && name[length - 1] == '.';
    if (dots == 0) {
        // An alias settles the matter: its target is asked as it stands, and the search list is
        // not tried even if that fails.
        if (const char* alias = host_alias(name))
            return res_query(alias, query_class, type, answer, size);
    }
    int noData = 0;
    if ((dots == 0 && (resolver.options & RES_DEFNAMES)) ||
        (dots != 0 && !trailingDot && (resolver.options & RES_DNSRCH))) {
        for (char** domain = resolver.dnsrch; *domain; ++domain) {
            int n = res_querydomain(name, *domain, query_class, type, answer, size);
            if (n > 0)
                return n;
            if (h_errno == NO_DATA)
                ++noData;
            // The next domain is tried just when this one lacked the name or the record; other
            // failures end the list. Without RES_DNSRCH the first domain is also the last.
            if ((h_errno != HOST_NOT_FOUND && h_errno != NO_DATA) || !(resolver.options & RES_DNSRCH))
                break;
        }
    }
    if (dots) {
        int n = res_querydomain(name, nullptr, query_class, type, answer, size);
        if (n > 0)
            return n;
    }
    // An earlier NO_DATA outranks the last code, since it shows that some form of the name exists.
    if (noData)
        h_errno = NO_DATA;
    return -1;
}

const char* host_alias(const char* name)
{
    // The result points here, so the next call that finds an alias overwrites it.
    static char target[256];
    const char* file = std::getenv("HOSTALIASES");
    if (!file || !name)
        return nullptr;
    std::FILE* f = dos::fopen(file, "r");
    if (!f)
        return nullptr;
    char line[512];
    const char* found = nullptr;
    while (!found && std::fgets(line, sizeof line, f)) {
        char* cp = line;
        while (*cp && !std::isspace((unsigned char)*cp))
            ++cp;
        if (!*cp)
            break;
        *cp = '\0';
        if (strcasecmp(line, name) != 0)
            continue;
        ++cp;
        while (*cp && std::isspace((unsigned char)*cp))
            ++cp;
        if (!*cp)
            break;
        size_t n = 0;
        // The target is the line's second word, cut to 255 characters; what follows it is ignored.
        while (cp[n] && !std::isspace((unsigned char)cp[n]) && n < sizeof target - 1) {
            target[n] = cp[n];
            ++n;
        }
        target[n] = '\0';
        found = target;
    }
    std::fclose(f);
    return found;
}

void resolver_close_socket(void) { closeSocket(); }

}  // namespace dosnet
