// Download names. Selectors are bytes from the network: every test compares unsigned.
#include "DownloadName.h"

#include "suite/framework/DosNames.h"

namespace {

// Turns a network selector into a short local name and steps through the characters that tell one
// try from the next. DownloadFileName cuts the selector down to one token, puts the retry
// character in and passes the result through MakeValidFileName last, so the extension is checked
// as well. A caller starts with '0' and asks NextRetryCharacter after a clash until it answers 0.
bool IsSeparator(unsigned char c) { return c == ' ' || c == '.' || c == '\t' || c == '\n' || c == '?' || c == '*'; }

// The part after the last occurrence of c, or all of it.
CString After(const CString& text, char c)
{
    int at = text.ReverseFind(c);
    return at < 0 ? text : text.Mid(at + 1);
}

}  // namespace

void MakeValidFileName(CString& name)
{
    for (int i = 0; i < name.GetLength(); i++)
        if (!IsDosNameCharacter(static_cast<unsigned char>(name[i])))
            name.SetAt(i, 'x');
}

CString DownloadFileName(const CString& selector, char retry, const CString& extension)
{
    CString rest = After(After(After(selector, ':'), '/'), '\\');
    int n = rest.GetLength();
    int start = 0;
    while (start < n && IsSeparator(static_cast<unsigned char>(rest[start])))
        start++;
    int end = start;
    while (end < n && !IsSeparator(static_cast<unsigned char>(rest[end])))
        end++;
    CString token = rest.Mid(start, end - start > 8 ? 8 : end - start);
    // The length stays the same, so the limit of 8 holds: "readme" on retry '1' becomes "readm1".
    // Letters lie above '0' in ASCII and pass the test as well.
    if (!token.IsEmpty() && retry > '0')
        token.SetAt(token.GetLength() - 1, retry);
    CString name;
    if (token.IsEmpty() || IsDosDeviceName(token, token.GetLength()))
        name = CString("GO") + retry + "." + extension;
    else
        name = token + "." + extension;
    MakeValidFileName(name);
    return name;
}

char NextRetryCharacter(char retry)
{
    if (retry >= '0' && retry < '9')
        return static_cast<char>(retry + 1);
    if (retry == '9')
        return 'A';
    if (retry >= 'A' && retry < 'Z')
        return static_cast<char>(retry + 1);
    return 0;
}
