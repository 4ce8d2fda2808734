// The ping program's sinks, state, exit, command line, fill pattern and help texts.
#include "Ping.h"

#include "dos/netlib/Help.h"

#include "platform/dos/Console.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dosping {

// Turns the command line into the shared ping state and gives the program its ways to print and to
// end. ping_parse_options walks the arguments once and writes flags, numbers, fill pattern and
// host straight into ping, which ping_main reads afterwards. PingSink::printf formats a text of
// whatever length and hands it to the sink's write in one piece. Errors and help leave through
// ping_exit, so nothing after those calls is reached.
void PingSink::printf(const char* format, ...)
{
    char small[512];
    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf uses up the argument list, so the second pass for a long text needs a
    // copy taken beforehand.
    va_list copy;
    va_copy(copy, arguments);
    int n = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    // A format that cannot be converted prints nothing.
    if (n < 0) {
        va_end(copy);
        return;
    }
    // The array also has to hold the NUL, so 511 characters still fit and 512 take the path
    // through the string.
    if ((size_t)n < sizeof small) {
        write(small, (size_t)n);
    } else {
        std::string big((size_t)n + 1, '\0');
        std::vsnprintf(&big[0], big.size(), format, copy);
        write(big.data(), (size_t)n);
    }
    va_end(copy);
}

namespace {

// Holds the address of the stdout or stderr variable, not its value, so the stream is looked up at
// each write and a later change of the variable is followed.
struct FileSink : PingSink {
    std::FILE* const* file;
    explicit FileSink(std::FILE* const* f) : file(f) {}
    void write(const char* text, size_t length) override { std::fwrite(text, 1, length, *file); }
    void flush() override { std::fflush(*file); }
};

// Writes straight to the console and keeps the empty flush of the base, as nothing is buffered
// here.
struct ConsoleSink : PingSink {
    void write(const char* text, size_t length) override { dos::console_write(text, length); }
};

FileSink gOut(&stdout);
FileSink gErr(&stderr);
ConsoleSink gConsole;

const char* const kUsage[] = {
    "USAGE:  ping [-?] | [-??] | \n",
    "             [-c <count>] [-d] [-f] [-i <wait>] [-l <load>] [-n] [-p <pattern>]\n",
    "             [-q] [-r] [-R] [-s <size>] [-t <timeout>] [-v] <host>\n",
};

[[noreturn]] void fail(PingSink* sink, const char* first, const char* second)
{
    sink->printf("%s", first);
    sink->printf("%s", second);
    ping_exit(1);
}

// Every fill pattern has room for this many copies' bytes after the time stamp.
constexpr int kFillRoom = (int)sizeof(PingState::outpack) - 16;

}  // namespace

PingSink* ping_out = &gOut;
PingSink* ping_err = &gErr;
PingSink* ping_console = &gConsole;

PingState ping;
PingExitSeam ping_exit_seam = nullptr;

// Replaces the state only; the three sinks and the exit seam keep what was installed.
void ping_reset(void) { ping = PingState(); }

// The seam runs before anything is flushed and may leave by its own means. If it returns, the
// program still ends, so callers can count on not coming back.
void ping_exit(int status)
{
    if (ping_exit_seam)
        ping_exit_seam(status);
    std::fflush(nullptr);
    std::exit(status);
}

void ping_usage(void)
{
    for (const char* line : kUsage)
        ping_out->printf("%s", line);
}

// The sink is flushed before the banner and stdout after it, so the banner keeps its place between
// the two blank lines whichever way it is written.
void ping_detailed_help(void)
{
    ping_out->printf("\n");
    ping_out->flush();
    dosnet::print_banner("PING");
    std::fflush(stdout);
    ping_out->printf("\n");
    ping_usage();
    static const char* const kLines[] = {
        "\n",
        "WHERE:  <host>  - Name of host to be verified.\n",
        "\n",
        "OPTIONS:\n",
        "-?              Display help message.\n",
        "-??             Display detailed help message.\n",
        "-c <count>      Specify the number of packets to send.\n",
        "-d              Set socket level debugging.\n",
        "-f              Ping host with no delay interval between packets.\n",
        "-i <wait>       Specify delay between packets (in seconds).\n",
        "-l <load>       Specify number of packets to send before waiting for reply.\n",
        "-n              Display host IP address instead of host name.\n",
        "-p <pattern>    Specify Fill pattern for echo request packets.\n",
        "-q              Inhibit display of output.\n",
        "-r              Disable routing of echo request packets.\n",
        "-R              Set the RECORD ROUTE IP option in the host request packets.\n",
        "-s <size>       Specify size of echo request packets.\n",
        "-t <timeout>    Specify echo reply timeout (in milli-seconds DEFAULT=500ms).\n",
        "-v              Toggle between verbose and non-verbose mode.",
    };
    for (const char* line : kLines)
        ping_out->printf("%s", line);
    ping_out->flush();
}

void ping_help_file(void)
{
    ping_out->flush();
    // A nonzero result means the help file was not shown, and the built-in text takes its place.
    if (dosnet::show_help_file("PING") != 0)
        ping_detailed_help();
}

