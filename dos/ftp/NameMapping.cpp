// Translation and mapping, off until their commands exist.
#include "NameMapping.h"

namespace dosftp {

int ftp_translate_on = 0;
int ftp_map_on = 0;
std::string ftp_translate_in, ftp_translate_out;
std::string ftp_map_in, ftp_map_out;

std::string ftp_translate_name(const std::string& name) { return name; }

std::string ftp_map_name(const std::string& name) { return name; }

}  // namespace dosftp
