// The VELDAR stand-in's translation between the kernel's BSD world and Linux: error
// numbers, socket levels and options, and socket addresses.
#pragma once
#include <cstddef>
#include <cstdint>

namespace veldar {

// Linux errno to the BSD numbering: 0 stays 0, 1-34 as they are (but EAGAIN is 35 and EDEADLK
// 11), the network errors by name to 35-65, anything else 66.
int errno_to_bsd(int linux_errno);

// A BSD level and option to Linux's; false when Linux has none (ENOPROTOOPT).
bool option_to_linux(int bsd_level, int bsd_option, int* level, int* option);

// The caller's 16-byte sockaddr_in (length byte, family byte) to a Linux sockaddr_in
// in `out` (at least 16 bytes); family 0 gives AF_UNSPEC. 0, or a BSD error (14 for a
// missing or short address, 47 for a family other than 0 and 2).
int sockaddr_from_dos(const uint8_t* dos, size_t length, void* out, unsigned* out_length);

// A Linux socket address to the caller's layout, at most `room` bytes of it written.
void sockaddr_to_dos(const void* linux_address, unsigned linux_length, uint8_t* dos, size_t room);

}  // namespace veldar