// Fills the area after the time stamp with repeated copies of the pattern. All characters are
// checked before the first byte is written, including those beyond the 32 digits that are used.
void ping_set_pattern(uint8_t* data, const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (!std::isxdigit((unsigned char)*p)) {
            ping_out->printf("ping: patterns must be specified as hex digits.\n");
            ping_exit(1);
        }
    }
    uint8_t pattern[16];
    int n = 0;
    for (const char* p = text; *p && n < 16;) {
        // Digits are taken in pairs, and an odd last one stands alone: "abc" becomes the bytes ab
        // and 0c.
        char digits[3] = {p[0], p[1] ? p[1] : '\0', '\0'};
        pattern[n++] = (uint8_t)std::strtoul(digits, nullptr, 16);
        p += p[1] ? 2 : 1;
    }
    // With no bytes the step k += n would never advance. The room is 8120 bytes, so a 16-byte
    // pattern is copied 507 times and the last 8 bytes keep their old value.
    if (n > 0) {
        // Whole copies only, and never past the end of the data area.
        for (int k = 0; k + n <= kFillRoom; k += n)
            std::memcpy(data + k, pattern, (size_t)n);
    }
    // Options act in the order given, so -q silences this line only when it stands before -p.
    if (!(ping.options & F_QUIET)) {
        ping_out->printf("PATTERN: 0x");
        for (int j = 0; j < n; ++j)
            ping_out->printf("%02x", data[j]);
        ping_out->printf("\n");
    }
}

// Accepts options with - or / and takes the first other argument as the host. One argument carries
// one option: letters after a flag such as -q are not looked at.
void ping_parse_options(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-' && arg[0] != '/') {
            if (ping.host.empty()) {
                ping.host = arg;
            } else {
                ping_out->printf("WARNING:  PING only checks one host at a time.\n");
                ping_out->printf("          \"%s\" was ignored.\n", arg);
            }
            continue;
        }
        char letter = arg[1];
        // Letters count in either case, except R and r, which are two different options.
        if (letter != 'R' && letter != 'r')
            letter = (char)std::tolower((unsigned char)letter);
        // The value follows in the same argument or is the next one.
        auto value = [&]() -> const char* {
            if (arg[2])
                return arg + 2;
            // Advancing i consumes the next argument, so the loop does not take the 5 of "-c 5"
            // for the host.
            if (i + 1 < argc)
                return argv[++i];
            return "";
        };
        switch (letter) {
        case '?':
            if (arg[2] == '?')
                ping_help_file();
            else
                ping_detailed_help();
            ping_exit(0);
        case 'c':
            // Zero is refused here because an npackets of 0 means no limit in the rest of the
            // program.
            ping.npackets = (int32_t)std::atol(value());
            if (ping.npackets <= 0)
                fail(ping_err, "ERROR:  bad number of packets to transmit.\n",
                     "        The number of packets to transmit must be greater than 0.\n");
            break;
        case 'd':
            ping.options |= F_SO_DEBUG;
            break;
        case 'f':
            ping.options |= F_FLOOD;
            // Turns off stdout's buffering, so flood output appears at once.
            std::setvbuf(stdout, nullptr, _IONBF, 0);
            break;
        case 'i': {
            long wait = std::atol(value());
            if (wait <= 0)
                fail(ping_err, "ERROR:  bad timing interval.\n",
                     "        The timing interval must be greater than 0 seconds.\n");
            ping.interval = (uint16_t)wait;
            ping.options |= F_INTERVAL;
            break;
        }
        case 'l':
            ping.preload = (int16_t)std::atoi(value());
            if (ping.preload < 0)
                fail(ping_out, "ERROR:  bad preload value.\n",
                     "        The preload value must be greater than or equal to 0.\n");
            break;
        case 'n':
            ping.options |= F_NUMERIC;
            break;
        case 'p':
            ping.options |= F_PINGFILLED;
            // The pattern starts behind the 8-byte ICMP header and the 8 bytes kept for the time
            // stamp, so sending does not overwrite it.
            ping_set_pattern(&ping.outpack[16], value());
            break;
        case 'q':
            ping.options |= F_QUIET;
            break;
        case 'R':
            ping.options |= F_RROUTE;
            break;
        case 'r':
            ping.options |= F_SO_DONTROUTE;
            break;
        case 's': {
            long size = std::atol(value());
            // The largest size accepted is 8127, which together with the 8-byte header stays
            // inside outpack.
            if (size >= kMaxDataLength) {
                ping_err->printf("ERROR:  packet size too large.\n");
                ping_err->printf("        The packet size must be less than %d.\n", kMaxDataLength);
                ping_exit(1);
            }
            if (size <= 0)
                fail(ping_err, "ERROR:  illegal packet size.\n", "        The packet size must be greater than 0.\n");
            ping.datalen = (uint16_t)size;
            break;
        }
        case 't': {
            long ms = std::atol(value());
            // One BIOS tick lasts about 55 ms, so a shorter timeout could not be told from none by
            // that clock.
            if (ms <= 55)
                fail(ping_out, "ERROR:  timeout too small.\n",
                     "        The timeout must be greater than 55 milli-second (55ms).\n");
            // Split into seconds and microseconds: 1500 ms becomes 1 and 500000.
            ping.timeout.tv_sec = (int32_t)(ms / 1000);
            ping.timeout.tv_usec = (int32_t)(ms % 1000 * 1000);
            break;
        }
        case 'v':
            // The option switches verbose on, however often it is given; the V key toggles it
            // during the run.
            ping.verbose = 1;
            break;
        default:
            ping_out->printf("ERROR:  Invalid option \"%s\"\n\n", arg);
            ping_usage();
            ping_out->printf("\n        (For more help, enter PING -?)\n");
            ping_exit(1);
        }
    }
}

}  // namespace dosping
