// Formatting Prospero text: %-conversions whose output is quoted where a field needs it.
#include "pf_qs.h"

#include <cstring>

namespace {
const char kFile[] = "lib\\pfs\\vqsprint";

// Characters that force quoting on output.
bool forces_quote(unsigned char c) {
    switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case '/': case '\'': case '+': case ',':
        return true;
    default:
        return false;
    }
}

struct Writer {
    char* buf;
    int size;
    int count = 0;
    bool in_quotes = false;

    void put(char c) {
        if (count < size - 1) buf[count] = c;
        ++count;
    }
    void close_quotes() {
        if (in_quotes) {
            put('\'');
            in_quotes = false;
        }
    }
    void emit(const char* s, size_t n, bool quote) {
        if (!quote) close_quotes();
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (quote && forces_quote(c) && !in_quotes) {
                put('\'');
                in_quotes = true;
            }
            put(static_cast<char>(c));
            if (quote && c == '\'') put('\'');
        }
    }
};

size_t format_number(char* out, unsigned long v, unsigned base, const char* digits) {
    char tmp[24];
    size_t n = 0;
    do {
        tmp[n++] = digits[v % base];
        v /= base;
    } while (v);
    for (size_t i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}
}  // namespace

int vqsprint(char* buf, int size, const char* fmt, va_list ap) {
    Writer w{buf, size};
    for (const char* p = fmt;; ++p) {
        if (*p != '%') {
            w.close_quotes();
            if (*p == '\0') break;
            w.put(*p);
            continue;
        }
        bool quote = false, lng = false;
        for (;;) {
            ++p;
            if (*p == '\'') {
                if (quote) pf_assert_report(kFile, __LINE__, "qsprintf: two ' modifiers in a row");
                quote = true;
            } else if (*p == 'l') {
                if (lng) pf_assert_report(kFile, __LINE__, "qsprintf: two l modifiers in a row");
                lng = true;
            } else {
                break;
            }
        }
        char num[24];
        switch (*p) {
        case '%':
            if (quote) pf_assert_report(kFile, __LINE__, "qsprintf: ' modifier does not apply to %");
            w.emit("%", 1, false);
            break;
        case 's': {
            const char* s = va_arg(ap, const char*);
            if (!s) s = "(NULL POINTER)";
            size_t n = std::strlen(s);
            // An empty quoted field still shows as two quotes.
            if (quote && n == 0 && !w.in_quotes) {
                w.put('\'');
                w.in_quotes = true;
            }
            w.emit(s, n, quote);
            break;
        }
        case 'd': {
            long v = lng ? static_cast<int32_t>(va_arg(ap, long)) : static_cast<int16_t>(va_arg(ap, int));
            size_t n = 0;
            unsigned long mag = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
            if (v < 0) num[n++] = '-';
            n += format_number(num + n, mag, 10, "0123456789");
            w.emit(num, n, quote);
            break;
        }
        case 'x':
        case 'X': {
            unsigned long v = lng ? static_cast<uint32_t>(va_arg(ap, unsigned long))
                                  : static_cast<uint16_t>(va_arg(ap, unsigned));
            size_t n = format_number(num, v, 16, *p == 'x' ? "0123456789abcdef" : "0123456789ABCDEF");
            w.emit(num, n, quote);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(ap, int));
            w.emit(&c, 1, quote);
            break;
        }
        case '\0':
            pf_assert_report(kFile, __LINE__, "qsprintf: unrecognized format directive");
            --p;  // the format's end is handled as a literal
            break;
        default:
            pf_assert_report(kFile, __LINE__, "qsprintf: unrecognized format directive");
            break;
        }
    }
    if (size >= 1) {
        buf[w.count < size - 1 ? w.count : size - 1] = '\0';
        buf[size - 1] = '\0';
    }
    return w.count + 1;
}

int qsprintf(char* buf, int size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vqsprint(buf, size, fmt, ap);
    va_end(ap);
    return n;
}
