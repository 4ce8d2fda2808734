// The receive and send loops of one data transfer.
#include "Transfer.h"

#include "BlockingHook.h"
#include "Control.h"
#include "DataConn.h"
#include "Settings.h"
#include "TransferType.h"

#include "dos/netlib/Kernel.h"
#include "platform/dos/Files.h"
#include "platform/dos/Signals.h"

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dosftp {

int ftp_abort_flag = 0;
int ftp_transfer_flag = 0;
int ftp_append_flag = 0;
int ftp_unique_flag = 0;
int ftp_mget_running = 0;

namespace {

constexpr size_t kBlock = 8192;
constexpr int64_t kHashBytes = 1024;
constexpr unsigned char kCtrlZ = 0x1A;
char gBlock[kBlock];
char gAhead[kBlock];

void hashMarks(int64_t bytes, int64_t* threshold)
{
    while (*threshold <= bytes) {
        std::putchar('#');
        *threshold += kHashBytes;
    }
    std::fflush(stdout);
}

void printLocalError(const char* name, int error)
{
    std::printf("local: %s: %s\n", name, std::strerror(error));
}

// A file error through the library's error printer, with the run-time's number.
void perrorLocal(const char* prefix, int error)
{
    dosnet::tcperrno = 0;
    errno = error;
    dosnet::tcp_perror(prefix);
}

// The local file of a receive, closed on every way out.
struct LocalFile {
    std::FILE* file = nullptr;
    ~LocalFile() { close(); }
    void close()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
    }
};

// What getappend's end repair changed: Ctrl-Z bytes at the end of the old file.
struct AppendRepair {
    int64_t old_length = -1;   // -1: the file did not exist
    int64_t replaced = 0;
};

// Replaces the Ctrl-Z bytes that end the file by carriage returns; false when the file
// cannot be opened for it.
bool repairEnd(const char* name, AppendRepair* repair)
{
    std::FILE* f = dos::fopen(name, "r+b");
    if (!f)
        return false;
    struct stat st;
    if (fstat(fileno(f), &st) == 0)
        repair->old_length = st.st_size;
    for (int64_t at = repair->old_length - 1; at >= 0; --at) {
        if (fseeko(f, (off_t)at, SEEK_SET) != 0 || std::fgetc(f) != kCtrlZ)
            break;
        fseeko(f, (off_t)at, SEEK_SET);
        std::fputc('\r', f);
        ++repair->replaced;
    }
    std::fclose(f);
    return true;
}

// An aborted receive leaves no partial file: a new one goes, one appended to gets
// back its old end.
void dropPartial(const char* name, const AppendRepair& repair)
{
    if (repair.old_length < 0) {
        dos::unlink(name);
        return;
    }
    std::string path = dos::host_path(name);
    if (truncate(path.c_str(), (off_t)repair.old_length) != 0 || repair.replaced == 0)
        return;
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        fseeko(f, (off_t)(repair.old_length - repair.replaced), SEEK_SET);
        for (int64_t i = 0; i < repair.replaced; ++i)
            std::fputc(kCtrlZ, f);
        std::fclose(f);
    }
}

bool exists(const char* name)
{
    unsigned attributes;
    return dos::get_file_attr(name, &attributes) == 0;
}

}  // namespace

void ftp_transfer_reset()
{
    ftp_abort_flag = ftp_transfer_flag = ftp_append_flag = ftp_unique_flag = ftp_mget_running = 0;
}

void ftp_transfer_intr(int)
{
    dos::signal(SIGINT, SIG_IGN);
    ftp_abort_flag = 1;
    ftp_tty_print("\r\n");
    dos::signal(SIGINT, ftp_transfer_intr);
}

