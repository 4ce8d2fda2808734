// The product banner and the detailed help file (<program>.LST) of the DOS programs.
#pragma once

namespace dosnet {

// The program's version ("3.0" for ftp, "1" for ping), set once at start.
void set_program_version(const char* version);
// The version text: the version and two empty sub-versions, in a static buffer.
const char* format_version(void);
// "FTP Version 3.0 - ORV Tarnwell Version 3.0 for Windows" and a new line.
void print_banner(const char* program);
// Finds <program>.LST through TCPHELP, the HelpPath key of NETRIG.INI's VELDAR
// section, or ETC\..\HELP, and prints it after the banner: 0, or -1.
int show_help_file(const char* program);

}  // namespace dosnet
