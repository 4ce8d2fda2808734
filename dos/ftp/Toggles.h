// The setting toggles of the ftp shell as one table (autobin, hash, keepdate,
// overwrite, prompt, verbose, pasv and the letters of toggle), and debug.
#pragma once
#include "Settings.h"

#include <cstdint>

namespace dosftp {

// "on" or "off".
const char* ftp_onoff(int flag);

struct FtpToggle {
    const char* command;          // the named command, or null (toggle b has none)
    char letter;                  // toggle's letter, or 0 (pasv has none)
    int FtpSettings::*flag;       // the setting it flips
    int FtpSettings::*excludes;   // turned off when this one goes on; toggle refuses while it is on
    const char* message;          // "...%s" with ftp_onoff of the state shown; ".\n" follows
    bool shows_quiet;             // the state shown is the opposite of the flag (verbose)
    int bytes_per_mark;           // shown after the state when on (hash)
};

constexpr int kToggles = 8;
extern const FtpToggle ftp_toggles[kToggles];

// The row of a named command, or of a toggle letter (any case); null for none.
const FtpToggle* ftp_find_toggle(const char* command);
const FtpToggle* ftp_find_toggle_letter(char letter);

// Flips the setting, turns off the one it excludes when it goes on, prints the message.
void ftp_flip(const FtpToggle& toggle);

// autobin, hash, keepdate, overwrite, prompt, verbose and pasv: the row of the command word.
int16_t ftpcmd_named_toggle(int argc, char** argv);
int16_t ftpcmd_toggle(int argc, char** argv);
int16_t ftpcmd_debug(int argc, char** argv);

}  // namespace dosftp
