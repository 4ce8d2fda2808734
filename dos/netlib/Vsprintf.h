// The resolver's bounded formatted print.
#pragma once
#include <cstdarg>
#include <cstddef>

namespace dosnet {

// Formats as the C library's sprintf does, writing at most size bytes and the ending
// NUL only when there is room for it. The length of the whole text, or minus it when
// characters had to be left out.
int vsprintf(char* buffer, size_t size, const char* format, va_list arguments);
// vsprintf with the size 0x7FFF.
int res_sprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace dosnet
