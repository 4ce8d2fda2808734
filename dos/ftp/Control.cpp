// The control connection: connect and greeting, commands and replies, login, close.
#include "Control.h"

#include "BlockingHook.h"
#include "Program.h"
#include "Settings.h"
#include "Shell.h"
#include "Transfer.h"
#include "TransferType.h"

#include "dos/netlib/HostDb.h"
#include "dos/netlib/Kernel.h"
#include "platform/dos/Signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dosftp {

// The one connection that the functions here share. Its control socket is set by ftp_connect_host
// before the greeting is read, but connected becomes 1 only later in ftpcmd_open, so for a while
// the socket is open with connected still 0. A closed socket is marked by -1.
FtpConnection ftp_conn;
// Set to -1 where a command is refused or fails; success does not clear it here, only
// ftp_control_reset does.
int16_t ftp_cmd_status = 0;
// Stays set once raised, so one failure in a long command file still shows in the exit status of
// ftpcmd_quit.
int ftp_run_failed = 0;
// Kept in network byte order, because it goes into sin_port unconverted: port 21 is held as 0x1500
// on this little-endian machine.
uint16_t ftp_default_port = 0;

namespace {

// SIGINT is ignored for the scope; the previous handler comes back on every way out.
struct SigintIgnored {
    dos::SignalHandler previous;
    SigintIgnored() : previous(dos::signal(SIGINT, SIG_IGN)) {}
    ~SigintIgnored() { dos::signal(SIGINT, previous); }
};

dosnet::sockaddr* sa(dosnet::sockaddr_in* a) { return reinterpret_cast<dosnet::sockaddr*>(a); }

// May be called twice: the -1 left behind keeps a descriptor from being closed again.
void closeControl()
{
    if (ftp_conn.control >= 0)
        dosnet::sock_close(ftp_conn.control);
    ftp_conn.control = -1;
}

// The flag of one login prompt, cleared however the prompt ends.
struct Awaiting {
    // A reference to one of the ftp_await_ flags. The destructor clears it even when Ctrl-C at the
    // prompt leaves by the FtpInterrupt exception.
    int& flag;
    explicit Awaiting(int& f) : flag(f) { flag = 1; }
    ~Awaiting() { flag = 0; }
};

char* literal(const char* text) { return const_cast<char*>(text); }

}  // namespace

// A null name passes, and so does one of exactly kMaxName characters.
bool ftp_name_fits(const char* name)
{
    if (name && std::strlen(name) > kMaxName) {
        std::printf("%s: too long.\n", name);
        ftp_cmd_status = -1;
        return false;
    }
    return true;
}

void ftp_control_reset()
{
    closeControl();
    if (ftp_conn.data >= 0)
        dosnet::sock_close(ftp_conn.data);
    ftp_conn.data = -1;
    ftp_conn.connected = 0;
    ftp_conn.host[0] = '\0';
    std::memset(&ftp_conn.remote, 0, sizeof ftp_conn.remote);
    std::memset(&ftp_conn.local, 0, sizeof ftp_conn.local);
    ftp_conn.replies.clear();
    ftp_cmd_status = 0;
    ftp_run_failed = 0;
}

// Failures typed at the keyboard are not recorded; the user has seen them.
void ftp_note_failure()
{
    if (!ftp_keyboard_input)
        ftp_run_failed = 1;
}

namespace {

// The expiry flag is cleared first so that a later failed call is not blamed on this wait.
void giveUp(const char* why)
{
    ftp_wait_expired = 0;
    std::printf("%s", why);
    std::fflush(stdout);
    ftp_lost_connection();
    ftp_note_failure();
}

}  // namespace

void ftp_give_up_silent() { giveUp("\nNo answer from server for 120 seconds, connection closed\n"); }

void ftp_give_up_endless() { giveUp("\nReply from server has no end, connection closed\n"); }

// Does nothing until connected is 1. While the greeting is read, the socket therefore stays with
// ftp_connect_host, whose fail() closes it exactly once.
void ftp_lost_connection()
{
    if (!ftp_conn.connected)
        return;
    closeControl();
    if (ftp_conn.data >= 0)
        dosnet::sock_close(ftp_conn.data);
    ftp_conn.data = -1;
    ftp_conn.connected = 0;
}

