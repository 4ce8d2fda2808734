// The status display.
#include "Status.h"

#include "Control.h"
#include "NameMapping.h"
#include "Settings.h"
#include "Shell.h"
#include "Toggles.h"

#include <cstdio>

namespace dosftp {

// Prints the state that other commands leave in ftp_settings, ftp_conn, the command count and the
// translation and name maps. It changes nothing but ftp_cmd_status, which it sets to 0. The type
// and the other transfer settings are shown only while connected, the two maps only while they are
// on.
int16_t ftpcmd_status(int, char**)
{
    const FtpSettings& s = ftp_settings;
    if (s.pasv)
        std::printf("Passive data mode.\n");
    if (ftp_conn.connected) {
        std::printf("Connected to: %s.\n", ftp_conn.host);
        std::printf("Transfer settings:  ");
        std::printf("type %s, %s structure, %s mode, %s form.\n", s.type_name, ftp_conn.structure, ftp_conn.mode,
                    ftp_conn.form);
    } else {
        std::printf("Not connected.\n");
    }
    std::printf("\nFlags:\n");
    std::printf("Automatic binary transfer of .*bin files: %s\n", ftp_onoff(s.autobin));
    std::printf("Show hash marks during data transfer: %s\n", ftp_onoff(s.hash));
    std::printf("Show byte count during data transfer: %s\n", ftp_onoff(s.bytecount));
    // Verbose is shown by its opposite, so verbose 0 reads as quiet mode on.
    std::printf("Quiet mode: %s\n", ftp_onoff(!s.verbose));
    std::printf("Prompting for optional arguments: %s\n", ftp_onoff(s.interactive));
    std::printf("Overwrite current files silently: %s\n", ftp_onoff(s.overwrite));
    std::printf("Keep remote file date: %s\n", ftp_onoff(s.keepdate));
    // ftp_get_command counts a line before it is dispatched, so status typed as the first command
    // reports 1 command.
    if (ftp_command_count == 1)
        std::printf("1 command has been issued\n");
    else
        std::printf("%u commands have been issued\n", ftp_command_count);
    if (ftp_translate_on)
        std::printf("\nCharacter translation: (in) %s (out) %s\n", ftp_translate_in.c_str(), ftp_translate_out.c_str());
    if (ftp_map_on)
        std::printf("Nmap: (in) %s (out) %s\n", ftp_map_in.c_str(), ftp_map_out.c_str());
    ftp_cmd_status = 0;
    return 0;
}

}  // namespace dosftp
