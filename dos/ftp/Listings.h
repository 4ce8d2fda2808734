// The listing commands: dir, list and ls into a local file or onto the screen.
#pragma once
#include <cstdint>

namespace dosftp {

// NLST when the command word begins with "ls", else LIST; the local file "-" (the
// default) is the screen.
int16_t ftpcmd_dir(int argc, char** argv);

}  // namespace dosftp
