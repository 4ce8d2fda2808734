// The command shell: the command line record, keyboard and command-file input with the
// login-answer rules, masked entry, and dispatch through the command table.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace dosftp {

struct ftp_cmdline {
    char line[256];
    char** argv;
};

// The record the command loop, the prompts for missing arguments and the login
// answers all use.
extern ftp_cmdline ftp_line;

// Reads one line into the record and splits it. With keyboard_only set it always
// prompts at the keyboard and the line is not counted as a command.
void ftp_get_command(ftp_cmdline* cmdline, const char* prompt, int keyboard_only);

// Asks at the keyboard (keyboard-only form); the answer's first word, or empty.
std::string ftp_ask_word(const char* prompt);

// One keyboard line through the DOSKEY editor when present, else from stdin; null at
// the end of input. A line longer than the editor takes is read to its end and
// ignored: "Line too long, ignored.\n" and an empty line.
const char* ftp_read_line();
int ftp_doskey_present();

// Masked entry of a password or an account (or the next command-file line).
void ftp_read_hidden(ftp_cmdline* cmdline, const char* prompt);

void ftp_dispatch(ftp_cmdline* cmdline);

// The command-file stack: up to 8 files, the innermost read first.
constexpr int kMaxCommandFiles = 8;
bool ftp_push_command_file(std::FILE* file);   // false when 8 are open
int ftp_command_file_depth();
// Take's refusal of a ninth file.
void ftp_print_take_limit();
// take: pushes a command file, read before the one that named it.
int16_t ftpcmd_take(int argc, char** argv);

// True exactly while the depth is 0.
extern int ftp_keyboard_input;
// Set by the login commands around their prompt, so that a command file answers the
// prompt from its next line.
extern int ftp_await_user, ftp_await_password, ftp_await_account;
// Commands read, shown by status.
extern unsigned ftp_command_count;

// Tests: no files, nothing pushed back, no flags, the count at 0.
void ftp_shell_reset();

}  // namespace dosftp
