// What the hotlist and history tests share: a temporary configuration directory that
// ETC names (on a fake environment) and a file's text as the readers see it.
#ifndef HISTORYTESTFILES_H
#define HISTORYTESTFILES_H

#include <string.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "browser/shell/PrefsEnvironment.h"

// Text mode: mode "w" writes CR LF line ends on Windows.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh directory while it lives; ETC names it until set() says otherwise.
class ConfigDir {
public:
    explicit ConfigDir(const char* prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device()()))) {
        std::filesystem::create_directories(path_);
        etc() = path_.string();
        PrefsEnvironment fake = {env, nullptr, nullptr};
        previous_ = Prefs_SetEnvironment(fake);
    }
    ~ConfigDir() {
        Prefs_SetEnvironment(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ConfigDir(const ConfigDir&) = delete;
    ConfigDir& operator=(const ConfigDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // ETC from now on; empty: unset.
    static void set(const std::string& value) { etc() = value; }

private:
    static std::string& etc() {
        static std::string value;
        return value;
    }
    static const char* env(const char* name) {
        return strcmp(name, "ETC") == 0 && !etc().empty() ? etc().c_str() : nullptr;
    }
    std::filesystem::path path_;
    PrefsEnvironment previous_;
};

#endif
