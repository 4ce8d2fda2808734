// The temporary-directory check.
#include "TempDirSetting.h"

#include <string.h>

#include <string>

namespace {

// The cut comes before the backslash is added, so a long text still ends in one. Null or empty
// text becomes a lone backslash.
std::string with_backslash(const char* text) {
    std::string s = std::string(text ? text : "").substr(0, TEMPDIR_FIELD - 1);
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

}  // namespace

TempDirVerdict TempDir_Check(const char* shown, const char* typed, DirectoryExistsFn exists, char* setting,
                             size_t size) {
    std::string text = with_backslash(typed);
    std::string start = shown ? shown : "";
    std::string out;
    TempDirVerdict verdict = TEMPDIR_SYSTEM;
    // The comparison is exact: a start text without its final backslash never matches, and the
    // directory is then checked.
    if (text != start) {
        if (!exists(text.c_str())) return TEMPDIR_INVALID;
        out = text;
        verdict = TEMPDIR_CHANGED;
    }
    // For an unchanged text out is still empty, which clears the setting.
    if (setting && size > 0) {
        size_t n = out.size() < size - 1 ? out.size() : size - 1;
        memcpy(setting, out.data(), n);
        setting[n] = '\0';
    }
    return verdict;
}

const char* TempDir_BrowseStart(const char* shown, const char* typed, DirectoryExistsFn exists) {
    return typed && *typed && exists(typed) ? typed : shown;
}
