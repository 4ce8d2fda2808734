// The bounded formatted print of the resolver.
#include "Vsprintf.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace dosnet {

// Formats the text into a string of its own first, so the full length is known before the part
// that fits is copied out. The arguments are walked twice, hence the copy.
int vsprintf(char* buffer, size_t size, const char* format, va_list arguments)
{
    if (!format)
        return 0;
    va_list copy;
    va_copy(copy, arguments);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0)
        return n;
    std::string text((size_t)n + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, arguments);
    size_t give = (size_t)n < size ? (size_t)n : size;
    if (buffer && give)
        std::memcpy(buffer, text.data(), give);
    // A text of exactly size characters gets no NUL but counts as complete: "abcd" returns 4 with
    // size 4, and -4 with size 3.
    if (buffer && (size_t)n < size)
        buffer[n] = '\0';
    return (size_t)n <= size ? n : -n;
}

int res_sprintf(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int n = vsprintf(buffer, 0x7FFF, format, arguments);
    va_end(arguments);
    return n;
}

}  // namespace dosnet
