// INI files read and written the way the private-profile API does it.
#include "IniFile.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

bool is_blank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1A; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool same_name(const std::string& a, const char* b) {
    size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; i++)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Windows paths work natively too: a backslash is a directory separator.
std::string native_path(const char* file) {
    std::string path = file ? file : "";
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool read_file(const char* file, std::string* bytes) {
    FILE* f = fopen(native_path(file).c_str(), "rb");
    if (!f) return false;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes->append(chunk, n);
    fclose(f);
    return true;
}

// The lines of a file; CR, LF and CR LF all end one.
std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    size_t i = start;
    while (i < bytes.size()) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') i++;
            start = ++i;
        } else {
            i++;
        }
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::string trimmed(const std::string& s, size_t from, size_t to) {
    while (from < to && is_blank((unsigned char)s[from])) from++;
    while (to > from && is_blank((unsigned char)s[to - 1])) to--;
    std::string t = s.substr(from, to - from);
    size_t nul = t.find('\0');
    if (nul != std::string::npos) t.resize(nul);
    return t;
}

enum LineKind { BLANK, SECTION, BROKEN_SECTION, ENTRY };

struct Line {
    LineKind kind;
    std::string name;    // section or key
    bool has_value;
    std::string value;
};

Line parse_line(const std::string& raw) {
    Line line = {BLANK, "", false, ""};
    size_t from = 0, to = raw.size();
    while (from < to && is_blank((unsigned char)raw[from])) from++;
    while (to > from && is_blank((unsigned char)raw[to - 1])) to--;
    if (from == to) return line;
    if (raw[from] == '[') {
        size_t close = raw.rfind(']', to - 1);
        if (close == std::string::npos || close <= from) {
            line.kind = BROKEN_SECTION;
            return line;
        }
        line.kind = SECTION;
        line.name = trimmed(raw, from + 1, close);
        return line;
    }
    line.kind = ENTRY;
    size_t eq = raw.find('=', from);
    if (eq == std::string::npos || eq >= to) {
        line.name = trimmed(raw, from, to);
        return line;
    }
    line.name = trimmed(raw, from, eq);
    line.has_value = true;
    line.value = trimmed(raw, eq + 1, to);
    return line;
}

// Finds the first section of that name, then its first key of that name.
bool find_value(const std::vector<std::string>& lines, const char* section, const char* key,
                bool* has_value, std::string* value) {
    bool in_section = false, seen_section = false;
    for (const std::string& raw : lines) {
        Line line = parse_line(raw);
        if (line.kind == SECTION) {
            if (in_section) return false;   // a later section of the same name is not read
            in_section = !seen_section && same_name(line.name, section);
            seen_section = seen_section || in_section;
        } else if (line.kind == ENTRY && in_section && same_name(line.name, key)) {
            *has_value = line.has_value;
            *value = line.value;
            return true;
        }
    }
    return false;
}

// One pair of matching quotes comes off; a value cut by the buffer loses its last
// character instead when the closing quote did not fit, as the API does.
uint32_t copy_entry(const char* value, char* out, uint32_t size) {
    char quote = 0;
    if ((value[0] == '\'' || value[0] == '"') && value[1] && value[strlen(value) - 1] == value[0])
        quote = *value++;
    size_t length = strlen(value);
    size_t n = length < size - 1 ? length : size - 1;
    memcpy(out, value, n);
    out[n] = '\0';
    if (quote && size >= length && n > 0) out[--n] = '\0';
    return (uint32_t)n;
}

// The entries of the first section of that name; ";" lines are comments.
std::vector<Line> section_entries(const std::vector<std::string>& lines, const char* section) {
    std::vector<Line> entries;
    bool in_section = false;
    for (const std::string& raw : lines) {
        Line line = parse_line(raw);
        if (line.kind == SECTION) {
            if (in_section) break;
            in_section = same_name(line.name, section);
        } else if (line.kind == ENTRY && in_section && line.name[0] != ';') {
            entries.push_back(line);
        }
    }
    return entries;
}

// A list as the API gives it: each item ends in a zero, the list in a second one; a list
// that does not fit is cut and still ends in two zeros.
uint32_t copy_list(const std::vector<std::string>& items, char* out, uint32_t size) {
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    size_t at = 0;
    for (const std::string& item : items) {
        if (at + item.size() + 2 > size) {
            memcpy(out + at, item.data(), size - 2 - at);
            out[size - 2] = out[size - 1] = '\0';
            return size - 2;
        }
        memcpy(out + at, item.data(), item.size());
        at += item.size();
        out[at++] = '\0';
    }
    out[at] = '\0';
    return (uint32_t)at;
}

}  // namespace

