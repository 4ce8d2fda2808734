// The toggle table, the named toggles, toggle and debug.
#include "Toggles.h"

#include "CmdTab.h"
#include "Control.h"
#include "Shell.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dosftp {

// Switches the on/off settings through one table, whose rows point at FtpSettings members. A named
// command finds its row by its full name and toggle by a letter; both end in ftp_flip, which
// changes the flag, clears an excluded one and prints the new state. Only toggle refuses to flip
// while the excluded flag is on. The debug level is a number and is handled apart from the table.
const char* ftp_onoff(int flag) { return flag ? "on" : "off"; }

const FtpToggle ftp_toggles[kToggles] = {
    {"autobin", 'a', &FtpSettings::autobin, nullptr, "Automatic binary transfer mode %s", false, 0},
    {nullptr, 'b', &FtpSettings::bytecount, &FtpSettings::hash, "Byte count printing %s", false, 0},
    {"hash", 'h', &FtpSettings::hash, &FtpSettings::bytecount, "Hash mark printing %s", false, 1024},
    {"keepdate", 'k', &FtpSettings::keepdate, nullptr, "Keepdate mode %s", false, 0},
    {"overwrite", 'o', &FtpSettings::overwrite, nullptr, "Overwrite mode %s", false, 0},
    {"prompt", 'p', &FtpSettings::interactive, nullptr, "Interactive mode %s", false, 0},
    {"verbose", 'q', &FtpSettings::verbose, nullptr, "Quiet mode %s", true, 0},
    {"pasv", 0, &FtpSettings::pasv, nullptr, "Passive mode %s", false, 0},
};

const FtpToggle* ftp_find_toggle(const char* command)
{
    for (const FtpToggle& t : ftp_toggles)
        if (t.command && command && std::strcmp(t.command, command) == 0)
            return &t;
    return nullptr;
}

const FtpToggle* ftp_find_toggle_letter(char letter)
{
    char lower = (char)std::tolower((unsigned char)letter);
    // The test for a zero letter keeps pasv, which has none, from matching a NUL.
    for (const FtpToggle& t : ftp_toggles)
        if (t.letter && t.letter == lower)
            return &t;
    return nullptr;
}

void ftp_flip(const FtpToggle& t)
{
    int& flag = ftp_settings.*t.flag;
    flag = !flag;
    // Hash and bytecount exclude each other: turning hash on clears bytecount, and the other way
    // round. Turning one off leaves the other as it is, so both may be off.
    if (flag && t.excludes)
        ftp_settings.*t.excludes = 0;
    std::printf(t.message, ftp_onoff(t.shows_quiet ? !flag : flag));
    if (flag && t.bytes_per_mark)
        std::printf(" (%d bytes/hash mark)", t.bytes_per_mark);
    std::printf(".\n");
}

int16_t ftpcmd_named_toggle(int, char** argv)
{
    // The command word may be an abbreviation: its row in the command table names it.
    const cmd_entry* row = ftp_lookup_command(argv[0]);
    const FtpToggle* t = row && row != kAmbiguousCommand ? ftp_find_toggle(row->name) : nullptr;
    if (t)
        ftp_flip(*t);
    return 0;
}

int16_t ftpcmd_toggle(int argc, char** argv)
{
    if (argc > 2) {
        std::printf("usage: %s [a | b | h | o | p | q | k]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string answer = argc >= 2 ? argv[1] : ftp_ask_word("toggle flag (a/b/h/o/p/q/k)?:");
    if (answer.empty())
        return 0;
    char letter = answer[0];
    const FtpToggle* t = ftp_find_toggle_letter(letter);
    if (!t) {
        std::printf("Invalid toggle flag: %c\n", letter);
        return 0;
    }
    // Looks at the other flag only: with bytecount on, h is refused but b turns it off. The hash
    // command does not come this way and switches over at once.
    if (t->excludes && ftp_settings.*t->excludes) {
        std::printf("Both Hashing and Bytecount can not be on together.\n");
        return 0;
    }
    ftp_flip(*t);
    return 0;
}

int16_t ftpcmd_debug(int argc, char** argv)
{
    int level;
    if (argc > 1) {
        // Text that does not start with a number gives 0, which turns debugging off.
        long value = std::strtol(argv[1], nullptr, 10);
        if (value < 0) {
            std::printf("%s: bad debugging value.\n", argv[1]);
            ftp_cmd_status = -1;
            return 0;
        }
        // Where long is wider than int, a larger value is held at INT_MAX.
        level = value > INT_MAX ? INT_MAX : (int)value;
    } else {
        // Without an argument 0 becomes 1, and any other level becomes 0.
        level = !ftp_settings.debug;
    }
    ftp_settings.debug = level;
    std::printf("Debugging %s (debug=%d).\n", ftp_onoff(level), level);
    return 0;
}

}  // namespace dosftp
