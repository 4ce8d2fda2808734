// The command table of the ftp shell: 62 rows of name, help text, whether the command
// needs a connection, and handler; and the look-up by exact name or unique prefix.
#pragma once
#include <cstdint>

namespace dosftp {

typedef int16_t (*cmd_handler)(int argc, char** argv);

struct cmd_entry {
    const char* name;
    const char* help;
    uint8_t needs_connection;
    cmd_handler handler;
};

constexpr int kCommandCount = 62;
// The rows in help order, ended by a row whose name is null.
extern const cmd_entry cmdtab[kCommandCount + 1];

// What a look-up of a name that several rows begin with gives.
extern const cmd_entry* const kAmbiguousCommand;

// The row named exactly, else the one row the name is a prefix of; kAmbiguousCommand
// for several, null for none.
const cmd_entry* ftp_lookup_command(const char* name);

}  // namespace dosftp
