// Keeping the remote file date on received files: SYST says which listing layout the
// server gives, a one-file LIST gives the date, and the DOS file-time service sets it.
#pragma once

namespace dosftp {

// 0 when the file just received, at the host path it was written to, got the remote
// file's date; -1 otherwise (after the message of the step that failed; a listing line
// without a date has none, nor a path that is no plain file). The received file is
// kept either way.
int ftp_keep_remote_date(const char* remote, const char* path);

}  // namespace dosftp
