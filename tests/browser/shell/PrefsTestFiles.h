// Helpers of the preference tests: fixture paths as the profile calls want them, and
// small INI files written into the test's own directory.
#pragma once

#include <stdio.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "browser/shell/PrefsPaths.h"

// A path the tree's profile calls open: backslashes and a full path under Wine.
inline std::string ProfilePath(const std::string& path) {
#ifdef _WIN32
    char full[MAX_PATH];
    GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string p = full;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
#else
    return path;
#endif
}

inline std::string Fixture(const std::string& name) {
    return ProfilePath(std::string(TARNWELL_FIXTURES) + "/browser/shell/" + name);
}

// Writes `content` to `name` in the working directory; answers its profile path.
inline std::string WriteIni(const std::string& name, const std::string& content) {
    FILE* f = fopen(name.c_str(), "wb");
    if (f) {
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    return ProfilePath(name);
}

inline void UseIni(const std::string& path) { snprintf(gIniPath, sizeof gIniPath, "%s", path.c_str()); }
