// The connection profile over the profile seam: every reader finds the current
// connection afresh and reads its key from the connection's own section.
#include "ConnectionProfile.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/classlib/core/CArray.h"
#include "platform/classlib/core/CFile.h"
#include "platform/profile/PrivateProfile.h"

namespace {

// A value whole: the buffer grows until the value fits (a value of 64 KB is cut there).
CString ReadString(const char* section, const char* key, const char* fallback, const char* file)
{
    // A count within two of the buffer size may mean a cut value, so the read is repeated with
    // four times the room: 253 characters are accepted at 256, 254 lead to a second read at 1024.
    for (uint32_t size = 256;; size *= 4) {
        CString value;
        char* buf = value.GetBuffer(static_cast<int>(size));
        uint32_t n = Profile_GetString(section, key, fallback, buf, size, file);
        if (n + 2 < size || size >= 65536) {
            // The length is held to size - 1 so that the terminator still fits in the buffer.
            value.ReleaseBuffer(static_cast<int>(n < size ? n : size - 1));
            return value;
        }
    }
}

// As atol reads a number, but a value beyond the 32-bit range stops at its edge.
long ParseLong(const char* text)
{
    // strtoll itself stops at the 64-bit edges, so even an endless row of digits reaches the
    // clamps below; text without a leading number gives 0.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<long>(value);
}

// The text of a number key, as the readers of numbers take it: at most 50 characters.
CString ReadNumberText(const char* section, const char* key, const char* fallback, const char* file)
{
    char text[51];
    Profile_GetString(section, key, fallback, text, sizeof text, file);
    return CString(text);
}

// Serves the text getters below. A result of 1 says only that there is a current connection: the
// value may still be empty when neither key has a text.
int ReadConn(const char* key, const char* fallbackKey, CString& value)
{
    CString name;
    if (!GetCurrentConnection(name))
        return 0;
    CString ini = GetSuiteIniPath();
    value = ReadString(name, key, "", ini);
    if (value.IsEmpty() && fallbackKey)
        value = ReadString(name, fallbackKey, "", ini);
    return 1;
}

// The fallback stands for a missing key, not for a missing connection: without a connection
// GetConnPopVersion gives 0, not 3.
int ReadConnInt(const char* key, int fallback)
{
    CString name;
    if (!GetCurrentConnection(name))
        return 0;
    return static_cast<int>(Profile_GetInt(name, key, fallback, GetSuiteIniPath()));
}

// A null value is passed on as it is, which SetConnNewsServer relies on to remove its key; the
// result 1 tells that a connection was found.
int WriteConn(const char* key, const char* value)
{
    CString name;
    if (!GetCurrentConnection(name))
        return 0;
    Profile_WriteString(name, key, value, GetSuiteIniPath());
    return 1;
}

BOOL FileExists(const char* path)
{
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

}  // namespace

CString GetProfileText(const char* section, const char* key, const char* fallback, const char* file)
{
    return ReadString(section, key, fallback, file);
}

CString GetEtcDir()
{
    const char* etc = std::getenv("ETC");
    CString dir(etc ? etc : "");
    // The empty test must come first, since an empty text has no last character to look at.
    // "C:\ETC" gets a backslash, "C:\ETC\" stays, and an unset ETC leaves later paths as bare file
    // names.
    if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '\\')
        dir += '\\';
    return dir;
}

int GetSuiteIniPath(CString& path)
{
    path = GetEtcDir() + "NETRIG.INI";
    return 1;
}

CString GetSuiteIniPath()
{
    CString path;
    GetSuiteIniPath(path);
    return path;
}

int GetCurrentConnection(CString& name)
{
    CString ini = GetSuiteIniPath();
    CString current = ReadString("CONNECTION", "CURRENT_CONNECTION", "", ini);
    // A current name whose own entry is gone or empty counts as no connection. The output is
    // assigned only after both tests, which keeps the caller's text unchanged on failure.
    if (current.IsEmpty() || ReadString("CONNECTION", current, "", ini).IsEmpty())
        return 0;
    name = current;
    return 1;
}

int HasCurrentConnection()
{
    CString name;
    if (!GetCurrentConnection(name))
        return FALSE;
    CString entry = ReadString("CONNECTION", name, "", GetSuiteIniPath());
    // An entry such as ",b" fails here although GetCurrentConnection accepts it; "a,b" passes
    // both.
    return !entry.IsEmpty() && entry[0] != ',';
}

