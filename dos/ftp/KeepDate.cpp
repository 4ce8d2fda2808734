// SYST, the one-line LIST and the file time.
#include "KeepDate.h"

#include "Control.h"
#include "ListingDate.h"
#include "Settings.h"
#include "TempFile.h"
#include "Transfer.h"

#include "dos/netlib/Socket.h"
#include "platform/dos/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dosftp {

namespace {

constexpr size_t kReplyText = 100;   // 99 characters and the end
constexpr int kListLine = 100;

enum ListingFormat { kUnknown, kDosListing, kUnixListing };

// The run-time's text for errno, as perror gives it; an end of file is no data.
void localError(const char* prefix)
{
    if (errno == 0)
        errno = ENODATA;
    std::fprintf(stderr, "%s: %s\n", prefix, std::strerror(errno));
}

ListingFormat askSystem()
{
    static const char kSyst[] = "SYST\r\n";
    if (dosnet::send(ftp_conn.control, kSyst, (int)(sizeof kSyst - 1), 0) < 0) {
        dosnet::tcp_perror("send");
        return kUnknown;
    }
    char text[kReplyText] = "";
    if (ftp_read_reply(text, sizeof text) != 215) {
        std::printf("Warning: cannot determine OS of remote system\n");
        return kUnknown;
    }
    for (char* p = text; *p; ++p)
        *p = (char)std::toupper((unsigned char)*p);
    if (std::strstr(text, "DOS") || std::strstr(text, "OS/2"))
        return kDosListing;
    if (std::strstr(text, "UNIX"))
        return kUnixListing;
    std::printf("Warning: OS of remote server not supported for KEEPDATE\n");
    return kUnknown;
}

// By the path the receive wrote, never through the DOS names of devices: a file called
// KELPIX$ is that file, and only a plain file gets a date.
int setFileDate(const char* path, uint16_t date, uint16_t time)
{
    int handle = ::open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        localError("_open");
        return -1;
    }
    struct stat st;
    if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(handle);
        return -1;
    }
    int result = 0;
    if (dos::setftime(handle, date, time) != 0) {
        localError("_dossetftime");
        result = -1;
    }
    ::close(handle);
    return result;
}

}  // namespace

int ftp_keep_remote_date(const char* remote, const char* path)
{
    if (!path || !*path)
        return -1;   // nothing was written to a file
    ListingFormat format = askSystem();
    if (format == kUnknown)
        return -1;
    TempFile listing;
    if (!listing.ok())
        return -1;
    {
        // Put back however the receive ends.
        struct Quiet {
            int verbose = ftp_settings.verbose;
            Quiet() { ftp_settings.verbose = 0; }
            ~Quiet() { ftp_settings.verbose = verbose; }
        } quiet;
        ftp_recv_file("LIST", listing.name(), remote, "w");
    }

    std::FILE* file = dos::fopen(listing.name(), "r");
    if (!file) {
        localError("fopen");
        return -1;
    }
    char line[kListLine];
    errno = 0;
    bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read) {
        localError("fgets");
        return -1;
    }
    uint16_t date = 0, time = 0;
    int parsed = format == kDosListing ? ftp_parse_dos_listing_date(line, &date, &time)
                                       : ftp_parse_unix_listing_date(line, &date, &time, ftp_listing_today());
    if (parsed != 0)
        return -1;
    return setFileDate(path, date, time);
}

}  // namespace dosftp
