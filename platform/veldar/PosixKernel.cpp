// The POSIX backend of the VELDAR stand-in: socket operations on the DOS handles
// (socket$ placeholders with the socket dup'ed onto them), never blocking: a call that
// would block is pending until poll says its descriptor is ready.
#include "Kernel.h"
#include "Translate.h"

#include "platform/dos/Console.h"
#include "platform/dos/DosClock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/icmp.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace veldar {

namespace {

constexpr uint16_t kMaxTransfer = 32767;   // the result word must stay positive

template <class B> B* blockAt(uintptr_t param) { return reinterpret_cast<B*>(param); }

uint8_t* bytesAt(uintptr_t lin) { return reinterpret_cast<uint8_t*>(lin); }

// A finished outcome: pending stays false, so Kernel::call hands status and result straight to the
// caller.
Outcome done(uint16_t status, uint16_t result = 0)
{
    Outcome o;
    o.status = status;
    o.result = result;
    return o;
}

// Reads errno, so it has to come right after the call that failed, before anything else can change
// it.
Outcome failed() { return done((uint16_t)errno_to_bsd(errno)); }

// A pending outcome on one descriptor. Its ready_status stays 0, which makes Kernel::call run the
// operation again once the wait is over and the caller re-issues it. With soError the wait itself
// finds the final status, as a connect needs.
Outcome waitFor(int fd, short events, bool soError = false)
{
    Outcome o;
    o.pending = true;
    o.wait.fds.push_back(fd);
    o.wait.events.push_back(events);
    o.wait.so_error = soError;
    return o;
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Translates the low three flag bits one by one; other bits are dropped. Callers add MSG_DONTWAIT
// themselves, so the caller's flags cannot choose blocking.
int linuxFlags(uint16_t flags)
{
    int f = 0;
    if (flags & 1)
        f |= MSG_OOB;
    if (flags & 2)
        f |= MSG_PEEK;
    if (flags & 4)
        f |= MSG_DONTROUTE;
    return f;
}

// Lengths arrive as unsigned 16-bit words, so 40000 can be asked for; as a signed result it would
// read as -25536. It is cut to 32767 here.
uint16_t capped(uint16_t length) { return length > kMaxTransfer ? kMaxTransfer : length; }

// Writes a peer or local address back into the caller's address and 16-bit length.
void giveAddress(uintptr_t address, uintptr_t lengthLin, const struct sockaddr_in& sin, socklen_t len)
{
    // A caller that passes no address or no length wants none back, which is not an error.
    if (!address || !lengthLin)
        return;
    int16_t* room = reinterpret_cast<int16_t*>(lengthLin);
    if (*room <= 0)
        return;
    sockaddr_to_dos(&sin, len, bytesAt(address), (size_t)*room);
    // The length is only lowered: room beyond kSockAddrSize becomes kSockAddrSize, while a smaller
    // room keeps its value, having limited what sockaddr_to_dos may write.
    if (*room > (int16_t)kSockAddrSize)
        *room = (int16_t)kSockAddrSize;
}

// Moves a fresh socket onto the caller's device handle.
Outcome adopt(int fd, uint16_t handle)
{
    // This function owns fd and closes it on each path, so callers must not use it afterwards. The
    // handle limit is the one that keeps a handle nameable in a select set.
    if (handle >= kMaxHandles) {
        ::close(fd);
        return done(24);
    }
    // dup3 replaces the placeholder behind the handle in one step, so the program keeps the number
    // it already holds. If it fails, the handle still refers to what it did before.
    if (dup3(fd, handle, O_CLOEXEC) < 0) {
        // Saved first, because close may overwrite errno.
        int e = errno;
        ::close(fd);
        return done((uint16_t)errno_to_bsd(e));
    }
    ::close(fd);
    return done(0, handle);
}

// ICMP. The kernel's raw socket needs CAP_NET_RAW; without it Linux offers datagram
// ICMP sockets (to the groups in net.ipv4.ping_group_range), which give only the ICMP
// message and put their own identifier into echo requests.
constexpr int kIcmpEchoReply = 0;
constexpr int kIcmpEchoRequest = 8;

// A raw socket gets every ICMP message, on loopback the program's own requests too,
// which the DOS kernel never delivered: only echo replies and errors pass.
void filterIcmp(int fd)
{
    struct icmp_filter filter;
    // A set bit blocks that message type, so the types to let through are listed and the mask
    // inverted. Type 8, the echo request, is not listed: its bit stays set and it is dropped.
    filter.data = ~((1u << kIcmpEchoReply) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 11) | (1u << 12));
    setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

bool isIcmpDatagram(int fd)
{
    int type = 0, protocol = 0;
    socklen_t len = sizeof type;
    // A handle that cannot be queried counts as no ICMP datagram socket; the ordinary send or
    // receive then reports its error.
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_DGRAM)
        return false;
    len = sizeof protocol;
    return getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &len) == 0 && protocol == IPPROTO_ICMP;
}