int GetConnLoginId(CString& value) { return ReadConn("LOGIN_ID", nullptr, value); }
int GetConnInit(CString& value) { return ReadConn("Init", nullptr, value); }
int GetConnInit2(CString& value) { return ReadConn("Init2", nullptr, value); }
int GetConnPhoneNumber(CString& value) { return ReadConn("PHONE_NUMBER", nullptr, value); }
int GetConnComPort(CString& value) { return ReadConn("COMPORT", nullptr, value); }
int GetConnProvider(CString& value) { return ReadConn("PROVIDER", nullptr, value); }
int GetConnHostName(CString& value) { return ReadConn("HOSTNAME", nullptr, value); }
int GetConnDomainName(CString& value) { return ReadConn("DOMAIN_NAME", nullptr, value); }
int GetConnReplyDomain(CString& value) { return ReadConn("REPLY_DOMAIN", nullptr, value); }
int GetConnReplyId(CString& value) { return ReadConn("REPLY_ID", nullptr, value); }
int GetConnPopServer(CString& value) { return ReadConn("POPSRVR", nullptr, value); }
int GetConnPopId(CString& value) { return ReadConn("POP_ID", "LOGIN_ID", value); }
int GetConnPopPassword(CString& value) { return ReadConn("POP_PWD", "PWD", value); }
int GetConnMailGateway(CString& value) { return ReadConn("MAIL_GW", nullptr, value); }
int GetConnRouter(CString& value) { return ReadConn("Router", nullptr, value); }
int GetConnYourIp(CString& value) { return ReadConn("YourIP", nullptr, value); }
int GetConnDestIp(CString& value) { return ReadConn("DestIP", nullptr, value); }
int GetConnDns(CString& value) { return ReadConn("DNS", nullptr, value); }
int GetConnPassword(CString& value) { return ReadConn("PWD", nullptr, value); }
int GetConnDefaultGopher(CString& value) { return ReadConn("DEFAULT_GOPHER", nullptr, value); }
int GetConnNewsServer(CString& value) { return ReadConn("NEWS", "DEFAULT_NEWS", value); }
int GetConnIs1(CString& value) { return ReadConn("is1", nullptr, value); }
int GetConnIs2(CString& value) { return ReadConn("is2", nullptr, value); }
int GetConnAccount(CString& value) { return ReadConn("ACCOUNT", nullptr, value); }
int GetConnDisableSeq(CString& value) { return ReadConn("DISABLE_SEQ", nullptr, value); }

// Gives 0 without a connection and 2400 when the key is missing. A key whose text is not a number
// also gives 0.
long GetConnBaud()
{
    CString name;
    if (!GetCurrentConnection(name))
        return 0;
    return ParseLong(ReadNumberText(name, "BAUD", "2400", GetSuiteIniPath()));
}

int GetConnPopVersion() { return ReadConnInt("POPVERSION", 3); }
int GetConnPasswordRequired() { return ReadConnInt("PWRQD", 0); }
int GetConnDisable() { return ReadConnInt("DISABLE", 0); }

int SetConnYourIp(const char* value) { return WriteConn("YourIP", value); }
int SetConnDestIp(const char* value) { return WriteConn("DestIP", value); }
int SetConnRouter(const char* value) { return WriteConn("Router", value); }
int SetConnDefaultNews(const char* value) { return WriteConn("DEFAULT_NEWS", value); }
int SetConnDefaultGopher(const char* value) { return WriteConn("DEFAULT_GOPHER", value); }
int SetConnDefaultWww(const char* value) { return WriteConn("DEFAULT_WWW", value); }
int SetConnMailGateway(const char* value) { return WriteConn("MAIL_GW", value); }
int SetConnPopServer(const char* value) { return WriteConn("POPSRVR", value); }
int SetConnIs1(const char* value) { return WriteConn("is1", value); }
int SetConnIs2(const char* value) { return WriteConn("is2", value); }
int SetConnHostName(const char* value) { return WriteConn("HOSTNAME", value); }
int SetConnDomainName(const char* value) { return WriteConn("DOMAIN_NAME", value); }
int SetConnReplyDomain(const char* value) { return WriteConn("REPLY_DOMAIN", value); }
int SetConnDns(const char* value) { return WriteConn("DNS", value); }

// Stored as decimal text, the form in which GetConnPopVersion reads it back as a number.
int SetConnPopVersion(int value)
{
    CString text;
    text.Format("%d", value);
    return WriteConn("POPVERSION", text);
}

// With DEFAULT_NEWS "alpha", choosing "ALPHA" removes NEWS and GetConnNewsServer falls back to
// "alpha", so a later change of the default is followed; choosing "beta" stores NEWS=beta, which
// then wins.
int SetConnNewsServer(const char* name)
{
    CString current;
    if (!GetCurrentConnection(current))
        return 0;
    CString fallback = ReadString(current, "DEFAULT_NEWS", "", GetSuiteIniPath());
    // Without a default there is nothing to fall back to, so the name is written even when it is
    // empty; a null name counts as empty.
    if (fallback.IsEmpty() || fallback.CompareNoCase(name ? name : "") != 0)
        return WriteConn("NEWS", name ? name : "");
    return WriteConn("NEWS", nullptr);
}

