// Download rules. Names come from servers: every test compares unsigned.
#include "FetchRules.h"

#include <cstring>

#include "SeekmerStrings.h"
#include "suite/framework/DosNames.h"

namespace {

// DOS opens the device whatever the extension: the part before the first dot decides.
bool NamesDevice(const char* name)
{
    const char* dot = std::strchr(name, '.');
    // For "nul.txt" the length passed is 3, so the extension stays out of the test; without a dot
    // the whole name counts.
    int length = dot ? static_cast<int>(dot - name) : static_cast<int>(std::strlen(name));
    return IsDosDeviceName(name, length);
}

}  // namespace

BOOL IsValidDosFileName(const char* name, BOOL allowPath)
{
    if (!name)
        return FALSE;
    if (const char* slash = std::strrchr(name, '\\')) {
        if (!allowPath)
            return FALSE;
        // A path that ends with "\" leaves an empty name here, which the length test below
        // refuses.
        name = slash + 1;
    }
    size_t length = std::strlen(name);
    // 12 is the longest 8.3 name: eight characters, the dot and three more.
    if (length < 1 || length > 12)
        return FALSE;
    const char* dot = std::strchr(name, '.');
    if (dot) {
        size_t before = static_cast<size_t>(dot - name);
        size_t after = length - before - 1;
        // "README.TXT" has 6 before and 3 after and passes, as does "README." with 0 after.
        // ".PROFILE" fails with 0 before, "A.TAR.Z" on its second dot.
        if (before < 1 || before > 8 || after > 3 || std::strchr(dot + 1, '.'))
            return FALSE;
    } else if (length > 8) {
        return FALSE;
    }
    // The cast keeps characters above 127 from arriving as negative numbers where char is signed.
    for (const char* p = name; *p; p++)
        if (!IsDosNameCharacter(static_cast<unsigned char>(*p)))
            return FALSE;
    return !NamesDevice(name);
}

BOOL RenameCancelKeepsName(const char* name)
{
    // Length and alphabet are not tested here, so a long name that IsValidDosFileName refuses can
    // still be kept.
    if (!name || std::strpbrk(name, "\\/:"))
        return FALSE;
    return !NamesDevice(name);
}

CString JoinLocalPath(const char* directory, const char* name)
{
    CString path = directory ? directory : "";
    // The empty test comes first because the index of the last character would otherwise be -1.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\')
        path += '\\';
    return path + (name ? name : "");
}

int DownloadErrorId(int code)
{
    switch (code) {
    case 2:
        return IDS_DOWNLOAD_NO_HOST;
    case 4:
        return IDS_DOWNLOAD_NO_CONNECT;
    case 5:
        return IDS_DOWNLOAD_NO_LOGIN;
    case 6:
        return IDS_DOWNLOAD_CANCELLED;
    case 7:
        return IDS_DOWNLOAD_LOCAL_FILE;
    default:
        // Codes 1, 3 and 8 to 12 end up as the FTP error; 0, negative codes and those from 13 on
        // are unknown.
        return code >= 1 && code <= 12 ? IDS_DOWNLOAD_FTP_ERROR : IDS_DOWNLOAD_UNKNOWN_ERROR;
    }
}

CString DownloadErrorText(int code)
{
    int id = DownloadErrorId(code);
    CString text = SeekmerString(id);
    if (id == IDS_DOWNLOAD_FTP_ERROR || id == IDS_DOWNLOAD_UNKNOWN_ERROR) {
        CString number;
        number.Format("%d).", code);
        text += number;
    }
    return text;
}
