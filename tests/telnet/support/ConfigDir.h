// A configuration directory of a test's own, in its working directory, with files the
// test writes into it; the engine finds it as the shell's ETC.
#pragma once
#include <stdio.h>

#include <filesystem>
#include <string>

class ConfigDir {
public:
    explicit ConfigDir(const std::string& name) : path_(name + ".etc") {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    const std::string& path() const { return path_; }
    // Writes a file (bytes as given, in binary) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string file = path_ + "/" + name;
        FILE* f = fopen(file.c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return file;
    }

private:
    std::string path_;
};
