// A test's own configuration directory as ETC, with INI files put into it: real files
// read through the system's profile calls under Wine, a map-backed store natively.
#pragma once
#include <stdlib.h>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/profile/PrivateProfile.h"
#ifndef _WIN32
#include "MapProfile.h"
#endif

inline void SetEnv(const char* name, const char* value)
{
#ifdef _WIN32
    std::string entry = std::string(name) + "=" + (value ? value : "");
    _putenv(entry.c_str());   // the C library's copy and the process's
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

inline std::string ReadFixture(const std::string& relative)
{
    std::ifstream in(std::string(TARNWELL_FIXTURES) + "/suite/framework/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TestEtc {
public:
    // dir: a folder of the test's working directory, made empty; ETC names it. The
    // process id keeps programs that share the directory (and runs of one) apart.
    explicit TestEtc(const std::string& name) : dir_(name + "-" + std::to_string(getpid()) + ".etc")
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
#ifdef _WIN32
        etc_ = std::filesystem::absolute(dir_).string();   // a Z: path under Wine
        for (char& c : etc_)
            if (c == '/')
                c = '\\';
#else
        etc_ = dir_;
#endif
        SetEnv("ETC", etc_.c_str());
    }
    ~TestEtc()
    {
        SetEnv("ETC", nullptr);
        std::error_code ignored;   // a file the system still holds open stays behind
        std::filesystem::remove_all(dir_, ignored);
    }

    const std::string& etc() const { return etc_; }
    const std::string& dir() const { return dir_; }
    // The path the code names for a file in ETC (ETC, a backslash, the name).
    std::string path(const std::string& name) const { return etc_ + "\\" + name; }
    // Puts INI text in place as that file of ETC.
    void put(const std::string& name, const std::string& text)
    {
#ifdef _WIN32
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
#else
        store_.load(path(name), text);
#endif
    }
    // Puts INI text in place at a path the code names outside ETC (relative to the
    // working directory).
    void putAt(const std::string& path, const std::string& text)
    {
#ifdef _WIN32
        std::ofstream(path, std::ios::binary) << text;
#else
        store_.load(path, text);
#endif
    }
    // Makes a file exist in ETC (for names that count as taken).
    void touch(const std::string& name) { std::ofstream(dir_ + "/" + name) << ""; }
    // The raw value of a key, "<missing>" when it is not there.
    static std::string raw(const std::string& file, const char* section, const char* key)
    {
        char value[1024];
        Profile_GetString(section, key, "<missing>", value, sizeof value, file.c_str());
        return value;
    }

private:
    std::string dir_;
    std::string etc_;
#ifndef _WIN32
    MapProfile store_;
#endif
};
