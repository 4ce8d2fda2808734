// The help of the ftp program: the help and ? commands, the usage lines, the detailed
// help of -? and the help file of -??.
#pragma once
#include <cstdint>

namespace dosftp {

int16_t ftpcmd_help(int argc, char** argv);
void ftp_usage();
void ftp_detailed_help();
void ftp_help_file();

}  // namespace dosftp
