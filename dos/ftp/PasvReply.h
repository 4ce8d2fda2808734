// The numbers of a 227 reply: "(h1,h2,h3,h4,p1,p2)", found from the first comma.
#pragma once
#include <cstdint>

namespace dosftp {

// Six numbers of 0 to 255, each ended by one non-digit; a ")" or CR after one of the
// first five (or the end of the text) means too few. True when all six are there.
bool ftp_parse_pasv(const char* text, uint8_t numbers[6]);

}  // namespace dosftp