// The one's complement sum over big-endian 16-bit words; an odd last byte counts as the high half
// of a word. The checksum field inside the bytes must be zero beforehand. For 45 00 00 1C the sum
// is 451C and the result BAE3.
uint16_t internetChecksum(const uint8_t* bytes, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += (uint32_t)((bytes[i] << 8) | bytes[i + 1]);
    if (n & 1)
        sum += (uint32_t)(bytes[n - 1] << 8);
    // Two folds are needed because the first can carry again: 2FFFF gives 10001, then the low word
    // 0002, whose complement is FFFD.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return (uint16_t)~sum;
}

// The identifier each datagram ICMP socket last sent, to be put back into replies.
std::map<int, uint16_t> gIcmpIdent;

// Kernel::call checks that a parameter block is there and then calls perform, which answers at
// once or returns a pending outcome naming descriptors or a deadline. wait later polls these and
// completes the record; after the caller's fetch, the re-issued call comes back to perform with
// again set. Connect is the exception: its stored status is returned without a second perform, and
// a send is not issued again at all.
class PosixKernel : public Kernel {
protected:
    Outcome perform(uint16_t op, uintptr_t param, bool again) override;
    void wait(std::list<Pending>& pending, int max_ms) override;

private:
    Outcome doSocket(const SocketBlock* b);
    Outcome doIcmpSocket(uint16_t handle);
    Outcome doIcmpReceive(const RecvFromBlock* b);
    Outcome doConnect(const AddressBlock* b);
    Outcome doAccept(const AcceptBlock* b);
    Outcome doSetSockOpt(const SetSockOptBlock* b);
    Outcome doGetSockOpt(const GetSockOptBlock* b);
    Outcome doSelect(const SelectBlock* b, bool again);
    Outcome doVector(const VectorBlock* b, bool write);
};

Outcome PosixKernel::doSocket(const SocketBlock* b)
{
    if (b->domain != 2)
        return done(47);
    // Indexed by the caller's type number, 1 to 5; entry 0 only fills the place. The range test
    // below must come before the lookup.
    static const int types[] = {0, SOCK_STREAM, SOCK_DGRAM, SOCK_RAW, SOCK_RDM, SOCK_SEQPACKET};
    if (b->type < 1 || b->type > 5)
        return done(44);
    if (b->type == 3 && b->protocol == IPPROTO_ICMP)
        return doIcmpSocket(b->handle);
    int fd = ::socket(AF_INET, types[b->type] | SOCK_CLOEXEC, b->protocol);
    if (fd < 0)
        return failed();
    return adopt(fd, b->handle);
}