int ftp_recv_file(const char* command, const char* local, const char* remote, const char* mode)
{
    const bool isRetr = std::strcmp(command, "RETR") == 0;
    const bool toScreen = std::strcmp(local, "-") == 0;
    dos::SignalHandler previous = dos::signal(SIGINT, SIG_IGN);
    int16_t typeBack = 0;
    LocalFile out;
    AppendRepair repair;
    FtpTime start = {0, 0}, stop = {0, 0};

    auto failure = [&]() {
        if (typeBack)
            ftp_restore_type(typeBack, ftp_settings.verbose);
        ftp_cmd_status = -1;
        dos::signal(SIGINT, previous);
        if (ftp_mget_running)
            ftp_abort_flag = 1;
        ftp_transfer_flag = 0;
        return -1;
    };
    auto abort = [&]() {
        ftp_abort_flag = 0;
        ftp_get_time(&stop);
        ftp_abort_transfer();
        ftp_close_data();
        if (out.file) {
            // Only a file of our own making goes: never a device such as /dev/null.
            struct stat st;
            bool regular = fstat(fileno(out.file), &st) == 0 && S_ISREG(st.st_mode);
            out.close();
            if (regular)
                dropPartial(local, repair);
        }
        return failure();
    };
    // The file cannot be written: the data connection goes first, so that a server
    // still sending gets to its reply.
    auto cannotWrite = [&]() {
        ftp_close_data();
        ftp_read_reply(nullptr, 0);
        return failure();
    };

    if (!toScreen) {
        unsigned attributes = 0;
        if (dos::get_file_attr(local, &attributes) == 0) {
            if ((attributes & dos::kAttrReadOnly) && !(attributes & dos::kAttrDirectory) &&
                dos::set_file_attr(local, attributes & ~dos::kAttrReadOnly) != 0) {
                printLocalError(local, errno);
                return failure();
            }
        } else if (errno != ENOENT && errno != EACCES) {
            printLocalError(local, errno);
            return failure();
        }
    }

    if (ftp_settings.pasv) {
        if (!ftp_passive_request())
            return failure();
        ftp_passive_connect();
        if (ftp_conn.data < 0)
            return failure();
    } else if (ftp_init_data_conn() != 0) {
        return failure();
    }
    if (!isRetr && ftp_settings.type_code != 1) {
        typeBack = ftp_settings.type_code;
        ftp_restore_type(1, ftp_settings.verbose);
    }
    int code = remote ? ftp_command("%s %s", command, remote) : ftp_command("%s", command);
    if (code / 100 != 1) {
        ftp_close_data();
        return failure();
    }
    if (!ftp_settings.pasv) {
        ftp_accept_data_conn();
        if (ftp_conn.data < 0)
            return abort();
    }

    int fd = 1;
    if (!toScreen) {
        if (ftp_append_flag && exists(local) && !repairEnd(local, &repair)) {
            perrorLocal("Open", errno);
            return cannotWrite();
        }
        out.file = dos::fopen(local, mode);
        if (!out.file) {
            printLocalError(local, errno);
            return cannotWrite();
        }
        fd = fileno(out.file);
    } else {
        std::fflush(stdout);
    }

    ftp_get_time(&start);
    dos::signal(SIGINT, ftp_transfer_intr);
    ftp_transfer_flag = 1;
    ftp_abort_flag = 0;

    int64_t bytes = 0;
    int64_t threshold = kHashBytes;
    int writeError = 0;
    int n;
    while ((n = dosnet::recv(ftp_conn.data, gBlock, (int)kBlock, 0)) > 0) {
        if (ftp_abort_flag)
            return abort();
        long written = dos::write(fd, gBlock, (unsigned long)n);
        if (written != n) {
            writeError = written < 0 ? errno : ENOSPC;
            break;
        }
        bytes += n;
        if (isRetr) {
            if (ftp_settings.hash) {
                hashMarks(bytes, &threshold);
            } else if (ftp_settings.bytecount) {
                std::printf("Received %" PRId64 " bytes\r", bytes);
                std::fflush(stdout);
            }
        }
    }
    if (ftp_abort_flag)
        return abort();
    ftp_get_time(&stop);
    if (ftp_settings.hash && bytes > 0) {
        if (isRetr)
            std::putchar('#');
        std::putchar('\n');
        std::fflush(stdout);
    } else if (ftp_settings.bytecount && isRetr) {
        std::putchar('\n');
    }
    if (n < 0 && !writeError)
        dosnet::tcp_perror("netin");
    if (writeError) {
        perrorLocal(local, writeError);
        return abort();
    }

    out.close();
    ftp_close_data();
    ftp_read_reply(nullptr, 0);
    if (bytes > 0)
        ftp_print_transfer_stats("Received", bytes, &start, &stop);
    if (typeBack)
        ftp_restore_type(typeBack, ftp_settings.verbose);
    dos::signal(SIGINT, previous);
    return 0;
}

