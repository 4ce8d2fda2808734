// Paths and lines of the configuration files.
#include "ConfigFiles.h"

#include <string.h>

#include <string>

#include "TelnetSeams.h"

// Joins the configuration directory and a file name into a path, opens it as text and reads it
// line by line. A path that does not fit is refused rather than used cut short. The existence
// check really opens the file, so one that is present but cannot be read counts as absent.
bool ConfigFilePath(char* out, size_t size, const char* name) {
    int n = snprintf(out, size, "%s\\%s", EngineShell().configDirectory(), name);
    return n >= 0 && static_cast<size_t>(n) < size;
}

FILE* OpenTextFile(const char* path) {
#ifdef _WIN32
    return fopen(path, "r");
#else
    std::string unix(path);
    for (char& c : unix)
        if (c == '\\')
            c = '/';
    return fopen(unix.c_str(), "r");
#endif
}

FILE* OpenConfigFile(const char* name) {
    char path[300];
    if (!ConfigFilePath(path, sizeof path, name))
        return nullptr;
    return OpenTextFile(path);
}

bool ConfigFileExists(const char* name) {
    FILE* f = OpenConfigFile(name);
    if (f == nullptr)
        return false;
    fclose(f);
    return true;
}

bool ReadConfigLine(FILE* file, char* line, size_t size) {
    if (size < 2 || fgets(line, static_cast<int>(size), file) == nullptr)
        return false;
    size_t n = strlen(line);
    // No LF and no end of file means the line was cut. With size 6, "abcdefgh" is read as "abcde",
    // the rest is dropped and "abcd" plus LF remains.
    if (n > 0 && line[n - 1] != '\n' && !feof(file)) {
        int c;
        while ((c = fgetc(file)) != EOF && c != '\n') {
        }
        if (c == '\n')
            line[n - 1] = '\n';   // the line keeps its end, so a header still reads as one
    }
    n = strlen(line);
    if (n >= 2 && line[n - 1] == '\n' && line[n - 2] == '\r') {
        line[n - 2] = '\n';
        line[n - 1] = '\0';
    }
    return true;
}
