// DOS name rules. Names come from servers: every test compares unsigned.
#include "DosNames.h"

#include <cstring>

// Answers two questions about a name by plain table search: whether a character is allowed and
// whether the whole text is a device. Only membership counts in the alphabet, so the order of its
// characters has no effect.
const char kDosNameAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMONPQRSTUVWXYZ0123456789_^$~!#%&-{}()@`'.";

namespace {
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }
}  // namespace

bool IsDosNameCharacter(unsigned char c)
{
    // The search ends at the table's NUL, so a zero character is never accepted.
    for (const char* p = kDosNameAlphabet; *p; p++)
        if (static_cast<unsigned char>(*p) == c)
            return true;
    return false;
}

bool IsDosDeviceName(const char* text, int length)
{
    static const char* const kDevices[] = {"CON",  "AUX",  "NUL",  "PRN",  "CLOCK$", "COM1", "COM2",
                                           "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8", "COM9",
                                           "LPT1", "LPT2", "LPT3", "LPT4", "LPT5",   "LPT6", "LPT7",
                                           "LPT8", "LPT9"};
    if (!text)
        return false;
    for (const char* device : kDevices) {
        int n = static_cast<int>(std::strlen(device));
        // Equal lengths keep the comparison inside the given characters, so text needs no
        // terminator: "con.txt" matches with length 3 but not with 7.
        if (length != n)
            continue;
        int i = 0;
        while (i < n && Upper(static_cast<unsigned char>(text[i])) == static_cast<unsigned char>(device[i]))
            i++;
        if (i == n)
            return true;
    }
    return false;
}
