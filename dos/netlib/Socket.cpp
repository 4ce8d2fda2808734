// The socket calls, socket device handles, addresses and error texts.
#include "Socket.h"

#include "Kernel.h"
#include "platform/veldar/Translate.h"

#include "platform/dos/Files.h"

#include <cctype>
#include <cstddef>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dosnet {

// The caller's layouts that the kernel reads.
static_assert(sizeof(sockaddr_in) == veldar::kSockAddrSize, "sockaddr_in is 16 bytes");
static_assert(sizeof(fd_set) == veldar::kFdSetSize, "fd_set is 32 bytes");
static_assert(sizeof(timeval) == sizeof(veldar::TimeVal) && offsetof(timeval, tv_usec) == offsetof(veldar::TimeVal, tv_usec),
              "timeval as the kernel reads it");
static_assert(sizeof(iovec) == sizeof(veldar::IoVec) && offsetof(iovec, iov_len) == offsetof(veldar::IoVec, iov_len),
              "iovec as the kernel reads it");

namespace {

// One spare device handle, or -1 for none. sockdev_release fills it and sockdev_open empties it,
// which saves closing and reopening the device.
int gReserve = -1;
void* gSaved[16];   // the caller's buffer pointers while a vector is passed

// One kernel operation on a block; the result word on success, else the convention.
template <class B> int call(uint16_t op, const B& block)
{
    uint16_t result = 0;
    uintptr_t lin = linear_addr(&block, sizeof block);
    uint16_t status = tcp_driver_call(op, lin, &result);
    linear_release(&block, lin, sizeof block);
    return status ? tcp_failure(status) : (int)result;
}

uintptr_t lin(const volatile void* p, size_t n) { return linear_addr(p, n); }

// Swaps each buffer pointer in the caller's array for its linear address, makes the call, then
// puts the pointers back. gSaved is shared, so one vector call must end before another starts.
int vector(uint16_t op, int s, iovec* v, int count)
{
    // 0 to 15 entries pass, which keeps the index within gSaved. The error is set directly because
    // tcp_failure may answer in another form.
    if (count < 0 || count >= 16) {
        tcperrno = 55;
        return -1;   // -1 in either mode
    }
    for (int i = 0; v && i < count; ++i) {
        gSaved[i] = v[i].iov_base;
        v[i].iov_base = reinterpret_cast<void*>(lin(v[i].iov_base, v[i].iov_len));
    }
    veldar::VectorBlock b = {(uint16_t)s, lin(v, sizeof *v * (size_t)count), (uint16_t)count};
    int r = call(op, b);
    // Runs after a failed call too, so the caller never gets linear addresses back in its array.
    for (int i = 0; v && i < count; ++i)
        v[i].iov_base = gSaved[i];
    return r;
}

int bufferOp(uint16_t op, int s, void* buffer, int length, int flags)
{
    veldar::BufferBlock b = {(uint16_t)s, lin(buffer, (size_t)length), (uint16_t)length, (uint16_t)flags};
    return call(op, b);
}

}  // namespace

void fdset_zero(fd_set* set)
{
    if (set)
        std::memset(set->bits, 0, sizeof set->bits);
}

void fdset_add(int fd, fd_set* set)
{
    // One bit per descriptor, lowest bit first: fd 10 is bit 2 (0x04) of byte 1. Descriptors
    // outside the set are ignored, here and in the two functions below.
    if (set && fd >= 0 && fd < kFdSetBits)
        set->bits[fd / 8] = (uint8_t)(set->bits[fd / 8] | (1u << (fd % 8)));
}

void fdset_remove(int fd, fd_set* set)
{
    if (set && fd >= 0 && fd < kFdSetBits)
        set->bits[fd / 8] = (uint8_t)(set->bits[fd / 8] & ~(1u << (fd % 8)));
}

bool fdset_has(int fd, const fd_set* set)
{
    return set && fd >= 0 && fd < kFdSetBits && (set->bits[fd / 8] & (1u << (fd % 8)));
}

int sockdev_get_info(int handle, uint16_t* info) { return dos::ioctl_get_info(handle, info); }

// The high byte that a read returns is dropped, as DOS wants it zero when the information word is
// set.
int sockdev_set_info(int handle, uint16_t info) { return dos::ioctl_set_info(handle, (uint16_t)(info & 0xFF)); }

