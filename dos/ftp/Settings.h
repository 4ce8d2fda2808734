// The ftp program's settings: start values, the [FTP] section of NETRIG.INI read
// through a profile-reader seam, and the echo rule of masked entry.
#pragma once
#include <cstdint>

namespace dosftp {

struct FtpSettings {
    char type_name[8];       // the current transfer type: "ascii", "binary", "image", "ebcdic", "tenex"
    int16_t type_code;       // 1 ascii, 2 ebcdic, 3 binary and image, 4 tenex
    int interactive;         // prompting for optional names
    int autobin;             // names ending in bin go binary, without the bin
    int verbose;             // show the server's replies
    int hash;                // one "#" per 1024 bytes
    int bytecount;           // the "Received %ld bytes" line
    int overwrite;           // replace local files without asking
    int keepdate;            // keep the remote file date
    int pasv;                // passive data connections
    int16_t pollrate;        // seconds between keyboard polls while a call waits; < 0: never
    char pwmask[4];          // echo mask of passwords
    int sock_debug;          // SO_DEBUG on the control connection (-d)
    int debug;               // the debug command's level
};

extern FtpSettings ftp_settings;

// The start values, before NETRIG.INI and the options.
void ftp_settings_defaults(FtpSettings* settings);

// Where settings come from: the profile functions in the program, a table in tests.
struct ProfileReader {
    virtual int get_string(const char* section, const char* key, const char* default_value, char* buffer,
                           int size) const = 0;
    virtual int get_int(const char* section, const char* key, int default_value) const = 0;
    virtual ~ProfileReader() = default;
};

// NETRIG.INI in the ETC directory, through the DOS library's profile functions.
const ProfileReader& netrig_profile();

// The keys of the FTP section, in the order the program reads them.
void ftp_read_settings(const ProfileReader& reader, FtpSettings* settings);

// Sets the current type from a mode text: T or t tenex, B or b binary, else ascii.
void ftp_type_from_mode(const char* mode, FtpSettings* settings);

// The echo character of masked entry for a pwmask value; 0 echoes nothing.
char ftp_echo_char(const char* pwmask);

}  // namespace dosftp