Outcome PosixKernel::doIcmpSocket(uint16_t handle)
{
    int fd = -1;
    // Starts as EPERM so that, when the environment variable skips the raw attempt, the code below
    // still takes the datagram road.
    int error = EPERM;
    const char* noRaw = std::getenv("TARNWELL_VELDAR_NO_RAW");   // tests of the datagram road
    if (!noRaw || !*noRaw) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        error = errno;
    }
    if (fd >= 0) {
        filterIcmp(fd);
        return adopt(fd, handle);
    }
    // Only a lack of permission leads to the datagram socket; another error is reported as it is.
    if (error == EPERM || error == EACCES) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            int on = 1;
            // Asks for the time to live of each message as control data, since this socket does
            // not deliver the IP header; doIcmpReceive puts it into the header it builds.
            setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
            Outcome o = adopt(fd, handle);
            // The handle number may have belonged to an earlier socket, whose identifier must not
            // be put into this one's replies.
            if (o.status == 0)
                gIcmpIdent.erase(handle);
            return o;
        }
    }
    // When the datagram socket is refused too, the caller gets the error of the raw attempt, not
    // of the second one.
    return done((uint16_t)errno_to_bsd(error));
}

// A datagram ICMP socket's message as the raw socket gives it: the program's own
// identifier back in an echo reply, behind an IP header made up from what arrived
// (no options come this way).
Outcome PosixKernel::doIcmpReceive(const RecvFromBlock* b)
{
    std::vector<uint8_t> message(capped(b->length));
    struct sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    struct iovec iov = {message.data(), message.size()};
    char control[CMSG_SPACE(sizeof(int)) * 2];
    struct msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msg_name = &sin;
    msg.msg_namelen = sizeof sin;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = recvmsg(b->s, &msg, linuxFlags(b->flags) | MSG_DONTWAIT);
    if (n < 0)
        return wouldBlock() ? waitFor(b->s, POLLIN) : failed();
    // Used when no time to live arrives with the message.
    int ttl = 64;
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL && c->cmsg_len >= CMSG_LEN(sizeof(int)))
            std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
    size_t icmpLength = (size_t)n;
    auto ident = gIcmpIdent.find(b->s);
    // Eight bytes are a whole ICMP header, so the writes below stay inside the message. Without an
    // echo request sent earlier on this handle there is no identifier to restore, and the reply
    // passes unchanged.
    if (icmpLength >= 8 && message[0] == kIcmpEchoReply && ident != gIcmpIdent.end()) {
        std::memcpy(&message[4], &ident->second, 2);
        // The identifier is covered by the ICMP checksum, so that is computed anew, with its own
        // field zeroed first. The identifier itself is copied as raw bytes and needs no byte swap.
        message[2] = message[3] = 0;
        uint16_t sum = internetChecksum(message.data(), icmpLength);
        message[2] = (uint8_t)(sum >> 8);
        message[3] = (uint8_t)sum;
    }
    uint8_t header[20];
    std::memset(header, 0, sizeof header);
    size_t total = sizeof header + icmpLength;
    // Version 4 and a header of five 32-bit words, which is 20 bytes. The total length follows in
    // network order: 64 ICMP bytes make 84, stored as 00 54.
    header[0] = 0x45;
    header[2] = (uint8_t)(total >> 8);
    header[3] = (uint8_t)total;
    header[8] = (uint8_t)ttl;
    header[9] = IPPROTO_ICMP;
    // Source is the peer that recvmsg named; the destination is the socket's local address, left
    // zero if that cannot be read.
    std::memcpy(header + 12, &sin.sin_addr, 4);
    struct sockaddr_in local;
    socklen_t localLength = sizeof local;
    if (getsockname(b->s, reinterpret_cast<struct sockaddr*>(&local), &localLength) == 0)
        std::memcpy(header + 16, &local.sin_addr, 4);
    // Comes after the other fields are filled, while bytes 10 and 11 are still zero.
    uint16_t sum = internetChecksum(header, sizeof header);
    header[10] = (uint8_t)(sum >> 8);
    header[11] = (uint8_t)sum;
    uint8_t* out = bytesAt(b->buffer);
    size_t room = b->length;
    // Header and message share the caller's buffer. A length of 28 takes 20 header bytes and 8 of
    // the message; a length of 10 takes half the header and no message. What does not fit is lost,
    // as with a datagram.
    size_t first = room < sizeof header ? room : sizeof header;
    std::memcpy(out, header, first);
    size_t rest = room - first < icmpLength ? room - first : icmpLength;
    std::memcpy(out + first, message.data(), rest);
    giveAddress(b->address, b->address_length, sin, msg.msg_namelen);
    return done(0, (uint16_t)(first + rest));
}