namespace {

// The key names of a section, each once.
void ReadKeys(const char* section, const char* file, CStringArray& keys)
{
    for (uint32_t size = 1024;; size *= 4) {
        CString list;
        char* buf = list.GetBuffer(static_cast<int>(size));
        // A null key asks for the names of the section's keys instead of a value: they come back
        // one after another, each ended by a NUL.
        uint32_t n = Profile_GetString(section, nullptr, "", buf, size, file);
        if (n + 2 < size || size >= (1u << 20)) {
            // For "A", NUL, "BC", NUL the walk goes from 0 to 2 to 5 and stops there; an empty
            // name ends it too.
            for (uint32_t at = 0; at < n && buf[at];) {
                size_t length = std::strlen(buf + at);
                keys.Add(CString(buf + at, static_cast<int>(length)));
                at += static_cast<uint32_t>(length) + 1;
            }
            // The names have been copied into keys by now, so the buffer can be given up as an
            // empty text.
            list.ReleaseBuffer(0);
            return;
        }
    }
}

// As MakeUniqueFileName, but a name is also taken when the test says so.
template <class Taken>
int MakeUniqueName(CString& path, const char* directory, const char* fileName, Taken taken)
{
    CString name(fileName ? fileName : "");
    CString base = name, extension = "ini";
    // Only the last dot splits: "a.b.ini" gives the base "a.b" and the extension "ini". A name
    // without a dot keeps "ini".
    int dot = name.ReverseFind('.');
    if (dot >= 0) {
        base = name.Left(dot);
        extension = name.Mid(dot + 1);
    }
    // The limit is the largest number of eight digits, where the base has shrunk to nothing; a
    // ninth digit would make the length passed to Left negative.
    for (long n = 1; n <= 99999999L; n++) {
        CString number;
        number.Format("%ld", n);
        // The base gives way to the number: "mailprog" becomes "mailpro1", then "mailpr10" at ten.
        // It is never lengthened again, which suits a number that only grows.
        if (base.GetLength() + number.GetLength() > 8)
            base = base.Left(8 - number.GetLength());
        CString candidate;
        candidate.Format("%s%s%s.%s", directory ? directory : "", static_cast<const char*>(base),
                         static_cast<const char*>(number), static_cast<const char*>(extension));
        if (!FileExists(candidate) && !taken(candidate)) {
            path = candidate;
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Takes the first of three ways that applies: the name already noted for this connection, the
// program's own file when nobody is noted, or a fresh numbered name. The last two note their
// choice in [Users], so the next call finds it by the first way.
int GetUserIniFile(CString& path, const char* programIni)
{
    CString name;
    if (!GetCurrentConnection(name) || !programIni)
        return 0;
    CString etc = GetEtcDir();
    // [Users] maps a connection's name to a bare file name, so the directory is put in front at
    // each read and a changed ETC is followed.
    CString mine = ReadString("Users", name, "", programIni);
    if (!mine.IsEmpty()) {
        path = etc + mine;
        return 1;
    }
    CStringArray users;
    ReadKeys("Users", programIni, users);
    const char* own = GetFileNamePart(programIni);
    if (users.GetSize() == 0) {
        // The first connection to ask keeps the program's own file.
        Profile_WriteString("Users", name, own, programIni);
        path = etc + own;
        return 1;
    }
    // The files are made only when a setting is first written: a name another connection
    // has reserved is taken even while its file does not exist.
    CStringArray reserved;
    // The reserved names are read once here, so that trying many candidates does not read the INI
    // file again for each.
    for (int i = 0; i < users.GetSize(); i++)
        reserved.Add(ReadString("Users", users[i], "", programIni));
    CString fresh;
    auto taken = [&](const CString& candidate) {
        // Candidates carry the directory while the reserved names are bare, so only the file name
        // part is compared, and without regard to case.
        for (int i = 0; i < reserved.GetSize(); i++)
            if (reserved[i].CompareNoCase(GetFileNamePart(candidate)) == 0)
                return true;
        return false;
    };
    if (!MakeUniqueName(fresh, etc, own, taken))
        return 0;
    // The name is noted before the path is handed out, so other connections see it as taken from
    // their next call on.
    Profile_WriteString("Users", name, GetFileNamePart(fresh), programIni);
    path = fresh;
    return 1;
}

// Looks at the disk alone and reserves nothing: a second call before the file is made can give the
// same path.
int MakeUniqueFileName(CString& path, const char* directory, const char* fileName)
{
    return MakeUniqueName(path, directory, fileName, [](const CString&) { return false; });
}

// The result points into the given path and lasts only as long as that text does. "C:\ETC\A.INI"
// and "C:A.INI" both give "A.INI"; a null path gives an empty text.
const char* GetFileNamePart(const char* path)
{
    if (!path)
        return "";
    if (const char* slash = std::strrchr(path, '\\'))
        return slash + 1;
    if (const char* colon = std::strchr(path, ':'))
        return colon + 1;
    return path;
}

long GetProfileLong(const char* section, const char* key, long fallback, const char* file)
{
    // The empty default lets a missing key be told from a written one. Text that is present but
    // not a number gives 0, not the fallback.
    CString text = ReadNumberText(section, key, "", file);
    return text.IsEmpty() ? fallback : ParseLong(text);
}