int ftp_send_file(const char* command, const char* local, const char* remote)
{
    const bool fromStdin = std::strcmp(local, "-") == 0;
    LocalFile in;
    int fd = 0;
    if (!fromStdin) {
        in.file = dos::fopen(local, "rb");
        if (!in.file) {
            printLocalError(local, errno);
            ftp_cmd_status = -1;
            return 0;
        }
        struct stat st;
        if (fstat(fileno(in.file), &st) != 0 || S_ISDIR(st.st_mode)) {
            std::printf("%s: not a plain file.\n", local);
            ftp_cmd_status = -1;
            return 0;
        }
        fd = fileno(in.file);
    }

    if (ftp_settings.pasv) {
        if (ftp_passive_request())
            ftp_passive_connect();
        if (ftp_conn.data < 0) {
            ftp_cmd_status = -1;
            return 0;
        }
    } else if (ftp_init_data_conn() != 0) {
        ftp_cmd_status = -1;
        return 0;
    }
    int code = remote ? ftp_command("%s %s", command, remote) : ftp_command("%s", command);
    if (code / 100 != 1) {
        ftp_close_data();
        return 0;
    }

    FtpTime start = {0, 0}, stop = {0, 0};
    dos::SignalHandler previous = SIG_DFL;
    bool installed = false;
    int64_t bytes = 0;
    auto abort = [&]() {
        ftp_transfer_flag = 0;
        ftp_abort_flag = 0;
        ftp_get_time(&stop);
        ftp_abort_transfer();
        ftp_cmd_status = -1;
        ftp_close_data();
        in.close();
        if (bytes > 0)
            ftp_print_transfer_stats("Sent", bytes, &start, &stop);
        if (installed)
            dos::signal(SIGINT, previous);
        return 0;
    };
    if (!ftp_settings.pasv) {
        ftp_accept_data_conn();
        if (ftp_conn.data < 0)
            return abort();
    }

    ftp_get_time(&start);
    previous = dos::signal(SIGINT, ftp_transfer_intr);
    installed = true;
    ftp_abort_flag = 0;
    ftp_transfer_flag = 1;

    const bool ascii = ftp_settings.type_code == 1;
    int64_t threshold = kHashBytes;
    char* current = gBlock;
    char* ahead = gAhead;
    bool sendError = false;
    long n = dos::read(fd, current, kBlock);
    while (n > 0) {
        long length = n;
        long next = -2;   // not read yet
        // DOS ends a text file with Ctrl-Z; only the file's very last byte is that.
        if (ascii && (unsigned char)current[n - 1] == kCtrlZ) {
            next = dos::read(fd, ahead, kBlock);
            if (next == 0)
                length = n - 1;
        }
        if (length > 0 && dosnet::send(ftp_conn.data, current, (int)length, 0) < 0) {
            sendError = true;
            break;
        }
        if (ftp_abort_flag)
            return abort();
        bytes += length;
        if (ftp_settings.hash) {
            hashMarks(bytes, &threshold);
        } else if (ftp_settings.bytecount) {
            std::printf("Sent %" PRId64 " bytes\r", bytes);
            std::fflush(stdout);
        }
        if (next == -2) {
            n = dos::read(fd, current, kBlock);
        } else {
            std::swap(current, ahead);
            n = next;
        }
    }
    int readError = n < 0 ? errno : 0;
    ftp_get_time(&stop);
    if (ftp_settings.hash && bytes > 0) {
        std::putchar('#');
        std::putchar('\n');
        std::fflush(stdout);
    } else if (ftp_settings.bytecount) {
        std::putchar('\n');
    }
    if (readError && !sendError)
        printLocalError(local, readError);
    if (sendError)
        bytes = -1;
    in.close();
    ftp_close_data();
    ftp_read_reply(nullptr, 0);
    dos::signal(SIGINT, previous);
    if (bytes > 0)
        ftp_print_transfer_stats("Sent", bytes, &start, &stop);
    return 0;
}

}  // namespace dosftp
