// The viewer environment on Win32: GetEnvironmentVariable, GetWindowsDirectory, and a
// directory test that never changes the current drive.
#include <windows.h>

#include <string>

#include "gopher/ViewerEnvironment.h"

namespace {

// Answers questions about environment variables, the Windows directory and the existence of
// directories through the ANSI Win32 calls. A failed or oversized result becomes an empty string
// or FALSE, so callers see no error code. The class holds no state, and SystemViewerEnvironment
// hands the same instance to all its callers.
class Win32ViewerEnvironment : public ViewerEnvironment {
public:
    CString Variable(const char* name) override
    {
        char value[MAX_PATH];
        DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
        // When the value does not fit, the call returns the size it needs, so n at or above 260
        // means value holds no usable text.
        return n > 0 && n < sizeof value ? CString(value) : CString();
    }
    CString WindowsDirectory() override
    {
        char dir[MAX_PATH];
        UINT n = ::GetWindowsDirectoryA(dir, sizeof dir);
        return n > 0 && n < sizeof dir ? CString(dir) : CString();
    }
    BOOL DirectoryExists(const char* path) override
    {
        std::string p = path ? path : "";
        if (p.empty())
            return FALSE;
        bool letter = (p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z');
        // A drive root such as "C:\" is judged by its drive type, so a removable drive with no
        // disk in it still counts as existing, where the attribute query below would fail.
        if (p.size() == 3 && letter && p[1] == ':' && p[2] == '\\') {
            UINT kind = ::GetDriveTypeA(p.c_str());
            return kind != DRIVE_UNKNOWN && kind != DRIVE_NO_ROOT_DIR;
        }
        // "C:\DL\" names the directory C:\DL; a root keeps its backslash.
        if (p.size() > 1 && p.back() == '\\' && !(p.size() == 3 && p[1] == ':'))
            p.pop_back();
        DWORD attributes = ::GetFileAttributesA(p.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }
};

}  // namespace

ViewerEnvironment& SystemViewerEnvironment()
{
    static Win32ViewerEnvironment environment;
    return environment;
}
