// Data connections: the active set-up with PORT (and the fallback without it), the
// passive set-up with PASV, accepting the server's connection, the abort sequence on
// the control connection, and the transfer clock and statistics.
#pragma once
#include "dos/netlib/Socket.h"

#include <cstdint>

namespace dosftp {

// -1 undecided, 0 off for one attempt, 1 on.
extern int16_t ftp_port_state;
// Active: where we listen. Passive: the server's data address.
extern dosnet::sockaddr_in ftp_data_addr;

// Active set-up: 0 on success, 1 on failure.
int ftp_init_data_conn();
// Accepts the server's connection; only the control peer's address is taken. The data
// socket becomes the accepted one (or -1).
void ftp_accept_data_conn();
// PASV: 1 on success, 0 on failure.
int ftp_passive_request();
void ftp_passive_connect();
void ftp_abort_transfer();

struct FtpTime {
    int32_t seconds;
    int32_t microseconds;
};
void ftp_get_time(FtpTime* out);
void ftp_time_diff(FtpTime* out, const FtpTime* later, const FtpTime* earlier);
void ftp_print_transfer_stats(const char* label, int64_t bytes, const FtpTime* start, const FtpTime* stop);

// Closes the data socket, if any, and marks it none.
void ftp_close_data();

}  // namespace dosftp