uint32_t IniFile_GetString(const char* section, const char* key, const char* fallback, char* out,
                           uint32_t size, const char* file) {
    if (!out || size == 0) return 0;
    std::string bytes, value;
    bool has_value = false;
    if (section && !key) {
        // The names of the section's keys; a line without "=" has no name to list.
        std::vector<std::string> names;
        if (read_file(file, &bytes))
            for (const Line& line : section_entries(split_lines(bytes), section))
                if (line.has_value && !line.name.empty()) names.push_back(line.name);
        if (!names.empty()) return copy_list(names, out, size);
    } else
    if (section && key && read_file(file, &bytes) &&
        find_value(split_lines(bytes), section, key, &has_value, &value) && has_value)
        return copy_entry(value.c_str(), out, size);
    std::string def = fallback ? fallback : "";
    while (!def.empty() && def.back() == ' ') def.pop_back();
    return copy_entry(def.c_str(), out, size);
}

uint32_t IniFile_ParseInt(const char* p) {
    while (*p && (unsigned char)*p <= ' ') p++;
    bool minus = false;
    if (*p == '+' || *p == '-') minus = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        base = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    uint32_t total = 0;
    for (;; p++) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') digit = (unsigned)(*p - '0');
        else if (*p >= 'a' && *p <= 'f') digit = (unsigned)(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F') digit = (unsigned)(*p - 'A' + 10);
        else break;
        if (digit >= base) break;
        total = total * base + digit;
    }
    return minus ? 0u - total : total;
}

uint32_t IniFile_GetInt(const char* section, const char* key, int fallback, const char* file) {
    char text[30];   // the API reads at most 29 characters of the value
    if (IniFile_GetString(section, key, "", text, sizeof text, file) == 0) return (uint32_t)fallback;
    return IniFile_ParseInt(text);
}

namespace {
bool write_lines(const char* file, const std::vector<std::string>& lines) {
    FILE* f = fopen(native_path(file).c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const std::string& line : lines)
        ok = ok && fwrite(line.data(), 1, line.size(), f) == line.size() && fwrite("\r\n", 1, 2, f) == 2;
    return fclose(f) == 0 && ok;
}

// A null key deletes the first section of that name with all its lines.
int delete_section(const char* section, const char* file) {
    std::string bytes;
    if (!read_file(file, &bytes)) return 1;
    std::vector<std::string> lines = split_lines(bytes), kept;
    bool in_section = false, seen_section = false;
    for (const std::string& raw : lines) {
        Line line = parse_line(raw);
        if (line.kind == SECTION) {
            in_section = !seen_section && same_name(line.name, section);
            seen_section = seen_section || in_section;
        }
        if (!in_section) kept.push_back(raw);
    }
    if (!seen_section) return 1;
    return write_lines(file, kept) ? 1 : 0;
}

// A null value deletes the key's first line in the first section of that name.
int delete_key(const char* section, const char* key, const char* file) {
    std::string bytes;
    if (!read_file(file, &bytes)) return 1;
    std::vector<std::string> lines = split_lines(bytes);
    bool in_section = false, seen_section = false;
    for (size_t i = 0; i < lines.size(); i++) {
        Line line = parse_line(lines[i]);
        if (line.kind == SECTION) {
            if (in_section) break;
            in_section = !seen_section && same_name(line.name, section);
            seen_section = seen_section || in_section;
        } else if (in_section && line.kind == ENTRY && same_name(line.name, key)) {
            lines.erase(lines.begin() + (long)i);
            return write_lines(file, lines) ? 1 : 0;
        }
    }
    return 1;
}
}  // namespace

int IniFile_WriteString(const char* section, const char* key, const char* value, const char* file) {
    if (section && !key) return delete_section(section, file);
    if (section && !value) return delete_key(section, key, file);
    if (!section) return 0;
    std::string bytes;
    read_file(file, &bytes);
    std::vector<std::string> lines = split_lines(bytes);
    std::string entry = std::string(key) + "=" + value;

    // The key's line in the first section of that name, or where the section ends.
    bool in_section = false, seen_section = false, done = false;
    size_t section_end = 0;
    for (size_t i = 0; i < lines.size() && !done; i++) {
        Line line = parse_line(lines[i]);
        if (line.kind == SECTION) {
            if (in_section) break;
            in_section = !seen_section && same_name(line.name, section);
            seen_section = seen_section || in_section;
            if (in_section) section_end = i + 1;
        } else if (in_section && line.kind != BLANK) {
            section_end = i + 1;
            if (line.kind == ENTRY && same_name(line.name, key)) {
                lines[i] = line.name + "=" + value;   // the name keeps its spelling
                done = true;
            }
        }
    }
    if (!done && seen_section) {
        lines.insert(lines.begin() + (long)section_end, entry);
    } else if (!done) {
        if (!lines.empty() && !lines.back().empty()) lines.push_back("");
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }

    return write_lines(file, lines) ? 1 : 0;
}

uint32_t IniFile_GetSection(const char* section, char* out, uint32_t size, const char* file) {
    if (!out || size == 0) return 0;
    std::vector<std::string> items;
    std::string bytes;
    if (section && read_file(file, &bytes))
        for (const Line& line : section_entries(split_lines(bytes), section))
            items.push_back(line.has_value ? line.name + "=" + line.value : line.name);
    return copy_list(items, out, size);
}
