// The DOS name of a remote file name.
#include "DosName.h"

#include <cctype>
#include <cstring>

namespace dosftp {

bool ftp_dos_name_char(unsigned char c)
{
    if (c >= 0x7F)
        return true;   // 0x7F and every byte from 0x80 up
    if (std::isalnum(c))
        return true;
    return c != '\0' && std::strchr("@`!#$%&'()-.^_{}~", c) != nullptr;
}

std::string ftp_dos_name(const char* source)
{
    if (!source)
        return std::string();
    size_t end = std::strlen(source);
    size_t start = end;
    while (start > 0 && ftp_dos_name_char((unsigned char)source[start - 1]))
        --start;
    std::string run(source + start, end - start);
    size_t dot = run.find('.');
    if (dot == std::string::npos)
        return run.substr(0, 8);
    if (dot == 0)
        return run.substr(1);   // a leading dot goes, and nothing else is cut
    std::string base = run.substr(0, dot < 8 ? dot : 8);
    std::string extension = run.substr(dot + 1);
    size_t further = extension.find('.');
    if (further != std::string::npos)
        extension.resize(further);
    if (extension.empty())
        return base;
    return base + "." + extension.substr(0, 3);
}

}  // namespace dosftp
