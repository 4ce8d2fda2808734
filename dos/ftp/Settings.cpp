// Settings of the ftp program and their reading from NETRIG.INI.
#include "Settings.h"

#include "dos/netlib/Profile.h"

#include <cstdio>
#include <cstring>

namespace dosftp {

// Holds the program's settings record and fills it in two steps: ftp_settings_defaults sets each
// field, then ftp_read_settings puts the profile's values over them. The second step needs the
// first, because it leaves sock_debug and debug alone and does not set hash on every path. The
// type goes through setType in both, which keeps its name and its code in step.
FtpSettings ftp_settings;

namespace {

class NetrigProfile : public ProfileReader {
public:
    int get_string(const char* section, const char* key, const char* default_value, char* buffer,
                   int size) const override
    {
        return dosnet::GetPrivateProfileString(section, key, default_value, buffer, size, "NETRIG");
    }
    int get_int(const char* section, const char* key, int default_value) const override
    {
        return dosnet::GetPrivateProfileInt(section, key, default_value, "NETRIG");
    }
};

void setType(FtpSettings* s, const char* name, int16_t code)
{
    std::snprintf(s->type_name, sizeof s->type_name, "%s", name);
    s->type_code = code;
}

}  // namespace

void ftp_settings_defaults(FtpSettings* s)
{
    setType(s, "ascii", 1);
    s->interactive = 1;
    s->autobin = 0;
    s->verbose = 0;
    s->hash = 0;
    s->bytecount = 1;
    s->overwrite = 0;
    s->keepdate = 0;
    s->pasv = 0;
    s->pollrate = 1;
    std::snprintf(s->pwmask, sizeof s->pwmask, ".");
    s->sock_debug = 0;
    s->debug = 0;
}

const ProfileReader& netrig_profile()
{
    static NetrigProfile profile;
    return profile;
}

void ftp_type_from_mode(const char* mode, FtpSettings* s)
{
    char c = mode ? mode[0] : '\0';
    if (c == 'T' || c == 't')
        setType(s, "tenex", 4);
    else if (c == 'B' || c == 'b')
        setType(s, "binary", 3);
    else
        setType(s, "ascii", 1);
}

void ftp_read_settings(const ProfileReader& r, FtpSettings* s)
{
    char mode[7];
    r.get_string("Ftp", "mode", "ascii", mode, (int)sizeof mode);
    ftp_type_from_mode(mode, s);
    s->interactive = r.get_int("FTP", "interactive", 1);
    s->autobin = r.get_int("FTP", "autobin", 0);
    s->verbose = r.get_int("FTP", "verbose", 0);
    if (r.get_int("FTP", "hash", 0)) {
        s->hash = 1;
        s->bytecount = 0;
    }
    // Hash and bytecount never end up both on, and bytecount has the last word: hash=1 with no
    // bytecount key gets the fallback 1 here and ends as hash 0, so hash marks need bytecount=0 as
    // well.
    if (r.get_int("Ftp", "bytecount", 1)) {
        s->bytecount = 1;
        s->hash = 0;
    } else {
        s->bytecount = 0;
    }
    s->overwrite = r.get_int("FTP", "overwrite", 0);
    s->keepdate = r.get_int("FTP", "keepdate", 0);
    s->pasv = r.get_int("FTP", "pasv", 0);
    s->pollrate = (int16_t)r.get_int("FTP", "pollrate", 1);
    r.get_string("Ftp", "pwmask", ".", s->pwmask, (int)sizeof s->pwmask);
}

// A mask of . gives the dot itself, and "*" in double quotes gives the star between them. Two
// quotes with nothing between, or a lone quote, give 0.
char ftp_echo_char(const char* pwmask)
{
    if (!pwmask || !pwmask[0])
        return 0;
    if (pwmask[0] != '"')
        return pwmask[0];
    return pwmask[1] == '"' ? 0 : pwmask[1];
}

}  // namespace dosftp
