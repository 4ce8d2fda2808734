// The remote file date: not kept in this version.
#include "KeepDate.h"

namespace dosftp {

int ftp_keep_remote_date(const char* remote, const char* local)
{
    (void)remote;
    (void)local;
    return -1;
}

}  // namespace dosftp
