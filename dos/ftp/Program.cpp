// Start-up, options and the command loop of ftp.
#include "Program.h"

#include "BlockingHook.h"
#include "Control.h"
#include "DataConn.h"
#include "FtpHelp.h"
#include "Settings.h"
#include "Shell.h"
#include "TransferCommands.h"

#include "dos/netlib/Help.h"
#include "dos/netlib/HostDb.h"
#include "dos/netlib/Kernel.h"
#include "platform/dos/Files.h"
#include "platform/dos/Signals.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace dosftp {

// Starts the client, applies its options and then runs commands in a loop that has no normal end.
// Defaults come first, then the stored settings, then the command line, so later sources override
// earlier ones. Command files named by options are opened during parsing, and whether input starts
// at the keyboard is decided from the stack they leave. An FtpInterrupt during the opening
// connection ends the program; in the command loop it leads back to the prompt.
ExitSeam ftp_exit_seam = nullptr;

void ftp_exit(int status)
{
    // An mget or mdelete that ends here (a hung connection) leaves no list file behind.
    ftp_remote_glob(nullptr);
    // A function installed here has to leave by throwing; if it returned, the process would end
    // below all the same.
    if (ftp_exit_seam)
        ftp_exit_seam(status);
    std::fflush(nullptr);
    std::exit(status);
}

namespace {

[[noreturn]] void invalidOption(char letter)
{
    std::printf("ERROR:  Invalid option \"%c\"\n\n", letter);
    ftp_usage();
    std::printf("\n        (For more help, enter FTP -?)\n");
    ftp_exit(1);
}

void openCommandFile(const char* name)
{
    std::FILE* f = dos::fopen(name, "r");
    if (!f) {
        std::printf("Error:  Unable to open command file:");
        std::printf("%s\n", name);
        ftp_exit(1);
    }
    // A refused push leaves the file with this function, which closes it before exiting.
    if (!ftp_push_command_file(f)) {
        std::fclose(f);
        ftp_print_take_limit();
        ftp_exit(1);
    }
}

char* literal(const char* text) { return const_cast<char*>(text); }

}  // namespace

void ftp_parse_args(int argc, char** argv, FtpArgs* out)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            // The first bare word is the host. A later one starting with 1 to 9 is the port, and
            // the last such one counts; anything else is an error.
            if (out->host.empty())
                out->host = arg;
            else if (arg[0] >= '1' && arg[0] <= '9')
                out->port = arg;
            else {
                std::printf("Error: too many hosts.\n");
                ftp_exit(1);
            }
            continue;
        }
        // With "-ff one two", the first f opens "one" and the second "two"; i is then moved past
        // both, so neither is read as a host.
        int taken = i;   // each f takes the next argument not taken yet
        for (const char* p = arg + 1; *p; ++p) {
            switch (std::tolower((unsigned char)*p)) {
            case 'a':
                ftp_settings.autobin = 1;
                break;
            case 'b':
                // Switching the byte count on switches hash marks off, and h does the reverse.
                // Both letters toggle, so they can also undo a stored setting.
                if (ftp_settings.bytecount) {
                    ftp_settings.bytecount = 0;
                } else {
                    ftp_settings.bytecount = 1;
                    ftp_settings.hash = 0;
                }
                break;
            case 'd':
                ftp_settings.sock_debug = 1;
                break;
            case 'f':
                if (taken + 1 >= argc) {
                    std::printf("Error: no command file after -f option.\n");
                    ftp_exit(1);
                }
                openCommandFile(argv[++taken]);
                break;
            case 'h':
                if (ftp_settings.hash) {
                    ftp_settings.hash = 0;
                } else {
                    ftp_settings.hash = 1;
                    ftp_settings.bytecount = 0;
                }
                break;
            case 'k':
                ftp_settings.keepdate = 1;
                break;
            case 'o':
                ftp_settings.overwrite = 1;
                break;
            case 'p':
                ftp_settings.interactive = 0;
                break;
            case 'q':
                ftp_settings.verbose = 0;
                break;
            case 'v':
                ftp_settings.verbose = 1;
                break;
            default:
                invalidOption(*p);
            }
        }
        i = taken;
    }
}

void ftp_main(int argc, char** argv)
{
    dosnet::set_program_version("3.0");
    if (argc > 1 && std::strcmp(argv[1], "-?") == 0) {
        ftp_detailed_help();
        ftp_exit(1);
    }
    if (argc > 1 && std::strcmp(argv[1], "-??") == 0) {
        ftp_help_file();
        ftp_exit(1);
    }
    if (dosnet::tcp_init() != 0) {
        std::fprintf(stderr, "ERROR:  VELDAR is probably not running.\n");
        std::fprintf(stderr, "        Please verify that you have started Kelstack.\n");
        ftp_exit(1);
    }
    dosnet::tcp_set_blocking_hook(ftp_blocking_hook);
    dosnet::servent* service = dosnet::getservbyname("ftp", "tcp");
    if (!service) {
        std::fprintf(stderr, "ftp: ftp/tcp: unknown service\n");
        ftp_exit(1);
    }
    ftp_default_port = (uint16_t)service->s_port;
    ftp_settings_defaults(&ftp_settings);
    ftp_read_settings(netrig_profile(), &ftp_settings);
    ftp_await_user = ftp_await_password = ftp_await_account = 0;

    FtpArgs args;
    ftp_parse_args(argc, argv, &args);
    // This must follow parsing, because f pushes command files and so changes the depth.
    ftp_keyboard_input = ftp_command_file_depth() == 0;
    ftp_port_state = -1;

    if (!args.host.empty()) {
        try {
            // This connection is made outside the command loop, so it needs its own handler and
            // catch.
            dos::signal(SIGINT, ftp_intr);
            std::vector<char*> words = {literal("open"), &args.host[0]};
            if (!args.port.empty())
                words.push_back(&args.port[0]);
            // The word list ends in a null that the count leaves out: host and port given, open is
            // called with 3 and the words "open", host, port.
            words.push_back(nullptr);
            ftpcmd_open((int)words.size() - 1, words.data());
        } catch (const FtpInterrupt&) {
            ftp_exit(0);   // before the first prompt
        }
    }
    bool first = true;
    for (;;) {
        // The try sits inside the outer loop, so an interrupt drops the command at hand and the
        // next pass prompts again.
        try {
            if (first) {
                first = false;
                dos::signal(SIGINT, ftp_intr);
            }
            for (;;) {
                ftp_get_command(&ftp_line, "ftp>", 0);
                if (!ftp_line.argv[0])
                    continue;
                ftp_dispatch(&ftp_line);
            }
        } catch (const FtpInterrupt&) {
            // Back to the prompt.
        }
    }
}

}  // namespace dosftp
