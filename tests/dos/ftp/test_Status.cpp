// status with what the program runs cannot show yet: character translation and name
// mapping on, shown after the count, and a command count of 0.
#include "dos/ftp/Status.h"

#include "dos/ftp/NameMapping.h"

#include "FtpTest.h"

TEST(Status, TranslationAndMappingLines)
{
    // The settings lines below that are not set here, such as the byte count being on, rest on the
    // defaults this restores.
    resetFtp();
    dosftp::ftp_conn.connected = 1;
    std::snprintf(dosftp::ftp_conn.host, sizeof dosftp::ftp_conn.host, "ftp.example.test");
    dosftp::ftp_settings.verbose = 1;
    dosftp::ftp_translate_on = dosftp::ftp_map_on = 1;
    dosftp::ftp_translate_in = "ab";
    dosftp::ftp_translate_out = "xy";
    dosftp::ftp_map_in = "$1.$2";
    dosftp::ftp_map_out = "$2.$1";
    // argv holds pointers to writable char, so the command name is an array and not a string
    // literal.
    char status[] = "status";
    char* argv[] = {status, nullptr};
    // Starting from -1 shows that the command itself sets the status to 0.
    dosftp::ftp_cmd_status = -1;
    Capture capture;
    dosftp::ftpcmd_status(1, argv);
    // Quiet mode is the reverse of verbose, so verbose=1 prints as off. The command is called
    // directly and not read through the shell, which is why the count stays at 0.
    EXPECT_EQ(capture.out(),
              "Connected to: ftp.example.test.\n"
              "Transfer settings:  type ascii, file structure, stream mode, non-print form.\n"
              "\nFlags:\n"
              "Automatic binary transfer of .*bin files: off\n"
              "Show hash marks during data transfer: off\n"
              "Show byte count during data transfer: on\n"
              "Quiet mode: off\n"
              "Prompting for optional arguments: on\n"
              "Overwrite current files silently: off\n"
              "Keep remote file date: off\n"
              "0 commands have been issued\n"
              "\nCharacter translation: (in) ab (out) xy\n"
              "Nmap: (in) $1.$2 (out) $2.$1\n");
    EXPECT_EQ(dosftp::ftp_cmd_status, 0);
    // There is no fixture to tidy up here, so the global switches are put back by hand for the
    // tests that follow.
    dosftp::ftp_translate_on = dosftp::ftp_map_on = 0;
    dosftp::ftp_conn.connected = 0;
}