// Returns the reply code, or -1 at once without a control socket. Passing a null buffer with size
// 0 drops the text; verbose decides whether it is echoed.
int ftp_read_reply(char* buffer, size_t size)
{
    if (ftp_conn.control < 0) {
        // The connection was given up during this command: no reply is coming.
        if (buffer && size > 0)
            buffer[0] = '\0';
        return -1;
    }
    ReplyReader::Source source = [](char* b, int n) { return dosnet::recv(ftp_conn.control, b, n, 0); };
    ReplyReader::Echo echo = [](char c) { std::fputc(c, stdout); };
    ReplyReader::Status status;
    int code = ftp_conn.replies.read(source, ftp_settings.verbose ? &echo : nullptr, buffer, size, &status);
    std::fflush(stdout);
    switch (status) {
    case ReplyReader::TooLong:
        ftp_give_up_endless();
        break;
    case ReplyReader::Closed:
    case ReplyReader::RecvFailed:
        // When the hook cancels a silent wait, recv merely fails; the flag tells why, so it is
        // tested before the error number.
        if (status == ReplyReader::RecvFailed && ftp_wait_expired) {
            ftp_give_up_silent();
            break;
        }
        if (status == ReplyReader::Closed || dosnet::tcperrno == 54)
            std::printf("\nConnection with server unexpectedly terminated\n");
        else
            dosnet::tcp_perror("recv()");
        ftp_lost_connection();
        break;
    // Only the message is printed; the connection stays open.
    case ReplyReader::ProtocolError:
        std::printf("ftp protocol error\n");
        break;
    case ReplyReader::Reply:
        break;
    }
    return code;
}

// Formats one command, sends it and waits for its reply. Returns the reply code, 0 without a
// control connection, or -1 if the line is too long.
int ftp_command(const char* format, ...)
{
    ftp_abort_flag = 0;
    ftp_wait_expired = 0;
    if (ftp_conn.control < 0) {
        dosnet::tcp_perror("No control connection for command");
        ftp_cmd_status = -1;
        return 0;
    }
    // A Ctrl-C exception between send and reply would leave that reply unread, to be taken as the
    // answer to the next command. Ctrl-Break still works through the blocking hook.
    SigintIgnored quiet;
    // Room for the longest text, CR, LF and one spare byte. vsnprintf returns the full length
    // wanted, so an overlong line is noticed even though it was cut.
    char line[kMaxCommandLine + 3];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (n < 0 || (size_t)n > kMaxCommandLine) {
        // A cut command would do something else than asked: nothing is sent.
        size_t word = std::strcspn(line, " ");
        std::printf("%.*s: too long.\n", (int)word, line);
        std::memset(line, 0, sizeof line);
        ftp_cmd_status = -1;
        return -1;
    }
    // CR overwrites the terminating null, which is fine as the length is passed: "QUIT" has n = 4
    // and goes out as 6 bytes.
    line[n] = '\r';
    line[n + 1] = '\n';
    dosnet::send(ftp_conn.control, line, n + 2, 0);
    std::memset(line, 0, sizeof line);   // a PASS line leaves nothing behind
    int code = ftp_read_reply(nullptr, 0);
    // 230 means logged in, whether USER, PASS or ACCT brought it. The new session does not know
    // the transfer type chosen earlier, so it is set again here.
    if (code == 230) {
        if (ftp_settings.verbose)
            std::printf(ftp_settings.type_code == 1 ? "Setting default ASCII transfer mode\n"
                                                     : "Setting default BINARY transfer mode\n");
        ftp_restore_type(ftp_settings.type_code, ftp_settings.verbose);
    }
    return code;
}

