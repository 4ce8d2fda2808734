// The INI reader. Outside Windows, a path written with backslashes (the program builds
// "%s\\%s" paths) is read with slashes.
#include "Profile.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

// Windows hands both calls to the system API. Elsewhere each call opens the file and scans it from
// the top through lookup(), which stops at the first match, and the caller supplies the default
// when nothing is found. That reader keeps nothing between calls, so a change to the file is seen
// by the next one.
int Profile_GetString(const char* section, const char* key, const char* def, char* out, int size,
                      const char* file) {
    // Tested before the cast: a size of -1 would become 4294967295 as a DWORD.
    if (size <= 0)
        return 0;
    return static_cast<int>(GetPrivateProfileStringA(section, key, def, out, static_cast<DWORD>(size), file));
}

int Profile_GetInt(const char* section, const char* key, int def, const char* file) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, def, file));
}

#else

namespace {
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

bool sameName(const std::string& a, const char* b) {
    if (a.size() != strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value of section/key, or false when there is none.
bool lookup(const char* section, const char* key, const char* file, std::string* value) {
    if (file == nullptr || section == nullptr || key == nullptr)
        return false;
    std::string path(file);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr)
        return false;
    bool inSection = false, found = false;
    char line[1024];
    while (!found && fgets(line, sizeof line, f)) {
        std::string text = trim(line);
        if (text.empty() || text[0] == ';')
            continue;
        if (text[0] == '[') {
            size_t end = text.find(']');
            // For "[ Main ]" the bracket is at 7, so substr(1, 6) gives " Main ", trimmed to
            // "Main". A header without "]" matches no section and still ends the current one.
            inSection = end != std::string::npos && sameName(trim(text.substr(1, end - 1)), section);
            continue;
        }
        // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
        size_t eq = text.find('=');
        if (inSection && eq != std::string::npos && sameName(trim(text.substr(0, eq)), key)) {
            *value = trim(text.substr(eq + 1));
            found = true;
        }
    }
    fclose(f);
    return found;
}
}  // namespace

int Profile_GetString(const char* section, const char* key, const char* def, char* out, int size,
                      const char* file) {
    if (size <= 0)
        return 0;
    std::string value;
    if (!lookup(section, key, file, &value))
        value = def ? def : "";
    // One character is kept for the terminator: size 4 with "hello" copies "hel" and returns 3,
    // and size 1 gives an empty string and 0.
    size_t n = value.size() < static_cast<size_t>(size - 1) ? value.size() : static_cast<size_t>(size - 1);
    memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

int Profile_GetInt(const char* section, const char* key, int def, const char* file) {
    std::string value;
    if (!lookup(section, key, file, &value))
        return def;
    // A key that is present but empty gives 0 here, not def; "12abc" gives 12.
    return atoi(value.c_str());
}
#endif
