// A map-backed profile store for the native tests: INI files held in memory, keyed by the
// path the code asks for, with the private-profile rules the connection profile relies on
// (names without regard to case, a missing value reads as the default, writing no value
// deletes the key, a null key lists the section's keys).
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile/PrivateProfile.h"

class MapProfile {
public:
    typedef std::vector<std::pair<std::string, std::string>> Section;
    typedef std::map<std::string, Section> File;

    MapProfile() : previous_(Profile_SetStore(Store())), outer_(active()) { active() = this; }
    ~MapProfile()
    {
        Profile_SetStore(previous_);
        active() = outer_;
    }

    // Loads INI text ("[section]" lines and "key=value" lines) as the file at path.
    void load(const std::string& path, const std::string& text)
    {
        File& file = files[fold(path)];
        file.clear();
        std::string section;
        size_t at = 0;
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = trim(text.substr(at, end - at));
            at = end + 1;
            if (line.empty() || line[0] == ';')
                continue;
            if (line[0] == '[') {
                section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
                file[fold(section)];
                continue;
            }
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            put(file[fold(section)], trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        }
    }
    // The value, or null when the key is missing.
    const std::string* value(const std::string& path, const std::string& section, const std::string& key) const
    {
        auto f = files.find(fold(path));
        if (f == files.end())
            return nullptr;
        auto s = f->second.find(fold(section));
        if (s == f->second.end())
            return nullptr;
        for (const auto& kv : s->second)
            if (fold(kv.first) == fold(key))
                return &kv.second;
        return nullptr;
    }

    std::map<std::string, File> files;   // by folded path
    int writes = 0;

private:
    ProfileStore previous_;
    MapProfile* outer_;

    static MapProfile*& active()
    {
        static MapProfile* p = nullptr;
        return p;
    }
    static std::string fold(std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    static std::string trim(const std::string& s)
    {
        size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }
    static void put(Section& section, const std::string& key, const std::string& v)
    {
        for (auto& kv : section)
            if (fold(kv.first) == fold(key)) {
                kv.second = v;
                return;
            }
        section.push_back({key, v});
    }
    static uint32_t copy(const std::string& text, char* out, uint32_t size)
    {
        if (size == 0)
            return 0;
        uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), size - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
        return n;
    }
    static uint32_t GetString(const char* section, const char* key, const char* fallback, char* out, uint32_t size,
                              const char* file)
    {
        MapProfile* self = active();
        if (!key) {
            std::string list;
            auto f = self->files.find(fold(file));
            if (f != self->files.end()) {
                auto s = f->second.find(fold(section));
                if (s != f->second.end())
                    for (const auto& kv : s->second)
                        list += kv.first + '\0';
            }
            if (size < 2)
                return 0;
            uint32_t n = static_cast<uint32_t>(std::min<size_t>(list.size(), size - 2));
            std::memcpy(out, list.data(), n);
            out[n] = out[n + 1] = '\0';
            return n;
        }
        const std::string* v = self->value(file, section, key);
        return copy(v ? *v : std::string(fallback ? fallback : ""), out, size);
    }
    static uint32_t GetInt(const char* section, const char* key, int fallback, const char* file)
    {
        const std::string* v = active()->value(file, section, key);
        return v && !v->empty() ? static_cast<uint32_t>(std::atoi(v->c_str())) : static_cast<uint32_t>(fallback);
    }
    static int WriteString(const char* section, const char* key, const char* v, const char* file)
    {
        MapProfile* self = active();
        self->writes++;
        Section& s = self->files[fold(file)][fold(section)];
        if (!v) {
            s.erase(std::remove_if(s.begin(), s.end(), [&](const auto& kv) { return fold(kv.first) == fold(key); }),
                    s.end());
            return 1;
        }
        put(s, key, v);
        return 1;
    }
    static uint32_t GetSection(const char*, char* out, uint32_t size, const char*)
    {
        if (size >= 2)
            out[0] = out[1] = '\0';
        return 0;
    }
    static ProfileStore Store()
    {
        ProfileStore store = {GetString, GetInt, WriteString, GetSection};
        return store;
    }
};