int sockdev_open(void)
{
    if (gReserve >= 0) {
        int h = gReserve;
        // Cleared before the handle goes out, or the next open would give the same handle to a
        // second socket.
        gReserve = -1;
        return h;
    }
    int h = dev_open_shared(veldar::kSocketDevice);
    if (h < 0)
        return -1;
    // The word is read first so that 0x20 is added to the low-byte bits already there. A handle
    // numbered kMaxHandles or more, or one that can't be set up, is closed again and doesn't
    // become the spare.
    uint16_t info = 0;
    if (h >= veldar::kMaxHandles || sockdev_get_info(h, &info) < 0 ||
        sockdev_set_info(h, (uint16_t)(info | 0x20)) < 0) {
        dev_close(h);
        return -1;
    }
    return h;
}

int sockdev_release(int handle)
{
    // Only one handle is kept. With the slot taken, the device handle is really closed.
    if (gReserve < 0) {
        gReserve = handle;
        return 0;
    }
    return dev_close(handle);
}

int socket(int domain, int type, int protocol)
{
    // The handle is opened before the arguments are checked, but an argument error wins over a
    // failed open: type 6 in domain 2 gives 44 even when no handle was free, and 24 is reported
    // only for valid arguments.
    int h = sockdev_open();
    int code = 0;
    if (domain != 0 && domain != 2 && domain != 11 && domain != 17 && domain != 18)
        code = 47;
    else if (type < 1 || type > 5)
        code = 44;
    else if (protocol < 0 || protocol > 19)
        code = 43;
    if (code) {
        if (h >= 0)
            sockdev_release(h);
        return tcp_failure(code);
    }
    if (h < 0)
        return tcp_failure(24);
    // The kernel doesn't pick the handle; it is told which one the new socket shall use.
    veldar::SocketBlock b = {(uint16_t)domain, (uint16_t)type, (uint16_t)protocol, (uint16_t)h};
    int r = call(veldar::OpSocket, b);
    if (r < 0)
        sockdev_release(h);   // refused: kept as the spare, never handed out twice
    return r;
}

int bind(int s, const sockaddr* address, int length)
{
    if (!address || length == 0)
        return tcp_failure(14);
    veldar::AddressBlock b = {(uint16_t)s, lin(address, (size_t)length), (uint16_t)length};
    return call(veldar::OpBind, b);
}

int listen(int s, int backlog)
{
    veldar::ListenBlock b = {(uint16_t)s, (uint16_t)backlog};
    return call(veldar::OpListen, b);
}

int accept(int s, sockaddr* address, int16_t* length)
{
    // A caller who passes no address skips this check; one who does must also give a non-zero
    // length.
    if (address && (!length || *length == 0))
        return tcp_failure(14);
    // The new connection's handle must exist before the call, since it travels in the block. It
    // goes back through sockdev_release when the kernel refuses.
    int h = sockdev_open();
    if (h < 0)
        return tcp_failure(38);
    veldar::AcceptBlock b = {(uint16_t)s, lin(address, sizeof *address), lin(length, sizeof *length), (uint16_t)h};
    int r = call(veldar::OpAccept, b);
    if (r < 0)
        sockdev_release(h);
    return r;
}

int connect(int s, const sockaddr* address, int length)
{
    // 16 is the size of sockaddr_in, so a shorter address is refused before the kernel reads it.
    if (!address || length < 16)
        return tcp_failure(22);
    veldar::AddressBlock b = {(uint16_t)s, lin(address, (size_t)length), (uint16_t)length};
    return call(veldar::OpConnect, b);
}

// Repeats the kernel call until the whole length is taken, moving buffer and length forward in the
// one block. If 3000 bytes go as 2048 and then 952, two calls are made and 3000 is returned. A
// length of 0 returns 0 without a call.
int sendto(int s, const void* buffer, int length, int flags, const sockaddr* to, int to_length)
{
    veldar::SendToBlock b = {(uint16_t)s, lin(buffer, (size_t)length), (uint16_t)length, (uint16_t)flags,
                             lin(to, (size_t)to_length), (uint16_t)to_length};
    uintptr_t blockLin = lin(&b, sizeof b);
    long total = 0;
    uint16_t status = 0;
    uint16_t count = 0;
    while (b.length != 0) {
        // Reset each round, because the count is also added after a failed call; a leftover value
        // would count the previous round's bytes twice.
        count = 0;
        status = tcp_driver_call(veldar::OpSendTo, blockLin, &count);
        if (status != 0)
            break;
        // Keeps the 16-bit subtraction below from wrapping round to a huge remaining length.
        if (count > b.length)
            count = b.length;
        b.buffer += count;
        b.length = (uint16_t)(b.length - count);
        total += count;
    }
    linear_release(&b, blockLin, sizeof b);
    if (status != 0)
        total += count;
    // Error 35, operation would block, is no failure once something has gone: 2048 of 3000 bytes
    // sent and then 35 returns 2048. With nothing sent it is reported as an error, and other
    // errors are reported even after a partial send.
    if (status == 0 || (total > 0 && status == 35))
        return (int)total;
    return tcp_failure(status);
}

