// The status command: the connection, the transfer settings, the flags and the
// number of commands issued.
#pragma once
#include <cstdint>

namespace dosftp {

int16_t ftpcmd_status(int argc, char** argv);

}  // namespace dosftp
