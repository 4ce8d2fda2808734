// Keeping the remote file date on received files. Not there yet: every request fails,
// so the caller says the date could not be kept.
#pragma once

namespace dosftp {

// 0 when the local file got the remote file's date, -1 otherwise.
int ftp_keep_remote_date(const char* remote, const char* local);

}  // namespace dosftp
