// The listing commands: dir, list and ls into a local file or onto the screen, and dp,
// show and rcmd, whose output is received into a temporary file and shown through the
// pager.
#pragma once
#include <cstdint>

namespace dosftp {

// NLST when the command word begins with "ls", else LIST; the local file "-" (the
// default) is the screen.
int16_t ftpcmd_dir(int argc, char** argv);

// LIST paged; a local-file argument is accepted and not used.
int16_t ftpcmd_dp(int argc, char** argv);
// RETR of one file, paged between start and end lines.
int16_t ftpcmd_show(int argc, char** argv);
// "RCMD" and the words: the server's output of the command comes on the data connection.
int16_t ftpcmd_rcmd(int argc, char** argv);

}  // namespace dosftp
