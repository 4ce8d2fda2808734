// Character translation and name mapping of file names: the translate and nmap commands
// set them, and the transfer commands pass the local names they propose and the
// remote names they send through them.
#pragma once
#include <cstdint>
#include <string>

namespace dosftp {

extern int ftp_translate_on;
extern int ftp_map_on;
// The character sets (at most 16 characters each) and the patterns; status shows them.
extern std::string ftp_translate_in, ftp_translate_out;
extern std::string ftp_map_in, ftp_map_out;

constexpr size_t kTranslateSet = 16;
// A mapped name longer than this is not used: the name stays as it was.
constexpr size_t kMaxMappedName = 255;

// Each character of the name found in the in-set (regardless of case) becomes the
// out-set's character at its place, or goes when the out-set is shorter.
std::string ftp_translate_name(const std::string& name, const std::string& in, const std::string& out);
// The same with the sets of the translate command.
std::string ftp_translate_name(const std::string& name);

// The name matched against the in-pattern ($1 to $9 take tokens) and rebuilt from the
// out-pattern ($0 the name, $1 to $9 the tokens, [a,b] the first alternative that gives
// something, \ quoting). An unbalanced "[" prints "nmap: unbalanced brackets\n"; that, an
// empty result and one over 255 characters give the name unchanged.
std::string ftp_map_name(const std::string& name, const std::string& in, const std::string& out);
// The same with the patterns of the nmap command.
std::string ftp_map_name(const std::string& name);

int16_t ftpcmd_translate(int argc, char** argv);
int16_t ftpcmd_nmap(int argc, char** argv);

// Tests: both off, the sets and patterns empty.
void ftp_mapping_reset();

}  // namespace dosftp
