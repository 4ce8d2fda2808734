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

// The file a send reads, closed on every way out.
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
bool replaceCtrlZEnd(const char* name, AppendRepair* repair)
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

// A file written in place that did not come whole: a new one goes, one appended to
// gets back its old end.
void dropPartial(const std::string& path, const AppendRepair& repair)
{
    if (repair.old_length < 0) {
        ::unlink(path.c_str());
        return;
    }
    if (truncate(path.c_str(), (off_t)repair.old_length) != 0 || repair.replaced == 0)
        return;
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        fseeko(f, (off_t)(repair.old_length - repair.replaced), SEEK_SET);
        for (int64_t i = 0; i < repair.replaced; ++i)
            std::fputc(kCtrlZ, f);
        std::fclose(f);
    }
}

// Where a receive's bytes go. A file that is made or replaced is written as a temporary
// file beside it, which takes its name only once the whole file came, so a cut
// transfer never costs the old file. A file appended to, and a device or other special
// file, is written itself; what did not come whole is taken off again where it can be.
class Landing {
public:
    ~Landing()
    {
        close();
        if (!temp_.empty())
            ::unlink(temp_.c_str());
    }

    // getappend: the Ctrl-Z end of the old file becomes carriage returns first.
    bool repairEnd(const char* local) { return replaceCtrlZEnd(local, &repair_); }

    // False with errno when the file cannot be written.
    bool open(const char* local, const char* mode)
    {
        final_ = dos::host_path(local);
        struct stat st;
        bool found = lstat(final_.c_str(), &st) == 0;
        if (found && S_ISLNK(st.st_mode)) {
            // The file a link names is the one replaced, not the link.
            char* real = realpath(final_.c_str(), nullptr);
            found = real && stat(real, &st) == 0;
            if (found)
                final_ = real;
            std::free(real);
            if (!found) {
                st.st_mode = 0;   // nowhere yet: written through the link
                found = true;
            }
        }
        if (found && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (mode[0] != 'a' && (!found || S_ISREG(st.st_mode))) {
            existed_ = found;
            old_ = st;
            size_t cut = final_.find_last_of('/');
            temp_ = (cut == std::string::npos ? std::string(".") : final_.substr(0, cut)) + "/fnXXXXXX";
            int fd = mkstemp(&temp_[0]);
            if (fd < 0) {
                int e = errno;
                temp_.clear();
                errno = e;
                return false;
            }
            file_ = fdopen(fd, "w+b");
            if (!file_) {
                int e = errno;
                ::close(fd);
                errno = e;
            }
            return file_ != nullptr;
        }
        if (repair_.old_length < 0 && found && S_ISREG(st.st_mode))
            repair_.old_length = st.st_size;
        file_ = dos::fopen(local, mode);
        if (file_ && fstat(fileno(file_), &st) == 0)
            regular_ = S_ISREG(st.st_mode);
        return file_ != nullptr;
    }

    int fd() const { return fileno(file_); }

    void close()
    {
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
    }

    // The file came whole: it takes its place. False with errno when it cannot.
    bool keep()
    {
        close();
        if (temp_.empty())
            return true;
        mode_t mask = umask(0);
        umask(mask);
        mode_t mode = existed_ ? (old_.st_mode & 07777) : (0666 & ~mask);
        chmod(temp_.c_str(), mode);
        if (existed_ && geteuid() == 0 && chown(temp_.c_str(), old_.st_uid, old_.st_gid) != 0) {
            // The file becomes root's; its bytes are what matters.
        }
        if (std::rename(temp_.c_str(), final_.c_str()) != 0)
            return false;
        temp_.clear();
        return true;
    }

    // It did not: what the user had stays as it was. Only a file of our own making is
    // touched, never a device such as /dev/null.
    void drop()
    {
        close();
        if (!temp_.empty()) {
            ::unlink(temp_.c_str());
            temp_.clear();
        } else if (regular_) {
            dropPartial(final_, repair_);
        }
    }

    // Where the file now is, by the path it was written to.
    const std::string& path() const { return final_; }

private:
    std::FILE* file_ = nullptr;
    std::string final_;   // the host path of the file the user named
    std::string temp_;    // the temporary beside it, while there is one
    bool existed_ = false;
    struct stat old_ = {};
    bool regular_ = false;
    AppendRepair repair_;
};

std::string gReceivedPath;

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

bool ftp_to_screen(const char* local)
{
    // mget takes names from the server: "-" there is a file like any other.
    return std::strcmp(local, "-") == 0 && !ftp_mget_running;
}

const char* ftp_received_path() { return gReceivedPath.c_str(); }

int ftp_recv_file(const char* command, const char* local, const char* remote, const char* mode)
{
    const bool isRetr = std::strcmp(command, "RETR") == 0;
    const bool toScreen = ftp_to_screen(local);
    dos::SignalHandler previous = dos::signal(SIGINT, SIG_IGN);
    int16_t typeBack = 0;
    Landing out;
    FtpTime start = {0, 0}, stop = {0, 0};
    gReceivedPath.clear();

    auto failure = [&]() {
        if (typeBack && ftp_conn.control >= 0)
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
        out.drop();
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
            return ftp_conn.control < 0 ? failure() : abort();
    }

    int fd = 1;
    if (!toScreen) {
        if (ftp_append_flag && exists(local) && !out.repairEnd(local)) {
            perrorLocal("Open", errno);
            return cannotWrite();
        }
        if (!out.open(local, mode)) {
            printLocalError(local, errno);
            return cannotWrite();
        }
        fd = out.fd();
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
    const bool silent = n < 0 && ftp_wait_expired;
    if (n < 0 && !writeError && !silent)
        dosnet::tcp_perror("netin");
    if (writeError) {
        perrorLocal(local, writeError);
        return abort();
    }

    ftp_close_data();
    if (silent)
        ftp_give_up_silent();
    // Only a whole file replaces what was there: every byte read, and the server's
    // final word a success.
    int final = ftp_read_reply(nullptr, 0);
    bool whole = n == 0 && final / 100 == 2;
    if (whole && !toScreen && !out.keep()) {
        printLocalError(local, errno);
        whole = false;
    }
    if (!whole) {
        out.drop();
        std::printf("Transfer of %s failed.\n", remote ? remote : command);
        std::fflush(stdout);
        ftp_note_failure();
        // The connection gone, nothing more can be fetched; else mget goes on.
        if (ftp_conn.control < 0)
            return failure();
        if (typeBack)
            ftp_restore_type(typeBack, ftp_settings.verbose);
        ftp_cmd_status = -1;
        ftp_transfer_flag = 0;
        dos::signal(SIGINT, previous);
        return -1;
    }
    if (!toScreen)
        gReceivedPath = out.path();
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
        if (ftp_conn.data < 0) {
            if (ftp_conn.control >= 0)
                return abort();
            ftp_cmd_status = -1;
            return 0;
        }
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
    if (sendError && ftp_wait_expired)
        ftp_give_up_silent();
    // The server has the file only when every block went and it says so.
    bool confirmed = ftp_read_reply(nullptr, 0) / 100 == 2;
    dos::signal(SIGINT, previous);
    if (sendError || !confirmed) {
        std::printf("Transfer of %s failed.\n", local);
        std::fflush(stdout);
        ftp_cmd_status = -1;
        ftp_note_failure();
        return 0;
    }
    if (bytes > 0)
        ftp_print_transfer_stats("Sent", bytes, &start, &stop);
    return 0;
}

}  // namespace dosftp
