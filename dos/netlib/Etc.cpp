// Database paths in the configuration directory and their shared line reader.
#include "Etc.h"

#include "platform/dos/Files.h"

#include <cstdlib>

namespace dosnet {

namespace {
// Finds the database files in one configuration directory and splits their lines into fields.
// EtcFile asks etc_path for the file's path when it has no open handle, and rewinds the handle
// otherwise; next_fields then reads on from there. The directory is settled once and shared by all
// paths, so a later change of ETC has no effect until etc_path_reset.
bool gDecided = false;
std::string gDirectory;
std::string gPath;
}

const char* etc_path(const char* name)
{
    if (!gDecided) {
        const char* etc = std::getenv("ETC");
        gDirectory = etc ? etc : "\\etc";
        // A name such as "\hosts." brings its own separator: "C:\ETC\" is cut to "C:\ETC" and
        // gives "C:\ETC\hosts.".
        if (!gDirectory.empty() && (gDirectory.back() == '\\' || gDirectory.back() == '/'))
            gDirectory.pop_back();
        gDecided = true;
    }
    gPath = gDirectory + (name ? name : "");
    return gPath.c_str();
}

void etc_path_reset() { gDecided = false; }

bool EtcFile::open_or_rewind()
{
    if (file) {
        std::rewind(file);
        return true;
    }
    file = dos::fopen(etc_path(name), "r");
    return file != nullptr;
}

void EtcFile::close()
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

bool EtcFile::next_fields(std::vector<std::string>& fields)
{
    if (!file)
        return false;
    std::string line;
    for (;;) {
        line.clear();
        int c;
        // Tells a blank line, which has read its line end, from the end of the file.
        bool any = false;
        while ((c = std::fgetc(file)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            line.push_back((char)c);
        }
        if (!any)
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();   // the DOS run-time's text mode
        if (line.size() > 511)
            continue;          // too long: dropped whole, tail included
        // The length test came first, so a comment counts towards the 511.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        fields.clear();
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            if (i > start)
                fields.push_back(line.substr(start, i - start));
        }
        if (fields.size() >= 2)
            return true;
    }
}

}  // namespace dosnet
