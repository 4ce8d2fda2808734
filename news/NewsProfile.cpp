// Key lists and numbers in the program's INI file.
#include "NewsProfile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/profile/PrivateProfile.h"
#include "suite/framework/ConnectionProfile.h"

namespace {
// Keeps the path of the INI file in use and reads and writes key lists and numbers in it. FileOr
// chooses between a file named by the caller and this shared path, so SetNewsIniFile redirects
// later calls that name no file.
CString g_iniFile;
const char* FileOr(const char* file) { return file ? file : static_cast<const char*>(g_iniFile); }
}  // namespace

void SetNewsIniFile(const char* path) { g_iniFile = path ? path : ""; }
const CString& GetNewsIniFile() { return g_iniFile; }

BOOL ReadSectionKeys(const char* section, CStringList& keys, const char* file)
{
    // The call answers size - 2 when the list did not fit.
    std::vector<char> buffer(0x7FFF);
    uint32_t got = 0;
    for (;;) {
        got = Profile_GetString(section, nullptr, "", buffer.data(), static_cast<uint32_t>(buffer.size()),
                                FileOr(file));
        // With 32767 bytes, an answer of 32765 counts as cut, and the read is repeated with 65534.
        if (got + 2 < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    // The names lie one after another, each ended by a NUL. They are added to what keys already
    // holds.
    for (const char* p = buffer.data(); p < buffer.data() + got && *p; p += std::strlen(p) + 1)
        keys.AddTail(CString(p));
    return TRUE;
}

void WriteSectionKeys(const char* section, const CStringList& keys, const char* file)
{
    // A null key deletes the whole section; without this, entries dropped from the list would
    // survive. An empty list leaves no section.
    Profile_WriteString(section, nullptr, nullptr, FileOr(file));
    POSITION pos = keys.GetHeadPosition();
    while (pos)
        Profile_WriteString(section, keys.GetNext(pos), "", FileOr(file));
}

void WriteProfileLong(const char* section, const char* key, long value, const char* file)
{
    char text[16];
    std::snprintf(text, sizeof text, "%ld", value);
    Profile_WriteString(section, key, text, FileOr(file));
}

long GetProfileLong(const char* section, const char* key, long fallback)
{
    // Four arguments select the overload from the framework, so this does not call itself.
    return GetProfileLong(section, key, fallback, g_iniFile);
}

BOOL IsStorableGroupName(const CString& name)
{
    const char* text = name;
    // Tested before strpbrk, which would stop at an inner NUL and miss what follows.
    if (name.IsEmpty() || std::strlen(text) != static_cast<size_t>(name.GetLength()))
        return FALSE;   // a NUL inside
    if (*text == ';' || *text == '[')
        return FALSE;
    return std::strpbrk(text, "]=\r\n") == nullptr;
}
