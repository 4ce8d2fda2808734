// NETRIG.INI and the other INI files of the DOS programs, read and written as text.
#include "Profile.h"

#include "platform/dos/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace dosnet {

namespace {

// Works on the raw text of an INI file and not on a parsed table. A public call has profile_load
// resolve the path and fill the static gSearch with the text, then has profile_find_key mark
// section, key and value as byte offsets, and last copies a value out or writes the file back from
// slices around them. The order matters: offsets fit the text of the latest load alone, and the
// next load discards both.
constexpr size_t npos = std::string::npos;

// The offsets index into text, and npos marks a part that was not found. They go stale as soon as
// text changes.
struct Search {
    std::string path;        // the INI file's DOS path
    std::string text;        // its prepared text
    size_t section = npos;   // the section line
    size_t body = npos;      // the line after it
    size_t end = npos;       // the next "[" line, or the end of the text
    size_t keyLine = npos;
    size_t value = npos;     // after "=" and its blanks; npos when the line has none
    size_t keyEnd = npos;    // after the key line's line feed
};
Search gSearch;
const char* gLastError = "";

// The result lies beyond `at` whenever `at` is inside the text, so the loops that step with it
// end.
size_t lineEnd(const std::string& text, size_t at)
{
    size_t lf = text.find('\n', at);
    return lf == npos ? text.size() : lf + 1;
}

// Stops at either CR or LF, so a value read from a CRLF file carries no stray carriage return.
size_t valueEnd(const std::string& text, size_t at)
{
    size_t i = at;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n')
        ++i;
    return i;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int profile_error(const char* text)
{
    // The pointer is kept, not the characters, so the text must outlive the call; the callers here
    // pass literals.
    gLastError = text;
    return 1;
}

const char* profile_last_error() { return gLastError; }

std::string profile_dir_part(const char* file)
{
    std::string f(file ? file : "");
    size_t cut = f.find_last_of("\\/");
    return cut == npos ? std::string() : f.substr(0, cut + 1);
}

std::string profile_file_part(const char* file)
{
    std::string f(file ? file : "");
    size_t cut = f.find_last_of("\\/");
    return cut == npos ? f : f.substr(cut + 1);
}

int profile_copy_default(char* buffer, const char* default_value, int size)
{
    // The buffer is emptied before the size is looked at, so size must be at least 1. With size 8,
    // a default of 7 characters fits and one of 8 leaves the buffer empty.
    buffer[0] = '\0';
    if (!default_value)
        return 0;
    size_t n = std::strlen(default_value);
    if (n > (size_t)(size - 1))
        return 1;
    std::memcpy(buffer, default_value, n + 1);
    return 0;
}

int profile_load(const char* file)
{
    gSearch = Search();
    std::string dir = profile_dir_part(file);
    std::string name = profile_file_part(file);
    if (name.empty())
        return profile_error("Invalid INI filename!");
    std::string path;
    if (dir.empty()) {
        // With ETC set to C:\NET, the name NETRIG becomes C:\NET\NETRIG.INI; a separator is added
        // when the directory lacks one.
        const char* etc = std::getenv("ETC");
        dir = etc ? etc : "\\etc";
        path = dir + (dir.empty() || isSeparator(dir.back()) ? "" : "\\") + name;
    } else {
        path = dir + name;
    }
    if (path.size() >= 200)
        return profile_error("Path + filename must total less than 200 characters!");
    if (path.find('.') == npos)
        path += ".INI";
    gSearch.path = path;

    struct stat st;
    // The path is already stored, so a write can create the missing file. Other stat failures go
    // on to the open.
    if (stat(dos::host_path(path.c_str()).c_str(), &st) != 0 && errno == ENOENT)
        return 0;   // no file: an empty text
    std::FILE* f = dos::fopen(path.c_str(), "rb");
    if (!f)
        return profile_error("can't open input file");
    std::string text;
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    // Read before the close, which ends the stream. A part of the file must not pass for the
    // whole, or a write would cut the rest off.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        return profile_error("read error");
    // A Ctrl-Z that ends the file is a line end; a last line without one still counts.
    if (!text.empty() && text.back() == '\x1A') {
        text.pop_back();
        text += "\r\n";
    }
    if (!text.empty() && text.back() != '\n')
        text += "\r\n";
    gSearch.text = text;
    return 0;
}

size_t profile_find_line(size_t start, const char* text, size_t end)
{
    const std::string& t = gSearch.text;
    size_t want = std::strlen(text);
    if (end > t.size())
        end = t.size();
    for (size_t line = start; line < end; line = lineEnd(t, line)) {
        size_t i = line;
        while (i < end && (t[i] == ' ' || t[i] == '\t'))
            ++i;
        if (i < end && t[i] == ';')
            continue;
        // The whole match has to lie before end, so a key search cannot run into the next section.
        // As a prefix test, asking for Port also accepts a line PortBase = 5 if that comes first.
        if (i + want <= end && strncasecmp(t.c_str() + i, text, want) == 0)
            return line;
    }
    return npos;
}

void profile_find_key(const char* section, const char* key)
{
    const std::string& t = gSearch.text;
    std::string head = std::string("[") + section + "]";
    gSearch.section = profile_find_line(0, head.c_str(), t.size());
    if (gSearch.section == npos)
        return;
    gSearch.body = lineEnd(t, gSearch.section);
    gSearch.end = t.size();
    for (size_t line = gSearch.body; line < t.size(); line = lineEnd(t, line)) {
        size_t i = line;
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
            ++i;
        if (i < t.size() && t[i] == '[') {
            gSearch.end = line;
            break;
        }
    }
    if (!key)
        return;
    gSearch.keyLine = profile_find_line(gSearch.body, key, gSearch.end);
    if (gSearch.keyLine == npos)
        return;
    gSearch.keyEnd = lineEnd(t, gSearch.keyLine);
    size_t eq = t.find('=', gSearch.keyLine);
    // The "=" must stand on the key's own line. A line `Port =` with nothing after it gets an
    // empty value, which differs from npos.
    if (eq != npos && eq < valueEnd(t, gSearch.keyLine)) {
        size_t v = eq + 1;
        while (v < t.size() && (t[v] == ' ' || t[v] == '\t'))
            ++v;
        gSearch.value = v;
    }
}

int GetPrivateProfileString(const char* section, const char* key, const char* default_value,
                            char* buffer, int size, const char* file)
{
    if (!buffer || size < 1)
        return 0;
    // The default goes in first, so a failed load or a missing key leaves it in the buffer. One
    // that does not fit ends the call before the file is read.
    if (profile_copy_default(buffer, default_value, size)) {
        profile_error("Too many items for current buffer!");
        return 0;
    }
    if (!section || profile_load(file))
        return 0;
    profile_find_key(section, key);
    const std::string& t = gSearch.text;
    if (!key) {
        // The section's key names, each ended by a zero, the list by another.
        size_t used = 0;
        buffer[0] = '\0';
        if (gSearch.section != npos) {
            for (size_t line = gSearch.body; line < gSearch.end; line = lineEnd(t, line)) {
                size_t i = line;
                while (i < gSearch.end && (t[i] == ' ' || t[i] == '\t'))
                    ++i;
                size_t eq = t.find('=', i);
                if (i >= gSearch.end || t[i] == ';' || eq == npos || eq >= valueEnd(t, i))
                    continue;
                size_t stop = eq;
                while (stop > i && (t[stop - 1] == ' ' || t[stop - 1] == '\t'))
                    --stop;
                size_t n = stop - i;
                // Room is kept for the name's zero and the list's. With size 10, the names ab and
                // cde take 3 and 4 bytes, the closing zero goes to index 7, and the call returns
                // 7.
                if (used + n + 2 > (size_t)size)
                    break;
                std::memcpy(buffer + used, t.data() + i, n);
                used += n;
                buffer[used++] = '\0';
            }
        }
        if (used < (size_t)size)
            buffer[used] = '\0';
        return (int)used;
    }
    if (gSearch.value != npos) {
        size_t n = valueEnd(t, gSearch.value) - gSearch.value;
        if (n > (size_t)(size - 1))
            n = (size_t)(size - 1);
        std::memcpy(buffer, t.data() + gSearch.value, n);
        buffer[n] = '\0';
    }
    return (int)std::strlen(buffer);
}

int GetPrivateProfileInt(const char* section, const char* key, int default_value, const char* file)
{
    if (!section || !key || profile_load(file))
        return default_value;
    profile_find_key(section, key);
    if (gSearch.value == npos)
        return default_value;
    std::string v = gSearch.text.substr(gSearch.value, valueEnd(gSearch.text, gSearch.value) - gSearch.value);
    // Text that starts with no number, an empty value included, gives 0 and not the default.
    return (int)std::atol(v.c_str());
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file)
{
    if (!section || !key)
        return 1;
    if (profile_load(file))
        return 1;   // what cannot be read is not overwritten
    profile_find_key(section, key);
    const std::string& t = gSearch.text;
    std::string keyLine = value ? std::string("   ") + key + " = " + value + "\r\n" : std::string();
    std::string head, tail;
    // Head and tail are what goes before and after the point of change. Replacing keeps the key's
    // spelling and spacing: `Port = 5` set to 23 becomes `Port = 23`, with the old rest of the
    // line dropped.
    if (gSearch.section != npos && gSearch.keyLine != npos && gSearch.value != npos) {
        if (value) {
            head = t.substr(0, gSearch.value);
            tail = std::string(value) + "\r\n" + t.substr(gSearch.keyEnd);
        } else {
            head = t.substr(0, gSearch.keyLine);
            tail = t.substr(gSearch.keyEnd);
        }
    } else if (!value) {
        return 0;   // nothing to remove
    } else if (gSearch.section != npos) {
        // A new key goes in at the section's end, directly before the next "[" line.
        head = t.substr(0, gSearch.end);
        tail = keyLine + t.substr(gSearch.end);
    } else if (!t.empty()) {
        head = t;
        tail = std::string("\r\n[") + section + "]\r\n" + keyLine;
    } else {
        tail = std::string("[") + section + "]\r\n" + keyLine;
    }
    // Opening for writing empties the file, so both pieces are already complete in memory.
    std::FILE* f = dos::fopen(gSearch.path.c_str(), "wb");
    if (!f)
        return profile_error("can't open output file");
    if (std::fwrite(head.data(), 1, head.size(), f) != head.size()) {
        std::fclose(f);
        return profile_error("Error writing to output file!");
    }
    if (std::fwrite(tail.data(), 1, tail.size(), f) != tail.size() || std::fflush(f) != 0) {
        std::fclose(f);
        return profile_error("Error writeing to output file!");
    }
    return std::fclose(f) == 0 ? 0 : profile_error("Error writeing to output file!");
}

}  // namespace dosnet
