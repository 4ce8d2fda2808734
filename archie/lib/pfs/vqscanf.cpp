// Scanning Prospero text: a %-format read from any input stream, with quoted fields,
// bounded buffers, counted strings and positions handed back to the caller.
#include "pf_qs.h"

#include <cstring>

namespace {
const char kFile[] = "lib\\pfs\\vqscanf";

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Word characters of %s: all but NUL and the blank class.
bool is_word(int c) {
    return !(c == '\0' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ');
}

enum Bound { NONE, BANG, DOLLAR, UNDERSCORE };

struct Directive {
    bool quote = false, suppress = false, lng = false, amp = false;
    Bound bound = NONE;
    int marks[4] = {0, 0, 0, 0};
    bool size_from_arg = false;
    long size = 0;    // buffer size, NUL included
    long width = -1;  // most characters the field may take
};

// Field reading with the quote convention. The quote state lives for one directive.
struct FieldReader {
    pf_input* in;
    bool quoting;
    bool in_quotes = false;
    bool saw_quote = false;
    int step = 1;  // input characters the peeked field character occupies

    // The next field character, after passing any quote characters; -1 at the end.
    int peek(bool* quoted) {
        for (;;) {
            int c = in_readc(in);
            step = 1;
            if (!quoting || c != '\'') {
                *quoted = in_quotes;
                return c == 0 ? -1 : c;
            }
            saw_quote = true;
            if (!in_quotes) {
                in_advance(in);
                in_quotes = true;
                continue;
            }
            if (in_readcahead(in, 1) == '\'') {
                step = 2;
                *quoted = true;
                return '\'';
            }
            in_advance(in);
            in_quotes = false;
        }
    }
    void take() {
        for (int i = 0; i < step; ++i) in_advance(in);
    }
};

// Which characters a conversion accepts.
struct CharClass {
    bool member[256];
    bool accepts(int c, bool quoted) const { return c >= 0 && (quoted || member[c]); }
};

// Measures a field on a copy of the input: its length, or -1 when a quote stays open.
long measure(const pf_input* in, bool quoting, const CharClass& cls, long width) {
    pf_input copy = *in;
    FieldReader r{&copy, quoting};
    long n = 0;
    bool quoted;
    for (;;) {
        if (width >= 0 && n >= width) break;
        int c = r.peek(&quoted);
        if (!cls.accepts(c, quoted)) break;
        r.take();
        ++n;
    }
    return r.in_quotes ? -1 : n;
}

void store_position(pf_input* in, va_list& ap) {
    if (in->flags & PF_INPUT_TEXTPOS) {
        const char** p = va_arg(ap, const char**);
        *p = in->text;
    } else {
        pf_input* p = va_arg(ap, pf_input*);
        *p = *in;
        p->flags = in->flags & ~PF_INPUT_ADVANCE;
    }
}

// Reads a set "[...]" or "(...)" from the format; returns the character after it, or null.
const char* read_set(const char* f, CharClass* cls) {
    char close = *f == '[' ? ']' : ')';
    ++f;
    bool negate = false;
    if (*f == '^') {
        negate = true;
        ++f;
    }
    bool set[256] = {};
    if (*f == '\0') return nullptr;
    set[static_cast<unsigned char>(*f++)] = true;  // the first belongs even when it is the bracket
    while (*f && *f != close) set[static_cast<unsigned char>(*f++)] = true;
    if (*f != close) return nullptr;
    for (int c = 0; c < 256; ++c) cls->member[c] = negate ? !set[c] : set[c];
    cls->member[0] = false;  // NUL is never in a complemented set
    return f + 1;
}

}  // namespace

int vqscanf(pf_input* caller, const char* fmt, va_list ap_in) {
    va_list ap;
    va_copy(ap, ap_in);
    pf_input copy = *caller;
    pf_input* in = (caller->flags & PF_INPUT_ADVANCE) ? caller : &copy;
    int count = 0;
    const char* f = fmt;
    int result = -3;  // not yet decided

    while (result == -3) {
        char fc = *f;
        if (fc == '\0') {
            result = count;
            break;
        }
        if (is_blank(fc)) {
            if (!is_blank(in_readc(in))) {
                result = count;
                break;
            }
            while (is_blank(in_readc(in))) in_advance(in);
            while (is_blank(*f)) ++f;
            continue;
        }
        if (fc != '%') {
            if (in_readc(in) != static_cast<unsigned char>(fc)) {
                result = count;
                break;
            }
            in_advance(in);
            ++f;
            continue;
        }

        // A directive: modifiers, then the conversion.
        Directive d;
        ++f;
        for (;;) {
            char m = *f;
            if (m == '\'') {
                d.quote = true;
            } else if (m == '*') {
                d.suppress = true;
            } else if (m == 'l') {
                d.lng = true;
            } else if (m == '&') {
                d.amp = true;
            } else if (m == '!' || m == '$' || m == '_') {
                Bound b = m == '!' ? BANG : m == '$' ? DOLLAR : UNDERSCORE;
                if (d.bound != NONE && d.bound != b) {
                    bool bang_under = (d.bound == BANG && b == UNDERSCORE) || (d.bound == UNDERSCORE && b == BANG);
                    bool dollar_under = (d.bound == DOLLAR && b == UNDERSCORE) || (d.bound == UNDERSCORE && b == DOLLAR);
                    pf_assert_report(kFile, __LINE__,
                                     bang_under     ? "qsscanf(): can't use ! and _ modifiers together"
                                     : dollar_under ? "qsscanf(): can't use $ and _ modifiers together"
                                                    : "qsscanf(): can't use $ and ! modifiers together");
                }
                d.bound = b;
                if (++d.marks[b] > 2)
                    pf_assert_report(kFile, __LINE__,
                                     b == BANG     ? "qsscanf(): can't use > 2 bang  modifiers together."
                                     : b == DOLLAR ? "qsscanf(): can't use > 2 dollar sign  modifiers together."
                                                   : "qsscanf(): can't use > 2 underscore  modifiers together.");
                if (f[1] == m) {
                    ++d.marks[b];
                    d.size_from_arg = true;
                    ++f;
                } else if (f[1] >= '0' && f[1] <= '9') {
                    d.size = 0;
                    while (f[1] >= '0' && f[1] <= '9') d.size = d.size * 10 + (*++f - '0');
                }
            } else if (m >= '0' && m <= '9') {
                d.width = 0;
                while (*f >= '0' && *f <= '9') d.width = d.width * 10 + (*f++ - '0');
                continue;
            } else {
                break;
            }
            ++f;
        }
        if (d.amp && (d.suppress || d.bound != NONE)) {
            pf_assert_report(kFile, __LINE__,
                             "qsscanf(): Specifying an output buffer size or suppression  and the ampersand "
                             "conversion together is ridiculous. You don't know what you're doing.");
            // Suppression wins; a buffer size is dropped and the counted string kept.
            if (d.suppress) d.amp = false;
            else d.bound = NONE;
        }

        char conv = *f;
        if (conv == '\0') {
            pf_assert_report(kFile, __LINE__, "malformed format string passed to qsscanf()");
            result = count;
            break;
        }
        ++f;

        if (conv == '%') {
            if (in_readc(in) != '%') {
                result = count;
                break;
            }
            in_advance(in);
            continue;
        }
        if (conv == '~') {
            while (is_blank(in_readc(in))) in_advance(in);
            continue;
        }
        if (conv == 'r') {
            if (!d.suppress) {
                store_position(in, ap);
                ++count;
            }
            continue;
        }
        if (conv == 'R') {
            while (is_blank(in_readc(in))) in_advance(in);
            int c = in_readc(in);
            if (c != '\n' && c != '\r') {
                result = count;
                break;
            }
            in_advance(in);
            while (is_blank(in_readc(in))) in_advance(in);
            if (!d.suppress) {
                store_position(in, ap);
                ++count;
            }
            continue;
        }
        if (conv == 'd') {
            long limit = d.lng ? 2147483647L : 32767L;
            long width = d.width;
            long used = 0;
            bool neg = false;
            if (in_readc(in) == '-' && (width < 0 || width > 1)) {
                neg = true;
                in_advance(in);
                ++used;
            }
            long value = 0;
            int digits = 0;
            bool overflow = false;
            while ((width < 0 || used < width) && in_readc(in) >= '0' && in_readc(in) <= '9') {
                long digit = in_readc(in) - '0';
                if (value > (limit - digit) / 10) {
                    if (d.bound == UNDERSCORE) break;
                    overflow = true;
                    break;
                }
                value = value * 10 + digit;
                in_advance(in);
                ++used;
                ++digits;
            }
            if (overflow) {
                result = -1;
                break;
            }
            if (digits == 0) {
                result = count;
                break;
            }
            if (!d.suppress) {
                if (d.lng)
                    *va_arg(ap, long*) = neg ? -value : value;
                else
                    *va_arg(ap, short*) = static_cast<short>(neg ? -value : value);
                ++count;
            }
            continue;
        }

        // Character conversions: the class of characters a field may hold.
        CharClass cls;
        bool need_one = false;  // at least one character (%s, %[...])
        bool fixed = false;     // %c: exactly its width, not terminated
        if (conv == 's') {
            for (int c = 0; c < 256; ++c) cls.member[c] = is_word(c);
            need_one = true;
        } else if (conv == 'S') {
            for (int c = 0; c < 256; ++c) cls.member[c] = c != 0;
        } else if (conv == 'c') {
            for (int c = 0; c < 256; ++c) cls.member[c] = c != 0;
            fixed = true;
            if (d.width < 0) d.width = 1;
        } else if (conv == '[' || conv == '(') {
            const char* after = read_set(f - 1, &cls);
            if (!after) {
                pf_assert_report(kFile, __LINE__, "improperly specified character set given as qsscanf() format");
                result = count;
                break;
            }
            f = after;
            need_one = conv == '[';
        } else {
            pf_assert_report(kFile, __LINE__, "malformed format string passed to qsscanf()");
            continue;
        }

        // A field may not start at the end of the input; a zero-or-more set may be empty there.
        if (conv != '(' && in_readc(in) == 0) {
            result = count;
            break;
        }

        char* buf = nullptr;
        char** counted = nullptr;
        long capacity = -1;  // characters the buffer holds, NUL excluded; -1 unbounded
        if (!d.suppress) {
            if (d.amp && (conv == 's' || conv == 'S' || conv == '[' || conv == '(')) {
                counted = va_arg(ap, char**);
                if (d.size_from_arg) (void)va_arg(ap, int);
            } else {
                buf = va_arg(ap, char*);
                if (d.bound != NONE) {
                    long size = d.size_from_arg ? va_arg(ap, int) : d.size;
                    capacity = size > 0 ? size - 1 : 0;
                }
            }
        } else if (d.bound != NONE && d.size_from_arg) {
            (void)va_arg(ap, int);
        }

        if (counted) {
            long len = measure(in, d.quote, cls, d.width);
            if (len < 0) {
                result = count;
                break;
            }
            if (!*counted || stsize(*counted) < static_cast<size_t>(len) + 1) {
                stcopy_free(*counted);
                *counted = stcopy_alloc(static_cast<size_t>(len) + 1);
                if (!*counted) {
                    pf_internal_error(kFile, __LINE__, "Out of memory");
                    result = count;
                    break;
                }
            }
            buf = *counted;
            capacity = static_cast<long>(stsize(buf)) - 1;
        }

        FieldReader r{in, d.quote};
        long n = 0;
        bool quoted = false;
        bool longer = false;
        for (;;) {
            if (d.width >= 0 && n >= d.width) break;
            int c = r.peek(&quoted);
            if (!cls.accepts(c, quoted)) break;
            if (capacity >= 0 && n >= capacity) {
                longer = true;
                break;
            }
            if (buf) buf[n] = static_cast<char>(c);
            r.take();
            ++n;
        }
        if (buf && !fixed) buf[n] = '\0';
        if (fixed && n < d.width) {
            result = count;
            break;
        }
        if (need_one && n == 0 && !r.saw_quote) {
            result = count;
            break;
        }
        if (longer && d.bound == BANG) {
            result = -2;
            break;
        }
        if (longer && d.bound == DOLLAR) {
            result = count;
            break;
        }
        if (r.in_quotes && !longer) {
            result = count;
            break;
        }
        if (!d.suppress) ++count;
    }
    va_end(ap);
    return result;
}

int qsscanf(const char* text, const char* fmt, ...) {
    pf_input in;
    in_init_string(text, &in);
    va_list ap;
    va_start(ap, fmt);
    int n = vqscanf(&in, fmt, ap);
    va_end(ap);
    return n;
}

int qsscanf_stream(pf_input* in, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = vqscanf(in, fmt, ap);
    va_end(ap);
    return n;
}
