// The ping program's state, shared by its tasks, and its pieces: options, echo
// requests, reply parsing and printing, the summary and the tasks. Output goes to
// sinks, so that the pieces can be tested and fuzzed without a terminal.
#pragma once
#include "dos/netlib/Socket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dosping {

struct PingSink {
    virtual void write(const char* text, size_t length) = 0;
    virtual void flush() {}
    virtual ~PingSink() = default;
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Standard output, standard error and the console (fd 1, unbuffered) by default.
extern PingSink* ping_out;
extern PingSink* ping_err;
extern PingSink* ping_console;

constexpr int kMaxDataLength = 8128;   // the data length must stay below it
constexpr int kDefaultDataLength = 56;
constexpr int kRecordRouteRoom = 40;

enum : uint8_t {
    F_FLOOD = 0x01,
    F_INTERVAL = 0x02,
    F_NUMERIC = 0x04,
    F_PINGFILLED = 0x08,
    F_QUIET = 0x10,
    F_RROUTE = 0x20,
    F_SO_DEBUG = 0x40,
    F_SO_DONTROUTE = 0x80,
};

struct PingTime {
    int32_t tv_sec;
    int32_t tv_usec;
};

struct PingState {
    uint8_t options = 0;
    int verbose = 0;
    int32_t npackets = 0;     // 0: no limit
    int16_t preload = 0;
    uint16_t interval = 1;    // seconds
    uint16_t datalen = kDefaultDataLength;
    PingTime timeout = {0, 500000};
    int timing = 0;
    uint32_t ntransmitted = 0, nreceived = 0, nrepeats = 0, nunanswered = 0, ntimeouts = 0;
    int32_t tmin = 0x7FFFFFFF, tmax = 0;
    uint32_t tsum = 0;
    int exit_status = 1;
    uint8_t rcvd_tbl[1024 / 8] = {};
    std::string host;          // the argument
    std::string hostname;      // its text, or the resolved official name
    dosnet::sockaddr_in whereto = {};
    uint16_t ident = 0;
    int s = -1;
    uint8_t outpack[8 + kMaxDataLength] = {};
    uint8_t old_rr[kRecordRouteRoom] = {};
    int old_rrlen = 0;
};
extern PingState ping;
// Tests: the state as at program start.
void ping_reset(void);

// Ends the program (tests install a seam that sees the status first).
typedef void (*PingExitSeam)(int status);
extern PingExitSeam ping_exit_seam;
[[noreturn]] void ping_exit(int status);

[[noreturn]] void ping_main(int argc, char** argv);
// Options and the host; errors print and exit with 1, help exits with 0.
void ping_parse_options(int argc, char** argv);
void ping_usage(void);
void ping_detailed_help(void);
void ping_help_file(void);
void ping_set_pattern(uint8_t* data, const char* text);

uint16_t ping_checksum(const uint8_t* buffer, int length);
void ping_get_time(PingTime* out);
void tvsub(PingTime* out, const PingTime* in);
void ping_send_echo(void);

void ping_parse_reply(const uint8_t* packet, int length, const dosnet::sockaddr_in* from);
void ping_print_icmp(const uint8_t* icmp, int length);
void ping_print_ip_header(const uint8_t* ip, int length);
void ping_print_ports(const uint8_t* ip, int length);
const char* ping_format_addr(uint32_t address);

// The summary and the exit; also the SIGINT handler.
[[noreturn]] void ping_finish(int sig);
void ping_blocking_hook(void);
void ping_sender_task(uint32_t argument);
void ping_keyboard_task(uint32_t argument);
// Yields until n BIOS ticks have passed; whether a key waits then.
bool ping_sleep_ticks(uint32_t n);

}  // namespace dosping