int send(int s, const void* buffer, int length, int flags) { return sendto(s, buffer, length, flags, nullptr, 0); }

int recvfrom(int s, void* buffer, int length, int flags, sockaddr* from, int16_t* from_length)
{
    // The address and its length go together; if either is null, the kernel gets 0 for both and
    // the sender isn't returned.
    bool both = from && from_length;
    veldar::RecvFromBlock b = {(uint16_t)s, lin(buffer, (size_t)length), (uint16_t)length, (uint16_t)flags,
                               both ? lin(from, sizeof *from) : 0, both ? lin(from_length, sizeof *from_length) : 0};
    return call(veldar::OpRecvFrom, b);
}

int recv(int s, void* buffer, int length, int flags) { return recvfrom(s, buffer, length, flags, nullptr, nullptr); }

int shutdown(int s, int how)
{
    veldar::ShutdownBlock b = {(uint16_t)s, (uint16_t)how};
    return call(veldar::OpShutdown, b);
}

int setsockopt(int s, int level, int option, const void* value, int length)
{
    if (length < 2)
        return tcp_failure(14);
    veldar::SetSockOptBlock b = {(uint16_t)s, (uint16_t)level, (uint16_t)option, lin(value, (size_t)length),
                                 (uint16_t)length};
    return call(veldar::OpSetSockOpt, b);
}

int getsockopt(int s, int level, int option, void* value, int16_t* length)
{
    // *length must hold the size of value on entry, as it sets how much of the buffer is mapped.
    if (!value || !length || *length == 0)
        return tcp_failure(14);
    veldar::GetSockOptBlock b = {(uint16_t)s, (uint16_t)level, (uint16_t)option, lin(value, (size_t)*length),
                                 lin(length, sizeof *length)};
    return call(veldar::OpGetSockOpt, b);
}

int getsockname(int s, sockaddr* address, int16_t* length)
{
    if (!address || !length || *length < 16)   // 32768 and above is negative here
        return tcp_failure(14);
    veldar::NameBlock b = {(uint16_t)s, lin(address, (size_t)*length), lin(length, sizeof *length)};
    return call(veldar::OpGetSockName, b);
}

int getpeername(int s, sockaddr* address, int16_t* length)
{
    if (!address || !length || *length < 16)
        return tcp_failure(14);
    veldar::NameBlock b = {(uint16_t)s, lin(address, (size_t)*length), lin(length, sizeof *length)};
    return call(veldar::OpGetPeerName, b);
}

int ioctl(int s, uint32_t request, void* argument)
{
    // SIOCGIFCONF: a length word, then the buffer pointer, which the kernel gets linear.
    unsigned char* area = static_cast<unsigned char*>(argument);
    void* buffer = nullptr;
    bool swap = request == SIOCGIFCONF && area;
    if (swap) {
        // Copied bytewise because the pointer sits at offset 2, where it may be unaligned.
        std::memcpy(&buffer, area + 2, sizeof buffer);
        uintptr_t l = lin(buffer, 0);
        std::memcpy(area + 2, &l, sizeof l);
    }
    veldar::IoctlBlock b = {(uint16_t)s, request, lin(argument, 32)};
    int r = call(veldar::OpIoctl, b);
    // Put back whether or not the call succeeded, so that the caller can go on using its own
    // pointer.
    if (swap)
        std::memcpy(area + 2, &buffer, sizeof buffer);
    return r;
}

int select(int count, fd_set* read, fd_set* write, fd_set* except, timeval* timeout)
{
    // Negative and too large counts both become 255 instead of failing.
    if (count < 0 || count > 255)
        count = 255;
    veldar::SelectBlock b = {(uint16_t)count, lin(read, sizeof *read), lin(write, sizeof *write),
                             lin(except, sizeof *except), lin(timeout, sizeof *timeout)};
    // Calls the driver directly because call() would turn status 60 into a failure before it could
    // be told apart.
    uint16_t result = 0;
    uintptr_t blockLin = lin(&b, sizeof b);
    uint16_t status = tcp_driver_call(veldar::OpSelect, blockLin, &result);
    linear_release(&b, blockLin, sizeof b);
    if (status == 60)
        return result;   // a time-out is a count of 0
    return status ? tcp_failure(status) : (int)result;
}

