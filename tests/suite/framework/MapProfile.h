// A map-backed profile store for the native tests: INI files held in memory, keyed by the
// path the code asks for, with the private-profile rules the code relies on (names
// without regard to case, a missing value reads as the default, writing no value deletes
// the key and writing no key the section, a null key lists the section's keys, the
// section's lines on request). Keys are found through an index, so long lists stay quick.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile/PrivateProfile.h"

class MapProfile {
public:
    // A section's keys in the order they came, found by their folded name.
    class Section {
    public:
        typedef std::list<std::pair<std::string, std::string>> Entries;
        Section() = default;
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

        const std::string* find(const std::string& key) const
        {
            auto it = index_.find(fold(key));
            return it == index_.end() ? nullptr : &it->second->second;
        }
        void put(const std::string& key, const std::string& v)
        {
            auto it = index_.find(fold(key));
            if (it != index_.end()) {
                it->second->second = v;
                return;
            }
            index_[fold(key)] = entries_.insert(entries_.end(), {key, v});
        }
        void erase(const std::string& key)
        {
            auto it = index_.find(fold(key));
            if (it == index_.end())
                return;
            entries_.erase(it->second);
            index_.erase(it);
        }
        const Entries& entries() const { return entries_; }

    private:
        Entries entries_;
        std::map<std::string, Entries::iterator> index_;
    };
    typedef std::map<std::string, Section> File;   // by folded section name

    MapProfile() : previous_(Profile_SetStore(Store())), outer_(active()) { active() = this; }
    ~MapProfile()
    {
        Profile_SetStore(previous_);
        active() = outer_;
    }
    MapProfile(const MapProfile&) = delete;
    MapProfile& operator=(const MapProfile&) = delete;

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
            file[fold(section)].put(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        }
    }
    // The value, or null when the key is missing.
    const std::string* value(const std::string& path, const std::string& section, const std::string& key) const
    {
        const Section* s = find(path, section);
        return s ? s->find(key) : nullptr;
    }
    const Section* find(const std::string& path, const std::string& section) const
    {
        auto f = files.find(fold(path));
        if (f == files.end())
            return nullptr;
        auto s = f->second.find(fold(section));
        return s == f->second.end() ? nullptr : &s->second;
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
    static uint32_t copy(const std::string& text, char* out, uint32_t size)
    {
        if (size == 0)
            return 0;
        uint32_t n = static_cast<uint32_t>(std::min<size_t>(text.size(), size - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
        return n;
    }
    // Items each ended by a zero and the list by a second one, cut to fit as the API cuts.
    static uint32_t copyList(const std::string& list, char* out, uint32_t size)
    {
        if (size < 2) {
            if (size)
                out[0] = '\0';
            return 0;
        }
        uint32_t n = static_cast<uint32_t>(std::min<size_t>(list.size(), size - 2));
        std::memcpy(out, list.data(), n);
        out[n] = out[n + 1] = '\0';
        return n;
    }
    static uint32_t GetString(const char* section, const char* key, const char* fallback, char* out, uint32_t size,
                              const char* file)
    {
        const Section* s = active()->find(file ? file : "", section ? section : "");
        if (!key) {
            std::string list;
            if (s)
                for (const auto& kv : s->entries())
                    list += kv.first + '\0';
            return copyList(list, out, size);
        }
        const std::string* v = s ? s->find(key) : nullptr;
        return copy(v ? *v : std::string(fallback ? fallback : ""), out, size);
    }
    static uint32_t GetInt(const char* section, const char* key, int fallback, const char* file)
    {
        const std::string* v = key ? active()->value(file ? file : "", section ? section : "", key) : nullptr;
        return v && !v->empty() ? static_cast<uint32_t>(std::atoi(v->c_str())) : static_cast<uint32_t>(fallback);
    }
    static int WriteString(const char* section, const char* key, const char* v, const char* file)
    {
        MapProfile* self = active();
        self->writes++;
        if (!section)
            return 0;
        File& f = self->files[fold(file ? file : "")];
        if (!key) {
            f.erase(fold(section));
            return 1;
        }
        if (!v) {
            auto s = f.find(fold(section));
            if (s != f.end())
                s->second.erase(key);
            return 1;
        }
        f[fold(section)].put(key, v);
        return 1;
    }
    static uint32_t GetSection(const char* section, char* out, uint32_t size, const char* file)
    {
        const Section* s = active()->find(file ? file : "", section ? section : "");
        std::string list;
        if (s)
            for (const auto& kv : s->entries())
                list += kv.first + "=" + kv.second + '\0';
        return copyList(list, out, size);
    }
    static ProfileStore Store()
    {
        ProfileStore store = {GetString, GetInt, WriteString, GetSection};
        return store;
    }
};