// Takes the port in network byte order. Returns the greeting code, -1 on failure or 0 if no socket
// could be made; the caller sets connected.
int ftp_connect_host(const char* host, uint16_t port)
{
    if (!host)
        return -1;
    SigintIgnored quiet;
    ftp_break_seen = 0;
    ftp_wait_expired = 0;
    ftp_transfer_flag = 0;
    std::memset(&ftp_conn.remote, 0, sizeof ftp_conn.remote);
    dosnet::hostent* entry = nullptr;
    uint32_t address = dosnet::inet_addr(host);
    // A numeric address skips the name look-up, leaving entry null and so no further addresses to
    // try.
    if (address != dosnet::INADDR_NONE) {
        ftp_conn.remote.sin_family = dosnet::AF_INET;
        ftp_conn.remote.sin_addr.s_addr = address;
        std::snprintf(ftp_conn.host, sizeof ftp_conn.host, "%s", host);
    } else {
        entry = dosnet::gethostbyname(host);
        if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) {
            std::printf("Could not start ftp session with %s: ", host);
            std::printf("could not get address for host\n");
            ftp_cmd_status = -1;
            return -1;
        }
        ftp_conn.remote.sin_family = (uint8_t)entry->h_addrtype;
        std::memcpy(&ftp_conn.remote.sin_addr, entry->h_addr_list[0], 4);
        std::snprintf(ftp_conn.host, sizeof ftp_conn.host, "%s",
                      dosnet::printable_name(entry->h_name ? entry->h_name : host).c_str());
    }
    auto open = [&]() {
        int s = dosnet::socket(ftp_conn.remote.sin_family, dosnet::SOCK_STREAM, 0);
        if (s < 0) {
            dosnet::tcp_perror("ftp: socket");
            ftp_cmd_status = -1;
            return s;
        }
        if (ftp_settings.sock_debug) {
            int16_t on = 1;
            if (dosnet::setsockopt(s, dosnet::SOL_SOCKET, dosnet::SO_DEBUG, &on, 2) < 0)
                std::printf("setsockopt(SO_DEBUG) failed, errno = %d\n", errno);
        }
        return s;
    };
    int s = open();
    if (s < 0)
        return 0;
    ftp_conn.remote.sin_len = 16;
    ftp_conn.remote.sin_port = port;
    std::printf("Trying to connect to %s....\n", ftp_conn.host);
    std::fflush(stdout);
    char** next = entry ? entry->h_addr_list + 1 : nullptr;
    // Captures s by reference, so it closes the socket of the latest attempt, not the first.
    auto fail = [&]() {
        if (s >= 0)
            dosnet::sock_close(s);
        if (ftp_conn.control == s)
            ftp_conn.control = -1;
        ftp_conn.connected = 0;
        ftp_cmd_status = -1;
        return -1;
    };
    while (dosnet::connect(s, sa(&ftp_conn.remote), 16) < 0) {
        // With addresses A and B, next starts at B because A is already in use. After B fails too,
        // next points at the closing null and the error is reported.
        if (next && *next) {
            std::fflush(stdout);
            // The failed address and its error are printed before the copy and the new socket
            // calls can replace them.
            std::fprintf(stderr, "ftp: connect to address %s: ", dosnet::inet_ntoa(ftp_conn.remote.sin_addr));
            dosnet::tcp_perror(nullptr);
            std::memcpy(&ftp_conn.remote.sin_addr, *next++, 4);
            std::printf("Trying %s...\n", dosnet::inet_ntoa(ftp_conn.remote.sin_addr));
            std::fflush(stdout);
            dosnet::sock_close(s);
            s = open();
            if (s < 0)
                return 0;
            continue;
        }
        // The cancelled connect has an error of its own, so the time-out number is put in before
        // printing.
        if (ftp_wait_expired) {
            ftp_wait_expired = 0;
            dosnet::tcperrno = 60;   // given up by the hook: a time-out
            dosnet::tcp_perror("ftp: connect");
        } else if (ftp_break_seen) {
            ftp_break_seen = 0;   // Ctrl-Break cancelled it: no message
        } else {
            dosnet::tcp_perror("ftp: connect");
        }
        return fail();
    }
    int16_t length = 16;
    if (dosnet::getsockname(s, sa(&ftp_conn.local), &length) < 0) {
        dosnet::tcp_perror("ftp: getsockname");
        return fail();
    }
    // Must be set before the read, which takes its bytes from ftp_conn.control; the clear keeps
    // leftovers of an earlier connection out of this greeting.
    ftp_conn.control = s;
    ftp_conn.replies.clear();
    int code = ftp_read_reply(nullptr, 0);
    // 220 passes; 421, a refusal, is above 299 and closes the socket.
    if (code < 0 || code > 299)
        return fail();
    if (code == 220)
        ftp_await_user = 1;
    int16_t on = 1;
    // Urgent data is to stay in the normal stream. Failure is not fatal and is mentioned only in
    // debug mode.
    if (dosnet::setsockopt(s, dosnet::SOL_SOCKET, dosnet::SO_OOBINLINE, &on, 2) < 0 && ftp_settings.debug)
        dosnet::tcp_perror("ftp: setsockopt");
    return code;
}

