// The receive and send engines: one command's data in 8192-byte blocks between the
// data connection and a local file (or the screen, or stdin), with hash marks or a
// byte counter, statistics and the abort on Ctrl-C or Ctrl-Break.
#pragma once

namespace dosftp {

// Set by the transfer interrupt and the blocking hook; the loops test it per block.
extern int ftp_abort_flag;
// Set when a data loop starts; cleared when a receive fails or is aborted, a send is
// aborted, or a connection is opened. The blocking hook reads it.
extern int ftp_transfer_flag;
extern int ftp_append_flag;
extern int ftp_unique_flag;
extern int ftp_mget_running;

// Mode "w+b", "a+b", "w" or "a"; local "-" is stdout. 0, or -1 on failure or abort.
int ftp_recv_file(const char* command, const char* local, const char* remote, const char* mode);
// Local "-" is stdin. 0.
int ftp_send_file(const char* command, const char* local, const char* remote);

// SIGINT during a transfer and during mget.
void ftp_transfer_intr(int sig);

// Tests: every flag clear.
void ftp_transfer_reset();

}  // namespace dosftp
