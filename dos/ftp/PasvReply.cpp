// Parsing the address and port of a PASV reply.
#include "PasvReply.h"

#include <cstring>

namespace dosftp {

// Finds the first comma, walks back to the blank or "(" before the first number, then reads six
// numbers in one pass. On failure the array may already hold the earlier ones, so use it only
// after true.
bool ftp_parse_pasv(const char* text, uint8_t numbers[6])
{
    if (!text)
        return false;
    const char* comma = std::strchr(text, ',');
    if (!comma)
        return false;
    const char* p = comma;
    while (p > text && p[-1] != ' ' && p[-1] != '(')
        --p;
    for (int i = 0; i < 6; ++i) {
        unsigned value = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (unsigned)(*p - '0');
            // Tested after each digit, so a long run of digits cannot overflow value.
            if (value > 255)
                return false;
            ++p;
            ++digits;
        }
        if (digits == 0)
            return false;
        numbers[i] = (uint8_t)value;
        char end = *p;
        if (i < 5) {
            if (end == '\0' || end == ')' || end == '\r' || end == '\n')
                return false;
            ++p;
        } else if (end == ',') {
            return false;   // a seventh number
        }
    }
    return true;
}

}  // namespace dosftp
