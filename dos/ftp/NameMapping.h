// Character translation and name mapping of local and remote file names. The
// translate and nmap commands that set them come later; until then both are off and
// the names pass unchanged.
#pragma once
#include <string>

namespace dosftp {

extern int ftp_translate_on;
extern int ftp_map_on;
// What status shows while they are on: the character sets and the patterns.
extern std::string ftp_translate_in, ftp_translate_out;
extern std::string ftp_map_in, ftp_map_out;

std::string ftp_translate_name(const std::string& name);
std::string ftp_map_name(const std::string& name);

}  // namespace dosftp
