// The transfer commands: get, getappend, put, send, append, storunique, mget and
// mput, with DOS names, automatic binary, the overwrite question and the remote list.
#pragma once
#include <cstdint>

namespace dosftp {

int16_t getit(int argc, char** argv, int append, const char* mode);
int16_t ftpcmd_get(int argc, char** argv);
int16_t ftpcmd_getappend(int argc, char** argv);
int16_t ftpcmd_put(int argc, char** argv);
int16_t ftpcmd_storunique(int argc, char** argv);
int16_t ftpcmd_mget(int argc, char** argv);
int16_t ftpcmd_mput(int argc, char** argv);

// The next remote name for the patterns (an NLST list in a temporary file), or null.
// Without patterns: the list is released.
const char* ftp_remote_glob(char** patterns);

}  // namespace dosftp
