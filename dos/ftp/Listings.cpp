// dir, list, ls, dp, show and rcmd.
#include "Listings.h"

#include "Control.h"
#include "LocalCommands.h"
#include "TempFile.h"
#include "Transfer.h"

#include <cstdio>
#include <string>
#include <strings.h>

namespace dosftp {

namespace {

// Runs the listing and remote-output commands as receives through ftp_recv_file. ftpcmd_dir names
// the user's local file or the screen as the target, while the other three receive into a TempFile
// and call ftp_page_file only after the receive returned 0. Each command returns 0 even when it
// fails; wrong usage shows as -1 in ftp_cmd_status.
bool listingUsage(int argc, char** argv)
{
    if (argc <= 3)
        return true;
    std::printf("usage: %s [remote-directory] [local-file]\n", argv[0]);
    ftp_cmd_status = -1;
    return false;
}

}  // namespace

int16_t ftpcmd_dir(int argc, char** argv)
{
    if (!listingUsage(argc, argv))
        return 0;
    const char* command = strncasecmp(argv[0], "ls", 2) == 0 ? "NLST" : "LIST";
    std::string remote = argc >= 2 ? argv[1] : "";
    std::string local = argc >= 3 ? argv[2] : "-";
    // The null pointer keeps "no directory named" distinct from an empty name.
    ftp_recv_file(command, local.c_str(), argc >= 2 ? remote.c_str() : nullptr, "w");
    return 0;
}

// The temporary file exists before the receive starts, so what was received is shown
// only when the receive worked: a refused or aborted one shows nothing.
int16_t ftpcmd_dp(int argc, char** argv)
{
    if (!listingUsage(argc, argv))
        return 0;
    std::string remote = argc >= 2 ? argv[1] : "";
    TempFile listing;
    if (!listing.ok())
        return 0;
    if (ftp_recv_file("LIST", listing.name(), argc >= 2 ? remote.c_str() : nullptr, "w") == 0)
        ftp_page_file(listing.name());
    return 0;
}

int16_t ftpcmd_show(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: %s [remote-file]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string remote = argv[1];
    TempFile file;
    if (!file.ok())
        return 0;
    if (ftp_recv_file("RETR", file.name(), remote.c_str(), "a") != 0)
        return 0;
    // Printed only after RETR worked, so a refused file leaves no empty frame on the screen.
    std::printf("----- start of file -----\n");
    ftp_page_file(file.name());
    std::printf("----- end of file --------\n");
    return 0;
}

int16_t ftpcmd_rcmd(int, char** argv)
{
    std::string command = "RCMD";
    // The words end at the null pointer in argv, not at a count. Typing "rcmd dir /w" builds "RCMD
    // dir /w".
    for (int i = 1; argv[i]; ++i)
        command += std::string(" ") + argv[i];
    TempFile output;
    if (!output.ok())
        return 0;
    if (ftp_recv_file(command.c_str(), output.name(), nullptr, "w") == 0)
        ftp_page_file(output.name());
    return 0;
}

}  // namespace dosftp
