// dir, list and ls.
#include "Listings.h"

#include "Control.h"
#include "Transfer.h"

#include <cstdio>
#include <string>
#include <strings.h>

namespace dosftp {

int16_t ftpcmd_dir(int argc, char** argv)
{
    if (argc > 3) {
        std::printf("usage: %s [remote-directory] [local-file]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    const char* command = strncasecmp(argv[0], "ls", 2) == 0 ? "NLST" : "LIST";
    std::string remote = argc >= 2 ? argv[1] : "";
    std::string local = argc >= 3 ? argv[2] : "-";
    ftp_recv_file(command, local.c_str(), argc >= 2 ? remote.c_str() : nullptr, "w");
    return 0;
}

}  // namespace dosftp
