// The ftp program.
#include "Program.h"

int main(int argc, char** argv) { dosftp::ftp_main(argc, argv); }
