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

// Mode "w+b", "a+b", "w" or "a"; local "-" is stdout (not during mget). 0, or -1 on
// failure or abort. A file replaced or made is written beside its name and takes it
// only when every byte came and the final reply is 2xx; else the old file stays, the
// failure is printed ("Transfer of %s failed.\n") and the command status is -1.
int ftp_recv_file(const char* command, const char* local, const char* remote, const char* mode);
// Local "-" is stdin. 0; a send that broke off or that the server did not confirm is
// printed as failed and sets the command status to -1.
int ftp_send_file(const char* command, const char* local, const char* remote);

// Whether a receive to this local name goes to the screen.
bool ftp_to_screen(const char* local);
// The host path of the file the last successful receive wrote ("" for the screen): the
// file itself, whatever devices its name is like.
const char* ftp_received_path();

// SIGINT during a transfer and during mget.
void ftp_transfer_intr(int sig);

// Tests: every flag clear.
void ftp_transfer_reset();

}  // namespace dosftp
