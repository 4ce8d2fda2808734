// What stands in for the Win32 viewer environment natively: getenv, no Windows directory
// of its own (the current one), and stat for directories.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "gopher/ViewerEnvironment.h"

namespace {

class NativeViewerEnvironment : public ViewerEnvironment {
public:
    CString Variable(const char* name) override
    {
        const char* value = std::getenv(name);
        return value ? CString(value) : CString();
    }
    CString WindowsDirectory() override { return "."; }
    BOOL DirectoryExists(const char* path) override
    {
        std::string p = path ? path : "";
        if (p.empty())
            return FALSE;
        if (p.size() > 1 && (p.back() == '\\' || p.back() == '/'))
            p.pop_back();
        struct stat st;
        return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
};

}  // namespace

ViewerEnvironment& SystemViewerEnvironment()
{
    static NativeViewerEnvironment environment;
    return environment;
}
