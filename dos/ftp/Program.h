// The ftp program: start-up in its fixed order, the option parser and the command
// loop; and the program's one way out, which tests can catch.
#pragma once
#include <string>

namespace dosftp {

// Never returns.
[[noreturn]] void ftp_main(int argc, char** argv);

// Ends the program with the status. Tests install a function that throws instead.
typedef void (*ExitSeam)(int status);
extern ExitSeam ftp_exit_seam;
[[noreturn]] void ftp_exit(int status);

// The command line's options, host and port, after ftp_parse_args.
struct FtpArgs {
    std::string host;
    std::string port;
};
// Options act on the settings and the command-file stack; a bad one prints its
// message and exits with status 1.
void ftp_parse_args(int argc, char** argv, FtpArgs* out);

}  // namespace dosftp
