// The byte-buffer helpers on CString.
#include "StrHelpers.h"

#include <cstring>

// Sets, shortens and extends a CString that stands as a counted byte buffer; StrAppend and
// StrAppendBuffer share one length limit, held in the latter, while StrAppendSz adds its text
// directly.
void StrAssign(const CString& source, CString& target) { target = source; }

void StrSetBuffer(const char* bytes, int length, CString& target)
{
    if (length < 0)
        return;
    if (length == 0 || !bytes) {
        target.Empty();
        return;
    }
    target = CString(bytes, length);
}

void StrSetZeroed(int n, CString& target)
{
    if (n < 0)
        return;
    if (n == 0) {
        target.Empty();
        return;
    }
    char* buf = target.GetBufferSetLength(n);
    std::memset(buf, 0, static_cast<size_t>(n));
}

void StrAssignSz(const char* text, CString& target) { target = text; }

void StrDropLeft(int n, CString& target)
{
    if (n <= 0)
        return;
    target = n >= target.GetLength() ? CString() : target.Mid(n);
}

void StrAppendSz(const char* text, CString& target)
{
    if (text)
        target += text;
}

void StrAppendBuffer(const char* bytes, int length, CString& target)
{
    if (length <= 0 || !bytes)
        return;
    // Only what still fits is taken: with 32760 characters held, room is 6, so a 10-byte append
    // adds its first 6 bytes.
    int room = kStrAppendLimit - target.GetLength();
    if (room <= 0)
        return;
    target.Append(bytes, length < room ? length : room);
}

void StrAppend(const CString& source, CString& target)
{
    // A string appended to itself is copied first, so that the source bytes stay put while the
    // target grows.
    if (&source == &target) {
        CString copy(source);
        StrAppendBuffer(copy, copy.GetLength(), target);
        return;
    }
    StrAppendBuffer(source, source.GetLength(), target);
}
