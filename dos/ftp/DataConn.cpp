// Data connection set-up in both modes, the accept, the abort and the statistics.
#include "DataConn.h"

#include "BlockingHook.h"
#include "Control.h"
#include "PasvReply.h"
#include "Settings.h"

#include "dos/netlib/Kernel.h"
#include "platform/dos/DosClock.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace dosftp {

// Sets up the socket that carries one transfer's data, in active or passive mode, and also aborts
// and times transfers. In active mode ftp_init_data_conn leaves a listener in ftp_conn.data, and
// ftp_accept_data_conn later replaces it with the socket the server opened. In passive mode
// ftp_passive_request must succeed first, because it fills the ftp_data_addr that
// ftp_passive_connect dials. Both modes share that address and the single slot ftp_conn.data,
// where -1 means no socket. A wait that expires while accepting, connecting or draining ends in
// ftp_give_up_silent.
int16_t ftp_port_state = -1;
dosnet::sockaddr_in ftp_data_addr;

namespace {

dosnet::sockaddr* sa(dosnet::sockaddr_in* a) { return reinterpret_cast<dosnet::sockaddr*>(a); }

int setOption(int s, int option)
{
    int16_t on = 1;
    // The option value is a 16-bit integer, so the length passed has to be 2.
    return dosnet::setsockopt(s, dosnet::SOL_SOCKET, option, &on, 2);
}

}  // namespace

void ftp_close_data()
{
    if (ftp_conn.data >= 0)
        dosnet::sock_close(ftp_conn.data);
    // With the field at -1 a second call closes nothing, so failure paths can call this without
    // checking first.
    ftp_conn.data = -1;
}

// The loop runs at most twice. A 5xx reply to PORT while the state is -1 switches it to 0 and
// starts over, now listening on the control connection's own local port without sending PORT. In
// state 1 the same reply is a plain failure.
int ftp_init_data_conn()
{
    bool repeated = false;
    for (;;) {
        bool ok = false;
        ftp_data_addr = ftp_conn.local;
        // Port 0 lets bind pick a free port. In state 0 the copied control port stays, since the
        // server is told of no other.
        if (ftp_port_state != 0)
            ftp_data_addr.sin_port = 0;
        ftp_close_data();
        int s = dosnet::socket(dosnet::AF_INET, dosnet::SOCK_STREAM, 0);
        if (s < 0) {
            dosnet::tcp_perror("ftp: socket");
        } else {
            // Stored at once, so that the ftp_close_data call at the end releases the socket
            // whichever later step fails.
            ftp_conn.data = s;
            int16_t length = 16;
            if (ftp_port_state == 0 && setOption(s, dosnet::SO_REUSEADDR) < 0) {
                dosnet::tcp_perror("ftp: setsockopt (reuse address)");
            } else {
                // Linux lets the listener share the control connection's port only
                // when that one allows it as well.
                if (ftp_port_state == 0)
                    setOption(ftp_conn.control, dosnet::SO_REUSEADDR);
                if (dosnet::bind(s, sa(&ftp_data_addr), 16) < 0) {
                    dosnet::tcp_perror("ftp: bind");
                } else {
                    if (ftp_settings.debug && setOption(s, dosnet::SO_DEBUG) < 0)
                        dosnet::tcp_perror("ftp: setsockopt (ignored)");
                    // Reads back the port bind picked; PORT needs the real number.
                    if (dosnet::getsockname(s, sa(&ftp_data_addr), &length) < 0) {
                        dosnet::tcp_perror("ftp: getsockname");
                    } else {
                        if (dosnet::listen(s, 1) < 0)
                            dosnet::tcp_perror("ftp: listen");
                        if (ftp_port_state == 0) {
                            ok = true;   // the server connects to our control port
                        } else {
                            // Address and port lie in memory in network order, so their bytes in
                            // place are the numbers PORT wants: port 5001 goes out as 19,137.
                            const uint8_t* a = reinterpret_cast<const uint8_t*>(&ftp_data_addr.sin_addr.s_addr);
                            const uint8_t* p = reinterpret_cast<const uint8_t*>(&ftp_data_addr.sin_port);
                            int code = ftp_command("PORT %u,%u,%u,%u,%u,%u", a[0], a[1], a[2], a[3], p[0], p[1]);
                            if (code / 100 == 5 && ftp_port_state == -1) {
                                ftp_port_state = 0;
                                repeated = true;
                                continue;
                            }
                            // A failed command gives -1 or 0, and both divide to 0, so they count
                            // as refusals too.
                            ok = code / 100 == 2;
                        }
                    }
                }
            }
        }
        // The fallback covers this call only: the next set-up sends PORT again.
        if (repeated)
            ftp_port_state = 1;
        if (ok)
            return 0;
        ftp_close_data();
        return 1;
    }
}

void ftp_accept_data_conn()
{
    int listener = ftp_conn.data;
    int s = -1;
    for (;;) {
        dosnet::sockaddr_in from;
        std::memset(&from, 0, sizeof from);
        int16_t length = 16;
        s = dosnet::accept(listener, sa(&from), &length);
        if (s < 0) {
            // An expired wait gets its own message from ftp_give_up_silent below.
            if (!ftp_wait_expired)
                dosnet::tcp_perror("ftp: accept");
            break;
        }
        // Only the server we talk to may bring the data.
        if (from.sin_addr.s_addr == ftp_conn.remote.sin_addr.s_addr)
            break;
        dosnet::sock_close(s);
        s = -1;
    }
    if (listener >= 0)
        dosnet::sock_close(listener);
    // The field still holds the number of the listener closed just above, so it is replaced before
    // anything can use or close it again.
    ftp_conn.data = s < 0 ? -1 : s;
    if (ftp_wait_expired)
        ftp_give_up_silent();   // a 150, and the server never came
}

