// DOS 8.3 names for the local copies of remote files (and the default remote name of
// put): the tail of the name made of characters DOS allows, cut to eight and three.
#pragma once
#include <string>

namespace dosftp {

// "/pub/tools/longfilename.text" gives "longfile.tex"; ".profile" gives "profile".
std::string ftp_dos_name(const char* source);

// Whether DOS allows the byte in a file name.
bool ftp_dos_name_char(unsigned char c);

}  // namespace dosftp
