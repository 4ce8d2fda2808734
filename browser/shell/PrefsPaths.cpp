// Settings paths, addresses and colours, built with bounded copies.
#include "PrefsPaths.h"

#include <string.h>

#include <string>

#include "PrefsEnvironment.h"

// Derives paths, file: addresses and colours from gPrefs, gProgramDir and the replaceable
// environment. The directory functions start from config_dir, which falls back to gProgramDir, so
// that has to be set before Prefs_MakeIniPath runs with a known program file. Most text is built
// at full length and cut on the way out; Path_FileURL refuses what does not fit instead.
char gProgramDir[PREFS_PATH];
char gIniPath[PREFS_PATH];

namespace {

const char kIniName[] = "brovia.ini";
const size_t kMaxPath = PREFS_PATH - 1;

void copy_cut(char* out, size_t size, const std::string& text) {
    if (!out || size == 0) return;
    // One byte is kept for the NUL; the zero size ruled out above would make size - 1 wrap around.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string without_backslash(std::string dir) {
    // "C:\" becomes "C:", so callers can add their own backslash without doubling it.
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

std::string config_dir() {
    const char* etc = Prefs_CurrentEnvironment().getEnv("ETC");
    std::string dir = etc ? std::string(etc).substr(0, kMaxPath) : std::string(gProgramDir);
    return without_backslash(dir);
}

// "file:///" and the path with "|" and "/"; "#" and "%" escaped, so that a directory
// holding them still names itself (the file loader unescapes).
std::string file_url(const std::string& path) {
    std::string url = "file:///";
    for (char c : path) {
        if (c == '#') url += "%23";
        else if (c == '%') url += "%25";
        else url += c == ':' ? '|' : c == '\\' ? '/' : c;
    }
    return url;
}

// Only the directory is escaped; name is appended as written, so a "#" in it stays a "#".
std::string file_url_in_config_dir(const char* name) { return file_url(config_dir() + "\\") + name; }

}  // namespace

void Prefs_MakeIniPath(int programFileKnown) {
    std::string path = kIniName;
    if (programFileKnown) {
        std::string in_config = config_dir() + "\\" + kIniName;
        std::string in_program = without_backslash(gProgramDir) + "\\" + kIniName;
        if (in_config.size() <= kMaxPath) path = in_config;
        else if (in_program.size() <= kMaxPath) path = in_program;
    }
    copy_cut(gIniPath, sizeof gIniPath, path);
}

void Prefs_GetConfigDir(char* out, size_t size) { copy_cut(out, size, config_dir()); }

void Prefs_GetHelpDir(char* out, size_t size) {
    std::string dir = config_dir();
    size_t last = dir.rfind('\\');
    // "C:\brovia\etc" gives "C:\brovia\help"; a directory without any backslash is returned
    // unchanged.
    if (last != std::string::npos) dir = dir.substr(0, last + 1) + "help";
    copy_cut(out, size, dir);
}

void Prefs_GetHomePageURL(char* out, size_t size) {
    std::string home = gPrefs.homePage;
    std::string url;
    // Both characters are required because a drive path such as "C:\a.htm" also has a colon; that
    // one falls to the backslash case.
    if (home.find(':') != std::string::npos && home.find('/') != std::string::npos)
        url = home;
    else if (home.find('\\') != std::string::npos)
        url = file_url(home);
    else
        url = file_url_in_config_dir(home.c_str());
    copy_cut(out, size < (size_t)PREFS_URL ? size : (size_t)PREFS_URL, url);
}

void Prefs_GetFallbackHomeURL(char* out, size_t size) {
    copy_cut(out, size < (size_t)PREFS_URL ? size : (size_t)PREFS_URL, file_url_in_config_dir("initial.htm"));
}

uint32_t Prefs_GetTempDir(const Preferences* prefs, uint32_t size, char* out) {
    size_t length = strlen(prefs->tempDirectory);
    if (length > 0) {
        bool has = prefs->tempDirectory[length - 1] == '\\';
        // Counts the missing backslash and the NUL: "C:\tmp" has 6 characters and needs 8 bytes,
        // yet 6 is returned.
        if (length + (has ? 0 : 1) + 1 <= size) {
            memcpy(out, prefs->tempDirectory, length + 1);
            if (!has) Path_AddBackslash(out, size);
        }
        return (uint32_t)length;
    }
    uint32_t n = Prefs_CurrentEnvironment().tempPath(size, out);
    // As with GetTempPath, an answer of size or more is the room needed, not a stored path, so out
    // is not touched then.
    if (n > 0 && n < size) Path_AddBackslash(out, size);
    return n;
}

void Path_AddBackslash(char* path, size_t size) {
    size_t n = strlen(path);
    if ((n > 0 && path[n - 1] == '\\') || n + 2 > size) return;
    path[n] = '\\';
    path[n + 1] = '\0';
}

int Path_FileURL(const char* path, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    if (!path) return 0;
    std::string url = file_url(path);
    if (url.size() >= size) return 0;
    memcpy(out, url.c_str(), url.size() + 1);
    return 1;
}

void Path_ToURLPath(char* path) {
    // Swaps one character for one, so the length holds and the buffer need not grow; nothing is
    // escaped here, unlike in file_url.
    for (char* p = path; *p; p++) *p = *p == ':' ? '|' : *p == '\\' ? '/' : *p;
}

uint32_t Prefs_WindowColor(void) {
    return gPrefs.greyBackground ? 0xC0C0C0u : Prefs_CurrentEnvironment().sysColor(PREFS_COLOR_WINDOW);
}

uint32_t Prefs_WindowTextColor(void) {
    return Prefs_CurrentEnvironment().sysColor(PREFS_COLOR_WINDOWTEXT);
}
