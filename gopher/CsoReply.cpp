// The CSO reply's formatting.
#include "CsoReply.h"

namespace {

// Blanks, an optional "-", digits; false without digits or beyond 32 bits.
bool ReadNumber(const char* line, int length, int& at, long& value)
{
    while (at < length && (line[at] == ' ' || line[at] == '\t'))
        at++;
    bool negative = at < length && line[at] == '-';
    if (negative)
        at++;
    if (at >= length || line[at] < '0' || line[at] > '9')
        return false;
    // n is held at 2147483648, so a long run of digits cannot overflow it; fits remembers that the
    // number was larger.
    long long n = 0;
    bool fits = true;
    for (; at < length && line[at] >= '0' && line[at] <= '9'; at++) {
        n = n * 10 + (line[at] - '0');
        if (n > 2147483648LL)
            fits = false, n = 2147483648LL;
    }
    // "-2147483648" passes and "2147483648" does not, as the signed 32-bit range reaches one
    // further below zero.
    if (!fits || (!negative && n > 2147483647LL))
        return false;
    value = static_cast<long>(negative ? -n : n);
    return true;
}

// What follows the n-th ":" of the line; empty when it has fewer.
CString AfterColon(const char* line, int length, int n)
{
    // n drops only at a colon: with n at 2, "-200:1:email: x" gives "email: x", its own colon
    // kept.
    for (int i = 0; i < length; i++)
        if (line[i] == ':' && --n == 0)
            return CString(line + i + 1, length - i - 1);
    return CString();
}

}  // namespace

int ReadCsoNumbers(const char* line, int length, long* code, long* entry)
{
    int at = 0;
    if (!ReadNumber(line, length, at, *code))
        return 0;
    if (at >= length || line[at] != ':')
        return 1;
    at++;
    // "200:Ok." counts as 1: no number follows the colon, and entry keeps the value the caller
    // gave it.
    return ReadNumber(line, length, at, *entry) ? 2 : 1;
}

CString FormatCsoReply(const CString& raw)
{
    CString out;
    const char* p = raw;
    const int n = raw.GetLength();
    long lastEntry = 0;
    int start = 0;
    for (int i = 0; i < n; i++) {
        if (p[i] != '\n')
            continue;
        const char* line = p + start;
        int length = i - start;
        if (length > 0 && line[length - 1] == '\r')
            length--;
        start = i + 1;
        long code = 0, entry = 0;
        switch (ReadCsoNumbers(line, length, &code, &entry)) {
        case 0:
            code = 0;
            out.Append(line, length);
            out += "\r\n\r\n";
            break;
        case 1:
            out += AfterColon(line, length, 1);
            out += "\r\n\r\n";
            break;
        default:
            // lastEntry starts at 0, so a first entry numbered 1 has an empty line before it too.
            if (entry != lastEntry) {
                out += "\r\n";
                lastEntry = entry;
            }
            out += AfterColon(line, length, 2);
            out += "\r\n";
            break;
        }
        // This break leaves the loop, while those above leave only the switch. A line coded -200
        // is below the limit, so reading goes on to a plain 200.
        if (code >= 200)
            break;
    }
    return out;
}
