// "-grab"'s folder in the native build: there is no c:\temp, so the system's
// temporary folder stands in for it.
#include <filesystem>
#include <string>
#include <system_error>

#include "browser/document/ImageGrab.h"

const char* ImageGrab_PlatformDirectory(void) {
    static std::string directory;
    if (directory.empty()) {
        std::error_code error;
        directory = std::filesystem::temp_directory_path(error).string();
        if (error || directory.empty()) directory = "/tmp";
    }
    return directory.c_str();
}

char ImageGrab_Separator(void) { return '/'; }