int readv(int s, iovec* v, int count) { return vector(veldar::OpReadv, s, v, count); }

int writev(int s, iovec* v, int count) { return vector(veldar::OpWritev, s, v, count); }

namespace {

// The frame below a caller's stack top; the stand-in's kernel never calls back, and
// no stack switch is needed on this machine.
struct NotifyFrame {
    void* context;
    uint16_t word1, word2;
    void* saved_stack;
    NotifyCallback callback;
};

}  // namespace

// Receives the frame as its context, notes the two words there and passes them on with the
// caller's own context.
void tcp_notify_thunk(void* frame, uint16_t word1, uint16_t word2)
{
    NotifyFrame* f = static_cast<NotifyFrame*>(frame);
    if (!f)
        return;
    f->word1 = word1;
    f->word2 = word2;
    if (f->callback)
        f->callback(f->context, word1, word2);
}

int tcp_async_notify(int s, int word, NotifyCallback callback, void* context, void* stack_top)
{
    // Without a stack top the kernel gets the callback and context as they are; with one it gets
    // the thunk and the frame instead.
    void* kernelCallback = reinterpret_cast<void*>(callback);
    void* kernelContext = context;
    if (stack_top) {
        uintptr_t top = reinterpret_cast<uintptr_t>(stack_top);
        // Subtracting first and then rounding down keeps the whole frame below the top. With a
        // 32-byte frame aligned to 8, a top of 0x1007 gives 0xFE7 and then 0xFE0. The frame lives
        // in the caller's memory, which must stay valid while notifications can come.
        uintptr_t at = (top - sizeof(NotifyFrame)) & ~(uintptr_t)(alignof(NotifyFrame) - 1);
        NotifyFrame* f = reinterpret_cast<NotifyFrame*>(at);
        f->context = context;
        f->word1 = f->word2 = 0;
        f->saved_stack = nullptr;
        f->callback = callback;
        kernelCallback = reinterpret_cast<void*>(&tcp_notify_thunk);
        kernelContext = f;
    }
    veldar::NotifyBlock b = {(uint16_t)s, (uint16_t)word, kernelCallback, kernelContext};
    return call(veldar::OpNotify, b);
}

int tcp_op6(int s, int word1, int word2, int16_t* value)
{
    veldar::Op6Block b = {(uint16_t)s, (uint16_t)word1, (uint16_t)word2, lin(value, sizeof *value)};
    return call(veldar::Op6, b);
}

int tcp_op8(int s, void* buffer, int length, int flags) { return bufferOp(veldar::Op8, s, buffer, length, flags); }

int tcp_op14(int s, void* buffer, int length, int flags) { return bufferOp(veldar::Op14, s, buffer, length, flags); }

int tcp_op46(void)
{
    // This operation has no block, so address 0 is passed and call() can't be used.
    uint16_t result = 0;
    uint16_t status = tcp_driver_call(veldar::Op46, 0, &result);
    return status ? tcp_failure(status) : (int)result;
}

// Whatever made the close fail, the caller sees 38, socket operation on non-socket.
int sock_close(int s) { return dev_close(s) < 0 ? tcp_failure(38) : 0; }

// Swaps unconditionally, which suits a little-endian machine: 0x1234 becomes 0x3412. Swapping
// twice restores the value, so ntohs and ntohl simply reuse these functions.
uint16_t htons(uint16_t v) { return (uint16_t)((v << 8) | (v >> 8)); }

