// Download names. Selectors are bytes from the network: every test compares unsigned.
#include "DownloadName.h"

#include <cstring>

namespace {

const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMONPQRSTUVWXYZ0123456789_^$~!#%&-{}()@`'.";

bool InAlphabet(unsigned char c)
{
    for (const char* p = kAlphabet; *p; p++)
        if (static_cast<unsigned char>(*p) == c)
            return true;
    return false;
}

bool IsSeparator(unsigned char c) { return c == ' ' || c == '.' || c == '\t' || c == '\n' || c == '?' || c == '*'; }

unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

// DOS opens the device for these names whatever the extension.
bool IsDeviceName(const CString& token)
{
    static const char* const kDevices[] = {"CON",  "AUX",  "NUL",  "PRN",  "CLOCK$", "COM1", "COM2",
                                           "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8", "COM9",
                                           "LPT1", "LPT2", "LPT3", "LPT4", "LPT5",   "LPT6", "LPT7",
                                           "LPT8", "LPT9"};
    for (const char* device : kDevices) {
        int n = static_cast<int>(std::strlen(device));
        if (token.GetLength() != n)
            continue;
        int i = 0;
        while (i < n && Upper(static_cast<unsigned char>(token[i])) == static_cast<unsigned char>(device[i]))
            i++;
        if (i == n)
            return true;
    }
    return false;
}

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
        if (!InAlphabet(static_cast<unsigned char>(name[i])))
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
    if (!token.IsEmpty() && retry > '0')
        token.SetAt(token.GetLength() - 1, retry);
    CString name;
    if (token.IsEmpty() || IsDeviceName(token))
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
