// BSD socket calls over the resident kernel: argument checks, parameter blocks with
// linear addresses, the failure convention (-1 and tcperrno, or minus the code), the
// socket device handles, byte order, dotted addresses and the error texts.
#pragma once
#include <cstdint>

namespace dosnet {

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int SOCK_RAW = 3;
constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_DEBUG = 0x0001;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_DONTROUTE = 0x0010;
constexpr int SO_LINGER = 0x0080;
constexpr int SO_OOBINLINE = 0x0100;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_ICMP = 1;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr int IP_OPTIONS = 1;
constexpr int MSG_OOB = 1;
constexpr int MSG_PEEK = 2;
constexpr uint32_t INADDR_ANY = 0;
constexpr uint32_t INADDR_NONE = 0xFFFFFFFFu;
constexpr uint32_t SIOCGIFCONF = 0xC0066924u;

struct in_addr {
    uint32_t s_addr;   // network order
};

// 16 bytes: length, family, port and address in network order, 8 zero bytes.
struct sockaddr_in {
    uint8_t sin_len;
    uint8_t sin_family;
    uint16_t sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};

struct sockaddr {
    uint8_t sa_len;
    uint8_t sa_family;
    char sa_data[14];
};

// 32 bytes, one bit per descriptor 0..255.
constexpr int kFdSetBits = 256;
struct fd_set {
    uint8_t bits[kFdSetBits / 8];
};
void fdset_zero(fd_set* set);
void fdset_add(int fd, fd_set* set);
void fdset_remove(int fd, fd_set* set);
bool fdset_has(int fd, const fd_set* set);

struct timeval {
    int32_t tv_sec;
    int32_t tv_usec;
};

struct iovec {
    void* iov_base;
    uint16_t iov_len;
};
constexpr int kMaxIovec = 15;

int socket(int domain, int type, int protocol);
int bind(int s, const sockaddr* address, int length);
int listen(int s, int backlog);
int accept(int s, sockaddr* address, int16_t* length);
int connect(int s, const sockaddr* address, int length);
int sendto(int s, const void* buffer, int length, int flags, const sockaddr* to, int to_length);
int send(int s, const void* buffer, int length, int flags);
int recvfrom(int s, void* buffer, int length, int flags, sockaddr* from, int16_t* from_length);
int recv(int s, void* buffer, int length, int flags);
int shutdown(int s, int how);
int setsockopt(int s, int level, int option, const void* value, int length);
int getsockopt(int s, int level, int option, void* value, int16_t* length);
int getsockname(int s, sockaddr* address, int16_t* length);
int getpeername(int s, sockaddr* address, int16_t* length);
int ioctl(int s, uint32_t request, void* argument);   // argument: a 32-byte area
int select(int count, fd_set* read, fd_set* write, fd_set* except, timeval* timeout);
int readv(int s, iovec* vector, int count);
int writev(int s, iovec* vector, int count);

// Kernel notifications: the callback gets (context, word, word). With a stack top, a
// frame below it carries the caller's callback and context to tcp_notify_thunk.
typedef void (*NotifyCallback)(void* context, uint16_t word1, uint16_t word2);
int tcp_async_notify(int s, int word, NotifyCallback callback, void* context, void* stack_top);
void tcp_notify_thunk(void* frame, uint16_t word1, uint16_t word2);

// Operations 6, 8, 14 and 46, which no program uses.
int tcp_op6(int s, int word1, int word2, int16_t* value);
int tcp_op8(int s, void* buffer, int length, int flags);
int tcp_op14(int s, void* buffer, int length, int flags);
int tcp_op46(void);

// Socket device handles: one spare is kept for the next socket or accept.
int sockdev_open(void);
int sockdev_release(int handle);
int sockdev_get_info(int handle, uint16_t* info);
int sockdev_set_info(int handle, uint16_t info);
int sock_close(int s);

uint16_t htons(uint16_t value);
uint32_t htonl(uint32_t value);
uint16_t ntohs(uint16_t value);
uint32_t ntohl(uint32_t value);

uint32_t inet_addr(const char* text);                  // network order, or INADDR_NONE
bool inet_parse(const char* text, uint32_t* address);  // "010" is 10: no octal
char* inet_ntoa(in_addr address);                      // one static buffer

// Prints the text, ": " and the error's text to stderr; tcperrno 0 takes errno.
void tcp_perror(const char* text);
// The table's text for a code below 67 (the run-time's text where the table has none).
const char* tcp_error_text(int code);

}  // namespace dosnet