int16_t ftpcmd_open(int argc, char** argv)
{
    if (ftp_conn.connected) {
        std::printf("Already connected to %s, use close first.\n", ftp_conn.host);
        return 0;
    }
    if (argc > 3) {
        std::printf("usage: %s host-name [port]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string host, portText;
    bool havePort = false;
    if (argc < 2) {
        ftp_get_command(&ftp_line, "hostname:", 1);
        char** words = ftp_line.argv;
        if (!words[0])
            return 0;
        host = words[0];
        if (words[1]) {
            portText = words[1];
            havePort = true;
        }
    } else {
        host = argv[1];
        if (argc > 2) {
            portText = argv[2];
            havePort = true;
        }
    }
    uint16_t port = ftp_default_port;
    if (havePort) {
        // atol yields 0 for "abc", which is refused, as is 70000; the range is checked before the
        // value is narrowed to 16 bits.
        long value = std::atol(portText.c_str());
        if (value <= 0 || value > 65535) {
            std::printf("%s: bad port number-- %s\n", host.c_str(), portText.c_str());
            ftp_cmd_status = -1;
            return 0;
        }
        port = dosnet::htons((uint16_t)value);
    }
    int code = ftp_connect_host(host.c_str(), port);
    if (code <= 0)
        return 0;
    // From here on ftp_lost_connection takes effect, so this must precede the login.
    ftp_conn.connected = 1;
    std::snprintf(ftp_conn.form, sizeof ftp_conn.form, "non-print");
    std::snprintf(ftp_conn.mode, sizeof ftp_conn.mode, "stream");
    std::snprintf(ftp_conn.structure, sizeof ftp_conn.structure, "file");
    std::snprintf(ftp_conn.bytesize, sizeof ftp_conn.bytesize, "8");
    ftp_conn.form_code = ftp_conn.mode_code = ftp_conn.structure_code = 1;
    ftp_conn.bytesize_value = 8;
    if (code == 220) {
        char* words[] = {literal("user"), nullptr};
        ftpcmd_user(1, words);
    }
    return 0;
}

// Returns 1 once logged in, otherwise 0. The server steers the dialogue: USER may give 331, PASS
// then 332, and ACCT 230, where 230 / 100 is 2.
int16_t ftpcmd_user(int argc, char** argv)
{
    if (argc > 2) {
        std::printf("usage: %s userid\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string user;
    if (argc < 2) {
        {
            Awaiting answer(ftp_await_user);
            ftp_get_command(&ftp_line, "userid:", 0);
        }
        if (!ftp_line.argv[0])
            return 0;
        user = ftp_line.argv[0];
    } else {
        user = argv[1];
    }
    int code = ftp_command("USER %s", user.c_str());
    if (code == 331) {
        char* words[] = {literal("pass"), nullptr};
        code = ftpcmd_password(1, words);
    }
    if (code == 332) {
        char* words[] = {literal("acct"), nullptr};
        code = ftpcmd_account(1, words);
    }
    // An empty password or account comes back as 0 and a lost connection as a negative code, so
    // both end here as well.
    if (code / 100 != 2) {
        std::printf("Login failed.\n");
        return 0;
    }
    return 1;
}

// Returns the reply code for ftpcmd_user to act on, or 0 if nothing was sent.
int16_t ftpcmd_password(int argc, char** argv)
{
    std::string password;
    if (argc >= 2) {
        password = argv[1];
    } else {
        {
            Awaiting answer(ftp_await_password);
            ftp_read_hidden(&ftp_line, "password:");
        }
        if (!ftp_line.argv[0] || !ftp_line.argv[0][0])
            return 0;
        password = ftp_line.argv[0];
        // The copy is taken first, as this wipes the input buffer.
        std::memset(ftp_line.line, 0, sizeof ftp_line.line);
    }
    if (password.size() > kMaxName) {
        // The password itself is shown nowhere.
        std::printf("password: too long.\n");
        ftp_cmd_status = -1;
        return 0;
    }
    int code = ftp_command("PASS %s", password.c_str());
    std::fill(password.begin(), password.end(), '\0');
    return (int16_t)code;
}

// Has no length check of its own; ftp_command refuses a line that is too long and returns -1.
int16_t ftpcmd_account(int argc, char** argv)
{
    std::string account;
    if (argc >= 2) {
        account = argv[1];
    } else {
        {
            Awaiting answer(ftp_await_account);
            ftp_read_hidden(&ftp_line, "account:");
        }
        if (!ftp_line.argv[0] || !ftp_line.argv[0][0])
            return 0;
        account = ftp_line.argv[0];
        std::memset(ftp_line.line, 0, sizeof ftp_line.line);
    }
    return (int16_t)ftp_command("ACCT %s", account.c_str());
}

int16_t ftpcmd_close(int, char**)
{
    if (!ftp_conn.connected)
        return 0;
    // The reply does not matter. If the connection is lost while waiting, the closing steps below
    // find -1 and do nothing.
    ftp_command("QUIT");
    closeControl();
    if (ftp_conn.data >= 0)
        dosnet::sock_close(ftp_conn.data);
    ftp_conn.data = -1;
    ftp_conn.connected = 0;
    return 0;
}

int16_t ftpcmd_quit(int argc, char** argv)
{
    // The server gets its QUIT before ftp_exit ends the program.
    ftpcmd_close(argc, argv);
    ftp_exit(ftp_run_failed ? 1 : 0);
}

}  // namespace dosftp