Outcome PosixKernel::doConnect(const AddressBlock* b)
{
    struct sockaddr_in sin;
    unsigned len = 0;
    if (uint16_t e = (uint16_t)sockaddr_from_dos(bytesAt(b->address), b->address ? b->length : 0, &sin, &len))
        return done(e);
    int flags = fcntl(b->s, F_GETFL);
    if (flags < 0)
        return failed();
    // Non-blocking only for the length of this connect, so that it returns at once with
    // EINPROGRESS instead of holding up the program.
    fcntl(b->s, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(b->s, reinterpret_cast<struct sockaddr*>(&sin), len);
    // Taken before the fcntl that restores the flags, which could change errno.
    int e = errno;
    fcntl(b->s, F_SETFL, flags);   // DOS reads on the handle block as they always did
    if (rc == 0)
        return done(0);
    // The socket turns writable when the attempt ends, well or badly, so wait reads SO_ERROR to
    // tell which. Kernel::call returns that status on the re-issue.
    if (e == EINPROGRESS)
        return waitFor(b->s, POLLOUT, true);
    return done((uint16_t)errno_to_bsd(e));
}

Outcome PosixKernel::doAccept(const AcceptBlock* b)
{
    // The listening handle is a blocking one and accept4's flags apply only to the new socket, so
    // readiness is asked of poll first.
    struct pollfd p = {b->s, POLLIN, 0};
    if (poll(&p, 1, 0) < 0)
        return failed();
    // poll reports a handle that is not open in revents and not by failing, so it needs its own
    // test.
    if (p.revents & POLLNVAL)
        return done(9);
    // Errors and hang-ups go on to accept4 too, which gives the actual error; waiting on them
    // would only end at once.
    if (!(p.revents & (POLLIN | POLLERR | POLLHUP)))
        return waitFor(b->s, POLLIN);
    struct sockaddr_in sin;
    socklen_t len = sizeof sin;
    int fd = accept4(b->s, reinterpret_cast<struct sockaddr*>(&sin), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return wouldBlock() ? waitFor(b->s, POLLIN) : failed();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Outcome o = adopt(fd, b->handle);
    // The peer address is written only when the connection has reached the caller's handle; on
    // failure adopt has closed it and the caller's memory is untouched.
    if (o.status == 0)
        giveAddress(b->address, b->length, sin, len);
    return o;
}

Outcome PosixKernel::doSetSockOpt(const SetSockOptBlock* b)
{
    int level, option;
    if (!option_to_linux(b->level, b->option, &level, &option))
        return done(42);
    const uint8_t* value = bytesAt(b->value);
    if (!value)
        return done(14);
    int rc;
    // Option numbers are counted separately for each level, so level and option are tested
    // together here and for linger.
    if (level == IPPROTO_IP && option == IP_OPTIONS) {
        rc = ::setsockopt(b->s, level, option, value, b->length);
    } else if (option == SO_LINGER && level == SOL_SOCKET) {
        if (b->length < 4)
            return done(22);
        // The caller's linger is two 16-bit words, on/off and seconds, where Linux takes two ints;
        // passing the four bytes through would be too short.
        int16_t words[2];
        std::memcpy(words, value, 4);
        struct linger l = {words[0], words[1]};
        rc = ::setsockopt(b->s, level, option, &l, sizeof l);
    } else {
        int v;
        // The value may be a 16-bit or a 32-bit integer, and the length decides. Both are
        // sign-extended to int: the two bytes FF FF become -1. A single byte is refused with 22.
        if (b->length >= 4) {
            int32_t v32;
            std::memcpy(&v32, value, 4);
            v = v32;
        } else if (b->length >= 2) {
            int16_t v16;
            std::memcpy(&v16, value, 2);
            v = v16;
        } else {
            return done(22);
        }
        rc = ::setsockopt(b->s, level, option, &v, sizeof v);
    }
    return rc == 0 ? done(0) : failed();
}

Outcome PosixKernel::doGetSockOpt(const GetSockOptBlock* b)
{
    int level, option;
    if (!option_to_linux(b->level, b->option, &level, &option))
        return done(42);
    uint8_t* value = bytesAt(b->value);
    // The length is read as room on entry and holds the bytes written on return.
    int16_t* room = reinterpret_cast<int16_t*>(b->length);
    if (!value || !room || *room <= 0)
        return done(14);
    if (level == IPPROTO_IP && option == IP_OPTIONS) {
        uint8_t bytes[40];
        socklen_t len = sizeof bytes;
        if (::getsockopt(b->s, level, option, bytes, &len) != 0)
            return failed();
        if ((int)len > *room)
            len = (socklen_t)*room;
        std::memcpy(value, bytes, len);
        *room = (int16_t)len;
        return done(0);
    }
    int v = 0;
    socklen_t len = sizeof v;
    if (option == SO_LINGER && level == SOL_SOCKET) {
        struct linger l;
        len = sizeof l;
        if (::getsockopt(b->s, level, option, &l, &len) != 0)
            return failed();
        int16_t words[2] = {(int16_t)l.l_onoff, (int16_t)l.l_linger};
        // A short room gets the leading bytes only: with 2, just the on/off word.
        size_t n = *room < 4 ? (size_t)*room : 4;
        std::memcpy(value, words, n);
        *room = (int16_t)n;
        return done(0);
    }
    if (::getsockopt(b->s, level, option, &v, &len) != 0)
        return failed();
    // The value is itself an error number, so it is translated to the caller's numbering like a
    // status; 0 stays 0. The level test keeps IP options with the same number out.
    if (level == SOL_SOCKET && option == SO_ERROR)
        v = v ? errno_to_bsd(v) : 0;
    if (*room >= 4) {
        int32_t v32 = v;
        std::memcpy(value, &v32, 4);
        *room = 4;
    } else if (*room >= 2) {
        int16_t v16 = (int16_t)v;
        std::memcpy(value, &v16, 2);
        *room = 2;
    } else {
        return done(14);
    }
    return done(0);
}

// Polls once without waiting. If nothing is ready it becomes pending, unless the caller asked for
// a zero time-out or this is the re-issue after a wait, which must give a final answer.
Outcome PosixKernel::doSelect(const SelectBlock* b, bool again)
{
    uint8_t* sets[3] = {bytesAt(b->read), bytesAt(b->write), bytesAt(b->except)};
    static const short kinds[3] = {POLLIN, POLLOUT, POLLPRI};
    // Keeps the loops inside the bit sets, however large the caller's count is.
    int count = b->count > kMaxHandles ? kMaxHandles : b->count;
    std::vector<struct pollfd> polls;
    std::vector<int> which;   // set index of each poll entry
    for (int k = 0; k < 3; ++k) {
        if (!sets[k])
            continue;
        for (int fd = 0; fd < count; ++fd) {
            // Handle fd is bit fd % 8 of byte fd / 8: handle 10 is bit 2 of byte 1.
            if (sets[k][fd / 8] & (1u << (fd % 8))) {
                polls.push_back({fd, kinds[k], 0});
                which.push_back(k);
            }
        }
    }
    if (!polls.empty() && poll(polls.data(), polls.size(), 0) < 0)
        return failed();
    // Counts entries, not handles: one that is both readable and writable counts twice. A closed
    // handle in a set fails the whole call before the sets are changed.
    int ready = 0;
    for (const struct pollfd& p : polls) {
        if (p.revents & POLLNVAL)
            return done(9);
        if (p.revents)
            ++ready;
    }
    const TimeVal* timeout = reinterpret_cast<const TimeVal*>(b->timeout);
    // A null time-out is not zero: it means waiting without a deadline.
    bool zero = timeout && timeout->tv_sec <= 0 && timeout->tv_usec <= 0;
    if (ready == 0 && !again && !zero) {
        Outcome o;
        o.pending = true;
        for (const struct pollfd& p : polls) {
            o.wait.fds.push_back(p.fd);
            o.wait.events.push_back(p.events);
        }
        if (timeout) {
            o.wait.has_deadline = true;
            // Kept as an absolute time, so repeated passes of wait do not extend it: 2 s and
            // 500000 microseconds end 2500 ms from now.
            o.wait.deadline_ms = dos::clock_ms() + (uint64_t)timeout->tv_sec * 1000u +
                                 (uint64_t)timeout->tv_usec / 1000u;
        }
        return o;
    }
    // Only now are the caller's sets rewritten: a pending select polls them again.
    for (int k = 0; k < 3; ++k)
        if (sets[k])
            std::memset(sets[k], 0, kFdSetSize);
    for (size_t i = 0; i < polls.size(); ++i) {
        // An error or hang-up marks the handle in whichever set it was asked for, so the program
        // goes on to the read or write that reports it.
        short hit = polls[i].revents & (polls[i].events | POLLERR | POLLHUP);
        if (hit) {
            int fd = polls[i].fd;
            sets[which[i]][fd / 8] |= (uint8_t)(1u << (fd % 8));
        }
    }
    // With nothing ready the sets are left empty and the status is 60, the answer after a deadline
    // has passed as well as for a zero time-out.
    return ready ? done(0, (uint16_t)ready) : done(60);
}

Outcome PosixKernel::doVector(const VectorBlock* b, bool write)
{
    const IoVec* vector = reinterpret_cast<const IoVec*>(b->vector);
    // The local array holds 15 entries, so the count is checked before the first one is filled.
    if (!vector || b->count > 15)
        return done(vector ? 55 : 14);
    struct iovec iov[15];
    size_t total = 0;
    for (uint16_t i = 0; i < b->count; ++i) {
        size_t len = vector[i].iov_len;
        if (!vector[i].iov_base && len)
            return done(14);
        // The cap applies to the sum, which must fit the result word. With entries of 30000 and
        // 5000 bytes the second is cut to 2767, and any after it to 0.
        if (total + len > kMaxTransfer)
            len = kMaxTransfer - total;
        iov[i].iov_base = vector[i].iov_base;
        iov[i].iov_len = len;
        total += len;
    }
    struct msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msg_iov = iov;
    msg.msg_iovlen = b->count;
    // These take MSG_DONTWAIT for the single call, which readv and writev cannot, so the handle's
    // own blocking mode is left alone.
    ssize_t n = write ? sendmsg(b->s, &msg, MSG_DONTWAIT | MSG_NOSIGNAL) : recvmsg(b->s, &msg, MSG_DONTWAIT);
    if (n >= 0)
        return done(0, (uint16_t)n);
    return wouldBlock() ? waitFor(b->s, write ? POLLOUT : POLLIN) : failed();
}

Outcome PosixKernel::perform(uint16_t op, uintptr_t param, bool again)
{
    switch (op) {
    case OpSocket:
        return doSocket(blockAt<SocketBlock>(param));
    case OpBind: {
        const AddressBlock* b = blockAt<AddressBlock>(param);
        struct sockaddr_in sin;
        unsigned len = 0;
        if (uint16_t e = (uint16_t)sockaddr_from_dos(bytesAt(b->address), b->address ? b->length : 0, &sin, &len))
            return done(e);
        return ::bind(b->s, reinterpret_cast<struct sockaddr*>(&sin), len) == 0 ? done(0) : failed();
    }
    case OpListen: {
        const ListenBlock* b = blockAt<ListenBlock>(param);
        return ::listen(b->s, (int16_t)b->backlog) == 0 ? done(0) : failed();
    }
    case OpAccept:
        return doAccept(blockAt<AcceptBlock>(param));
    case OpConnect:
        return doConnect(blockAt<AddressBlock>(param));
    case OpSendTo: {
        const SendToBlock* b = blockAt<SendToBlock>(param);
        struct sockaddr_in sin;
        unsigned len = 0;
        if (b->address) {
            if (uint16_t e = (uint16_t)sockaddr_from_dos(bytesAt(b->address), b->address_length, &sin, &len))
                return done(e);
        }
        // Rules out a null buffer with a length, so the payload may be read below once it is known
        // to have 8 bytes.
        if (!b->buffer && b->length)
            return done(14);
        const uint8_t* payload = bytesAt(b->buffer);
        if (b->length >= 8 && payload[0] == kIcmpEchoRequest && isIcmpDatagram(b->s)) {
            uint16_t ident;
            // A datagram ICMP socket replaces the identifier in bytes 4 and 5 on sending. The
            // program's own is noted so doIcmpReceive can put it back; only the latest one is kept
            // for each handle.
            std::memcpy(&ident, payload + 4, 2);
            gIcmpIdent[b->s] = ident;
        }
        ssize_t n = ::sendto(b->s, bytesAt(b->buffer), capped(b->length),
                             linuxFlags(b->flags) | MSG_DONTWAIT | MSG_NOSIGNAL,
                             b->address ? reinterpret_cast<struct sockaddr*>(&sin) : nullptr, len);
        if (n >= 0)
            return done(0, (uint16_t)n);
        // Nothing taken: pending with a count of 0, so the caller's loop goes on.
        return wouldBlock() ? waitFor(b->s, POLLOUT) : failed();
    }
    case OpRecvFrom: {
        const RecvFromBlock* b = blockAt<RecvFromBlock>(param);
        if (b->length == 0)
            return done(0);   // nothing asked: nothing to wait for
        if (!b->buffer)
            return done(14);
        // Such a socket delivers no IP header, so it cannot share the plain receive below, which
        // passes on what arrives.
        if (isIcmpDatagram(b->s))
            return doIcmpReceive(b);
        struct sockaddr_in sin;
        std::memset(&sin, 0, sizeof sin);
        socklen_t len = sizeof sin;
        ssize_t n = ::recvfrom(b->s, bytesAt(b->buffer), capped(b->length),
                               linuxFlags(b->flags) | MSG_DONTWAIT,
                               reinterpret_cast<struct sockaddr*>(&sin), &len);
        if (n >= 0) {
            giveAddress(b->address, b->address_length, sin, len);
            return done(0, (uint16_t)n);
        }
        return wouldBlock() ? waitFor(b->s, POLLIN) : failed();
    }
    case OpShutdown: {
        const ShutdownBlock* b = blockAt<ShutdownBlock>(param);
        return ::shutdown(b->s, b->how) == 0 ? done(0) : failed();
    }
    case OpSetSockOpt:
        return doSetSockOpt(blockAt<SetSockOptBlock>(param));
    case OpGetSockOpt:
        return doGetSockOpt(blockAt<GetSockOptBlock>(param));
    case OpGetSockName:
    case OpGetPeerName: {
        const NameBlock* b = blockAt<NameBlock>(param);
        struct sockaddr_in sin;
        std::memset(&sin, 0, sizeof sin);
        socklen_t len = sizeof sin;
        int rc = op == OpGetSockName ? ::getsockname(b->s, reinterpret_cast<struct sockaddr*>(&sin), &len)
                                     : ::getpeername(b->s, reinterpret_cast<struct sockaddr*>(&sin), &len);
        if (rc != 0)
            return failed();
        if (!b->address || !b->length)
            return done(14);
        // Lengths and addresses are read back through the same helper as for accept, so the
        // caller's room limits what is written.
        giveAddress(b->address, b->length, sin, len);
        return done(0);
    }
    case OpSelect:
        return doSelect(blockAt<SelectBlock>(param), again);
    case OpReadv:
        return doVector(blockAt<VectorBlock>(param), false);
    case OpWritev:
        return doVector(blockAt<VectorBlock>(param), true);
    default:
        return done(45);
    }
}

void PosixKernel::wait(std::list<Pending>& pending, int max_ms)
{
    std::vector<struct pollfd> polls;
    uint64_t now = dos::clock_ms();
    int timeout = max_ms;
    for (const Pending& p : pending) {
        // Completed records stay in the list until they are fetched or dropped. They are skipped
        // here and in the second loop alike, which keeps the index into polls in step.
        if (!p.completion)
            continue;
        for (size_t i = 0; i < p.wait.fds.size(); ++i)
            polls.push_back({p.wait.fds[i], p.wait.events[i], 0});
        if (p.wait.has_deadline) {
            // A deadline already past gives 0, so poll only looks. With 10 ms allowed and 4 ms
            // left, the wait lasts 4 ms at most.
            uint64_t left = p.wait.deadline_ms > now ? p.wait.deadline_ms - now : 0;
            if (left < (uint64_t)timeout)
                timeout = (int)left;
        }
    }
    // A key wakes the wait too, so that the hook sees Ctrl-Break at once.
    int console = dos::console_wait_fd();
    if (console >= 0)
        polls.push_back({console, POLLIN, 0});
    // After EINTR the entries still hold zero revents, so the pass goes on and can end the waits
    // whose deadline has come.
    if (poll(polls.data(), polls.size(), timeout) < 0 && errno != EINTR)
        return;
    // What woke the wait from stdin goes into the key queue (or ends it), so the
    // next pass does not wake for the same bytes again.
    if (console >= 0 && polls.back().revents)
        dos::kbd_peek(nullptr);
    // Read again because poll may have used up the time that was left to a deadline.
    now = dos::clock_ms();
    size_t at = 0;
    for (Pending& p : pending) {
        if (!p.completion)
            continue;
        bool ready = false;
        for (size_t i = 0; i < p.wait.fds.size(); ++i, ++at)
            if (polls[at].revents & (polls[at].events | POLLERR | POLLHUP | POLLNVAL))
                ready = true;
        if (!ready && p.wait.has_deadline && now >= p.wait.deadline_ms)
            ready = true;
        if (!ready)
            continue;
        uint16_t status = p.wait.ready_status;
        // Reading SO_ERROR gives the outcome of the connect and clears it, so the status stored
        // here is the one place it is kept.
        if (p.wait.so_error) {
            int e = 0;
            socklen_t len = sizeof e;
            if (::getsockopt(p.wait.fds[0], SOL_SOCKET, SO_ERROR, &e, &len) != 0)
                e = errno;
            status = e ? (uint16_t)errno_to_bsd(e) : 0;
        }
        complete(p, status);
    }
}

PosixKernel gPosix;
// Each kernel keeps its own pending list, so operations begun before a switch stay with the kernel
// that took them.
Kernel* gKernel = &gPosix;

}  // namespace

Kernel& kernel() { return *gKernel; }

// Takes no ownership: the previous kernel is handed back, not destroyed, and the installed one
// must outlive its use here.
Kernel* install(Kernel* k)
{
    Kernel* previous = gKernel;
    gKernel = k ? k : &gPosix;
    return previous;
}

}  // namespace veldar
