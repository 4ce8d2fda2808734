// The commands that act on this machine: lcd and the shell escape "!", and the pager
// that dp, show and rcmd show their files through. The DOS command interpreter is the
// user's shell ($SHELL, else /bin/sh), and "TYPE file | MORE" is cat piped into
// ${PAGER:-more}.
#pragma once
#include <cstdint>
#include <string>

namespace dosftp {

// Commands handed to the interpreter are at most this long.
constexpr size_t kMaxShellCommand = 255;

// No argument: the current directory. "x:" (any path with a colon second) cannot
// change the drive: there are none. Else the directory, found regardless of case.
int16_t ftpcmd_lcd(int argc, char** argv);

// "!cmd a b" and "! cmd a b" run "cmd a b " through /bin/sh, as typed; "!" alone the
// interactive shell. The word vector is read to its end; argc is not used.
int16_t ftpcmd_shell(int argc, char** argv);

// The command that pages a file of the program's own making.
std::string ftp_pager_command(const char* file);
// Runs it; the console leaves raw mode meanwhile.
void ftp_page_file(const char* file);

}  // namespace dosftp
