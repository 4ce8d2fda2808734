// The commands that act on the server over the control connection alone: the
// directory commands with their X-variant fallback and the other one-line commands
// as one table, rename, allocate, quote and site, and mdelete.
#pragma once
#include <cstdint>

namespace dosftp {

// How a row of the table takes its argument.
enum class ServerArgument {
    None,       // sends the command alone
    Asked,      // required: asked at the keyboard when missing
    Optional,   // sent when given
};

struct ServerCommand {
    const char* name;           // the command table's row
    const char* synonym;        // a second row that runs it, or null
    ServerArgument argument;
    const char* prompt;         // for an asked argument
    const char* command;        // "CWD": sent alone, or with " %s"
    const char* retry;          // sent instead after a 500 reply, or null
    const char* retry_message;  // printed before the retry when verbose
    bool forces_verbose;        // verbose is on while it runs (so its replies show)
};

constexpr int kServerCommands = 9;
extern const ServerCommand ftp_server_commands[kServerCommands];

// cd, cwd, cdup, pwd, md, mkdir, rd, rmdir, delete, system, noop and hosthelp: the
// row of the command word.
int16_t ftpcmd_server(int argc, char** argv);

int16_t ftpcmd_rename(int argc, char** argv);
int16_t ftpcmd_allocate(int argc, char** argv);
int16_t ftpcmd_quote(int argc, char** argv);
int16_t ftpcmd_site(int argc, char** argv);
int16_t ftpcmd_mdelete(int argc, char** argv);

// The prefix and the words after the command word joined by single blanks, sent as one
// command; 1xx replies are followed until a final one.
void ftp_send_quoted(const char* prefix, int argc, char** argv);

}  // namespace dosftp
