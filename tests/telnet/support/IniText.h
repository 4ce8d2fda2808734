// INI text in tests: the sections a file names and the zero-ended name lists that the
// profile functions give.
#pragma once
#include <string>
#include <vector>

// The section names in file order: every line whose first non-blank character is "[".
inline std::vector<std::string> IniSections(const std::string& file) {
    std::vector<std::string> sections;
    for (size_t at = 0; at < file.size();) {
        size_t end = file.find('\n', at);
        if (end == std::string::npos)
            end = file.size();
        const std::string line = file.substr(at, end - at);
        size_t open = line.find_first_not_of(" \t"), close = line.find(']');
        if (open != std::string::npos && line[open] == '[' && close != std::string::npos && close > open)
            sections.push_back(line.substr(open + 1, close - open - 1));
        at = end + 1;
    }
    return sections;
}

// "a\0b\0" (or without the last zero) as {"a", "b"}.
inline std::vector<std::string> ZeroList(const std::string& list) {
    std::vector<std::string> names;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\0', at);
        if (end == std::string::npos)
            end = list.size();
        names.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}
