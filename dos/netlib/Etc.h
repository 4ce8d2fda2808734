// The configuration directory's database files: their paths (ETC, else "\etc") and
// the line reader that the hosts, services and protocols files share.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace dosnet {

// ETC (or "\etc", decided once for the run, one trailing "\" removed) + name, such as
// "\hosts.", in a static buffer that the next call replaces.
const char* etc_path(const char* name);
// Tests: decide the directory again at the next call.
void etc_path_reset();

// One database file, opened on demand and kept open while stay_open is set.
struct EtcFile {
    const char* name;            // "\hosts."
    std::FILE* file = nullptr;
    int stay_open = 0;

    bool open_or_rewind();
    void close();
    // The fields of the next entry line (at least two): comments after "#" and lines
    // over 511 characters are dropped, a last line without its line end counts, and
    // fields are separated by blanks and tabs. False at the end of the file.
    bool next_fields(std::vector<std::string>& fields);
};

// At most this many aliases are kept per entry.
constexpr int kMaxAliases = 34;

}  // namespace dosnet
