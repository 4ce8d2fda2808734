// The FTP control connection: its state, opening it and reading the greeting, one
// command line and its reply, the login dialogue, closing, and forgetting a
// connection that broke.
#pragma once
#include "dos/netlib/Socket.h"
#include "ReplyReader.h"

#include <cstddef>
#include <cstdint>

namespace dosftp {

struct FtpConnection {
    int control = -1;             // the control socket, -1 when none
    int data = -1;                // the data socket of the transfer in progress, -1 when none
    int connected = 0;            // open and greeted
    char host[81] = "";           // as given to open, or the resolved official name
    dosnet::sockaddr_in remote;   // the server's control address
    dosnet::sockaddr_in local;    // our end of the control connection
    ReplyReader replies;
    // Reset by open; the byte size is what TYPE L sends.
    char form[12] = "non-print";
    char mode[12] = "stream";
    char structure[12] = "file";
    char bytesize[4] = "8";
    int16_t form_code = 1, mode_code = 1, structure_code = 1, bytesize_value = 8;
};

extern FtpConnection ftp_conn;
// -1 after a command failed locally, 0 after status.
extern int16_t ftp_cmd_status;
// Set when a transfer failed, or a server was given up, while commands came from a
// command file: the run then ends with status 1.
extern int ftp_run_failed;
// The port of the "ftp"/"tcp" service entry, network order: open's default.
extern uint16_t ftp_default_port;

// Formatted commands are at most this long before their CR LF.
constexpr size_t kMaxCommandLine = 253;
// File names given to the transfer commands and passwords are at most this long.
constexpr size_t kMaxName = 79;

// Port in network order. The greeting's code (> 0), 0 when no socket could be made,
// -1 on any other failure.
int ftp_connect_host(const char* host, uint16_t port);

// Sends one command line with CR LF and returns the reply's code (or -1); 0 without a
// control connection. A line over 253 characters is refused with "%s: too long.\n"
// (the command word) and nothing is sent: -1.
int ftp_command(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads one reply; with a buffer its text goes there (at most size - 1 characters),
// else to the console when verbose. The code, or -1.
int ftp_read_reply(char* buffer, size_t size);

// Refuses a name over 79 characters: "%s: too long.\n", status -1; false then.
bool ftp_name_fits(const char* name);

int16_t ftpcmd_open(int argc, char** argv);
int16_t ftpcmd_user(int argc, char** argv);
int16_t ftpcmd_password(int argc, char** argv);
int16_t ftpcmd_account(int argc, char** argv);
int16_t ftpcmd_close(int argc, char** argv);
int16_t ftpcmd_quit(int argc, char** argv);

void ftp_lost_connection();

// A failure the exit status of a command-file run must show.
void ftp_note_failure();
// Gives up a server that stays silent past kSilentSeconds (the wait the hook cut short),
// or whose reply has no end: says so, forgets the connection and notes the failure.
void ftp_give_up_silent();
void ftp_give_up_endless();

// Tests: no connection, an empty reply buffer.
void ftp_control_reset();

}  // namespace dosftp
