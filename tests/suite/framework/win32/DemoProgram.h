// What the two frame demo programs share: their arguments (options, then the signal file
// whose appearance ends them), a line on stdout for the driving script, and the step
// timer that ends the program once the signal file exists.
#pragma once
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

struct DemoArgs {
    std::vector<std::string> options;   // the words starting with "--"
    std::string signal;                 // the last other word, or empty

    explicit DemoArgs(const char* commandLine)
    {
        std::string line = commandLine ? commandLine : "";
        size_t at = 0;
        while (at < line.size()) {
            size_t end = line.find(' ', at);
            std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (word.rfind("--", 0) == 0)
                options.push_back(word);
            else if (!word.empty())
                signal = word;
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }
    bool Has(const char* option) const
    {
        for (const std::string& o : options)
            if (o == option)
                return true;
        return false;
    }
    bool Signalled() const { return !signal.empty() && GetFileAttributesA(signal.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

inline void DemoSay(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

inline void SayRect(const char* word, const RECT& r) { DemoSay("%s %ld %ld %ld %ld", word, r.left, r.top, r.right, r.bottom); }
