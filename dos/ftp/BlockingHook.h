// What runs while a network call waits or a key interrupts: the blocking hook that
// watches for Ctrl-Break, the BIOS teletype output it prints with, and the Ctrl-C
// handler of the command loop, whose return point is an exception.
#pragma once
#include <cstdint>

namespace dosftp {

// Thrown by ftp_intr; caught at the top of the command loop (and during the start-up
// open, where it ends the program with status 0).
struct FtpInterrupt {};

// SIGINT at the prompt or inside a command.
void ftp_intr(int sig);

// Installed with tcp_set_blocking_hook; called again and again while a call waits.
void ftp_blocking_hook();

// Through the BIOS teletype service, one character at a time: the only output of the
// hook, which runs inside a pending call.
void ftp_tty_print(const char* text);

// Set by the hook on Ctrl-Break; the connect code clears it and reads it.
extern int ftp_break_seen;

// A wait with no byte for this long is given up: the hook cancels the call and sets
// ftp_wait_expired, which the code that sees the call fail reads (and clears).
constexpr uint32_t kSilentSeconds = 120;
extern int ftp_wait_expired;

// Tests: forget the last poll and the break timer.
void ftp_hook_reset();

}  // namespace dosftp