int ftp_passive_request()
{
    static const char kPasv[] = "PASV\r\n";
    if (dosnet::send(ftp_conn.control, kPasv, 6, 0) < 0) {
        dosnet::tcp_perror("send");
        std::printf("Error: attempt to send PASV command failed\n");
        return 0;
    }
    char reply[100];
    int code = ftp_read_reply(reply, sizeof reply);
    uint8_t numbers[6];
    if (code != 227 || !ftp_parse_pasv(reply, numbers)) {
        std::printf("Error: incorrect response to PASV command from server\n");
        std::printf("%s", reply);
        return 0;
    }
    std::printf("%s", reply);
    std::fflush(stdout);
    // The numbers name the port; the data comes from the host we talk to, whatever
    // address the reply gives.
    ftp_data_addr = ftp_conn.local;
    ftp_data_addr.sin_len = 16;
    ftp_data_addr.sin_family = dosnet::AF_INET;
    ftp_data_addr.sin_addr = ftp_conn.remote.sin_addr;
    // The last two numbers are the port's high and low bytes, written in network order: 19 and 137
    // make port 5001.
    uint8_t* p = reinterpret_cast<uint8_t*>(&ftp_data_addr.sin_port);
    p[0] = numbers[4];
    p[1] = numbers[5];
    return 1;
}

// Success shows only in ftp_conn.data, which stays -1 unless connect worked; callers have to look
// there.
void ftp_passive_connect()
{
    ftp_close_data();
    int s = dosnet::socket(dosnet::AF_INET, dosnet::SOCK_STREAM, 0);
    if (s < 0) {
        dosnet::tcp_perror("ftp: socket()");
        return;
    }
    if (dosnet::connect(s, sa(&ftp_data_addr), 16) < 0) {
        std::printf("Data connection to server in passive mode failed\n");
        std::fflush(stdout);
        dosnet::tcp_perror("ftp: connect()");
        dosnet::sock_close(s);
        if (ftp_wait_expired)
            ftp_give_up_silent();
        return;
    }
    ftp_conn.data = s;
}

void ftp_abort_transfer()
{
    static const unsigned char kInterrupt[4] = {255, 244, 255, 242};   // IAC IP IAC DM
    dosnet::send(ftp_conn.control, kInterrupt, 4, dosnet::MSG_OOB);
    dosnet::send(ftp_conn.control, "ABOR\r\n", 6, 0);
    if (ftp_conn.data >= 0) {
        static char drain[8192];
        // Data still under way is thrown away until the server closes the connection or the
        // receive fails; only then are the replies read.
        while (dosnet::recv(ftp_conn.data, drain, sizeof drain, 0) > 0) {
        }
        if (ftp_wait_expired) {
            ftp_give_up_silent();
            return;
        }
    }
    ftp_tty_print("\r\n");
    if (ftp_conn.control < 0)
        return;
    int code = ftp_read_reply(nullptr, 0);
    // After a 552 up to two more replies are read, otherwise one. A reply left unread would be
    // taken for the answer to the next command. The control socket is tested before each read
    // because the one before may have lost the connection.
    if (code == 552) {
        ftp_close_data();
        if (ftp_conn.control >= 0)
            ftp_read_reply(nullptr, 0);
    }
    if (ftp_conn.control >= 0)
        ftp_read_reply(nullptr, 0);
}

void ftp_get_time(FtpTime* out)
{
    uint64_t ms = dos::clock_ms();
    out->seconds = (int32_t)(ms / 1000);
    // 12345 ms becomes 12 seconds and 345000 microseconds.
    out->microseconds = (int32_t)(ms % 1000) * 1000;
}

void ftp_time_diff(FtpTime* out, const FtpTime* later, const FtpTime* earlier)
{
    out->seconds = later->seconds - earlier->seconds;
    out->microseconds = later->microseconds - earlier->microseconds;
    // Borrows one second when the fraction goes negative: 5 s 200000 less 3 s 700000 is first 2 s
    // and -500000, then 1 s 500000.
    if (out->microseconds < 0) {
        out->microseconds += 1000000;
        out->seconds -= 1;
    }
}

void ftp_print_transfer_stats(const char* label, int64_t bytes, const FtpTime* start, const FtpTime* stop)
{
    if (!ftp_settings.verbose)
        return;
    FtpTime elapsed;
    ftp_time_diff(&elapsed, stop, start);
    double seconds = elapsed.seconds + elapsed.microseconds * 1e-6;
    // A transfer shorter than the clock can measure has zero seconds, and dividing by 1 keeps its
    // rate finite. 2048 bytes in half a second print as 4.000K / sec.
    double divisor = seconds == 0 ? 1 : seconds;
    std::printf("%s %" PRId64 " bytes in %.4f seconds (%.3fK / sec)\n", label, bytes, seconds,
                (double)bytes / divisor / 1024);
}

}  // namespace dosftp