uint32_t htonl(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint16_t ntohs(uint16_t v) { return htons(v); }

uint32_t ntohl(uint32_t v) { return htonl(v); }

// Reads one to four parts, each decimal or 0x hex, and stores the address in network order. The
// last part fills all the bytes the earlier ones leave: "10.1" is 10.0.0.1.
bool inet_parse(const char* text, uint32_t* address)
{
    if (!text)
        return false;
    uint32_t parts[4];
    int n = 0;
    const char* p = text;
    for (;;) {
        if (n == 4)
            return false;   // a fifth part
        // 64 bits wide so that a part beyond 32 bits can be seen: 4294967296 is refused, not
        // wrapped to 0. Checking after each digit keeps the sum itself from overflowing.
        uint64_t value = 0;
        int digits = 0;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
            while (std::isxdigit((unsigned char)*p)) {
                int d = std::isdigit((unsigned char)*p) ? *p - '0' : (std::tolower((unsigned char)*p) - 'a' + 10);
                value = value * 16 + (uint64_t)d;
                if (value > 0xFFFFFFFFu)
                    return false;
                ++p;
                ++digits;
            }
        } else {
            while (std::isdigit((unsigned char)*p)) {
                value = value * 10 + (uint64_t)(*p - '0');
                if (value > 0xFFFFFFFFu)
                    return false;
                ++p;
                ++digits;
            }
        }
        // Catches an empty text, "1..2", a trailing dot and a bare "0x".
        if (digits == 0)
            return false;
        parts[n++] = (uint32_t)value;
        if (*p != '.')
            break;
        // A part followed by a dot stands for exactly one byte. The switch below therefore has to
        // check only the last part.
        if (value >= 256)
            return false;
        ++p;
    }
    if (*p != '\0' && !std::isspace((unsigned char)*p))
        return false;
    uint32_t host;
    switch (n) {
    case 1:
        // A lone number is the whole address: 2130706433 is 0x7F000001, or 127.0.0.1.
        host = parts[0];
        break;
    case 2:
        if (parts[1] >= (1u << 24))
            return false;
        host = (parts[0] << 24) | parts[1];
        break;
    case 3:
        // The last of three parts covers two bytes: "172.16.257" gives 0x0101 there, so
        // 172.16.1.1.
        if (parts[2] >= (1u << 16))
            return false;
        host = (parts[0] << 24) | (parts[1] << 16) | parts[2];
        break;
    default:
        if (parts[3] >= 256)
            return false;
        host = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
        break;
    }
    // A null address makes the call a mere syntax check.
    if (address)
        *address = htonl(host);
    return true;
}

uint32_t inet_addr(const char* text)
{
    uint32_t address;
    return inet_parse(text, &address) ? address : INADDR_NONE;
}

char* inet_ntoa(in_addr address)
{
    // Shared by all calls, so the next one overwrites the text. 16 bytes hold the longest form, 15
    // characters and the terminator.
    static char text[16];
    // The address is in network order, so its bytes in memory are already in printing order.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

const char* tcp_error_text(int code)
{
    // Indexed by the BSD error number, so the position of each entry matters; a null marks a code
    // left to strerror.
    static const char* const texts[67] = {
        nullptr, "Operation not permitted", nullptr, "No such process", "Interrupted System Call",
        "Input/output error", "Device not configured", nullptr, nullptr, nullptr,
        "No child processes", "Resource deadlock avoided", nullptr, nullptr, "Bad address",
        "Block device required", "Device busy", nullptr, "Cross-device link",
        "Operation not supported by device", "Not a directory", nullptr, "Invalid argument", nullptr,
        "Too many open files", "Inappropriate ioctl for device", "Text file busy", nullptr,
        "No space left on device", "Illegal seek", "Read-only file system", "Too many links", nullptr,
        nullptr, "Result too large", "Operation would block", "Operation now in progress",
        "Operation already in progress", "Socket operation on non-socket", "Destination address required",
        "Message too long", "Protocol wrong type for socket", "Protocol not available",
        "Protocol not supported", "Socket type not supported", "Operation not supported on socket",
        "Protocol family not supported", "Address family not supported by protocol family",
        "Address already in use", "Can't assign requested address", "Network is down",
        "Network is unreachable", "Network dropped connection on reset", "Software caused connection abort",
        "Connection reset by peer", "No buffer space available", "Socket is already connected",
        "Socket is not connected", "Can't send after socket shutdown", "Too many references: can't splice",
        "Connection timed out", "Connection refused", "Too many levels of symbolic links",
        "File name too long", "Host is down", "No route to host", "Unknown error",
    };
    // Anything out of range, negative codes included, reads "Unknown error".
    if (code < 0 || code > 66)
        code = 66;
    return texts[code] ? texts[code] : std::strerror(code);
}

void tcp_perror(const char* text)
{
    // Taken as unsigned, so a negative tcperrno such as -1 becomes 65535 and falls under the limit
    // below.
    unsigned code = (uint16_t)tcperrno;
    if (code == 0)
        code = (unsigned)veldar::errno_to_bsd(errno);   // the run-time's number, as BSD numbers it
    if (code >= 66)
        code = 66;
    // The number actually reported is stored back, so tcperrno may change here. errno has been
    // read by now, before the printing could alter it.
    tcperrno = (int16_t)code;
    if (text)
        std::fprintf(stderr, "%s: ", text);
    std::fprintf(stderr, "%s\n", tcp_error_text((int)code));
}

}  // namespace dosnet
