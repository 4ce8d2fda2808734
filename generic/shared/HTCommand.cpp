// Filling and checking outside programs' command lines, and starting them.
#include "HTCommand.h"

#include <string.h>

#include <string>

#include "HTAlloc.h"
#include "HTError.h"

namespace {

// Builds a finished command line from a configured template, checks the words that go into it, and
// hands the line to a starter function. RunCommandLine works out the program's directory from the
// line itself, calls the starter held in gStarter, and turns a nonzero answer into a message to
// the user. The texts returned here are new blocks that the caller frees with HT_Free.
HTProcessStarter gStarter = HTCommand_systemStarter;

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char* new_text(const std::string& text) {
    char* out = static_cast<char*>(HT_Malloc(text.size() + 1));
    if (out) memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

char* HTCommand_format(const char* command, const char* const* args, int count, int quoteBlanks) {
    if (!command) return nullptr;
    std::string out;
    int used = 0;
    for (const char* p = command; *p; ++p) {
        // Tested before "%s", so "%%s" comes out as the plain text "%s" and uses up no argument.
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && used < count) {
            const char* arg = args[used] ? args[used] : "";
            ++used;
            bool quoted = p > command && p[-1] == '"' && p[2] == '"';
            bool quote = quoteBlanks && !quoted && strpbrk(arg, " \t");
            if (quote) out += '"';
            // The argument is appended without being scanned, so a "%s" or "%%" inside it stays as
            // it is.
            out += arg;
            if (quote) out += '"';
            ++p;
        } else {
            out += *p;
        }
    }
    return new_text(out);
}

int HTCommand_isSafeArgument(const char* text) {
    if (!text || text[0] == '-') return 0;
    // Read as unsigned bytes: as signed characters, those above 127 would be negative and fail the
    // comparison with a blank.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p <= ' ' || *p == 127 || *p == '"' || *p == '\'') return 0;
    }
    return 1;
}

int HTCommand_isSafeHost(const char* host) {
    if (!host || !*host || host[0] == '-' || host[0] == ':') return 0;
    const char* p = host;
    while (is_letter_or_digit(*p) || *p == '.' || *p == '-') ++p;
    if (!*p) return 1;
    // Only a colon with something after it may follow the name: "box:23" passes, "box:" and
    // "box/23" do not.
    if (*p != ':' || !p[1]) return 0;
    for (++p; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
    }
    return 1;
}

char* HTCommand_workingDirectory(const char* commandLine) {
    if (!commandLine) return nullptr;
    const char* p = commandLine;
    while (*p == ' ' || *p == '\t') ++p;
    std::string word;
    if (*p == '"') {
        // Without a closing quote the rest of the line counts as the word.
        const char* end = strchr(p + 1, '"');
        word.assign(p + 1, end ? end : p + strlen(p));
    } else {
        const char* end = p;
        while (*end && *end != ' ' && *end != '\t') ++end;
        word.assign(p, end);
    }
    // The colon counts as a separator for the sake of "C:prog". "C:\bin\v.exe" is cut at 6 and
    // gives "C:\bin"; "C:\prog" is cut at 2 and keeps its backslash.
    size_t cut = word.find_last_of("\\/:");
    if (cut == std::string::npos) return nullptr;
    // "C:prog" and "C:\prog" both run in the drive's directory as named.
    std::string directory = word.substr(0, word[cut] == ':' || (cut == 2 && word[1] == ':') ? cut + 1 : cut);
    // A word such as "\prog" is cut at 0, so the separator itself is kept as the root directory.
    if (directory.empty()) directory = word.substr(0, 1);
    return new_text(directory);
}

HTProcessStarter HTCommand_setStarter(HTProcessStarter starter) {
    HTProcessStarter previous = gStarter;
    // gStarter is never null, which lets RunCommandLine call it unchecked.
    gStarter = starter ? starter : HTCommand_systemStarter;
    return previous;
}

int RunCommandLine(const char* commandLine) {
    if (!commandLine) return -1;
    char* directory = HTCommand_workingDirectory(commandLine);
    // The directory text is freed right after this call, so a starter must not keep the pointer.
    int error = gStarter(commandLine, directory);
    HT_Free(directory);
    if (error == 0) return 0;
    std::string text = "Could not execute command (error " + std::to_string(error) + "): " + commandLine;
    ERR_Report(41, text.c_str(), nullptr);
    return -1;
}
