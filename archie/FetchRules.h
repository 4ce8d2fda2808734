// The rules of a download: which server names may become a local name as they are, the
// local path, what Cancel in the rename dialog means, and the message for the transfer
// library's failure code.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// An 8.3 name of the DOS alphabet whose part before the dot is no device name. With a
// path allowed, only the part after the last "\" is examined; else a "\" makes it invalid.
BOOL IsValidDosFileName(const char* name, BOOL allowPath);
// Cancel in the rename dialog goes on with the server's name, unless that name would
// leave the download directory or open a device ("\", "/", ":" or a device name).
BOOL RenameCancelKeepsName(const char* name);
// The directory, a "\" unless it ends with one (none after an empty directory), the name.
CString JoinLocalPath(const char* directory, const char* name);
// The string id for a failure code of the library: 2 -> 4, 4 -> 10, 5 -> 5, 6 -> 6,
// 7 -> 7, other codes from 1 to 12 -> 8, anything else -> 9.
int DownloadErrorId(int code);
// That string, for 8 and 9 followed by the code and ").".
CString DownloadErrorText(int code);
