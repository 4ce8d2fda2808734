// netrig.ini's file steps on Windows: the temporary file is flushed to the disk before
// MoveFileEx puts it in the old file's place, so the shared file is whole at every moment.
#include <windows.h>

#include "SettingsFile.h"

namespace {
// Supplies the separate steps with which a caller reads a file whole or rewrites it through a
// second one. The create, write, flush and close steps share one handle, so one file can be
// written at a time. Close has to come before replace: the handle is opened without sharing, and
// Windows refuses to move a file held that way.
class Win32SettingsFile : public SettingsFileSteps {
public:
    ReadResult read(const char* path, std::string* bytes) override {
        bytes->clear();
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            // A file that is not there yet is told apart from one that cannot be opened, such as a
            // locked one.
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? READ_MISSING : READ_FAILED;
        }
        char chunk[16384];
        DWORD got = 0;
        BOOL ok;
        while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
            bytes->append(chunk, got);
        CloseHandle(file);
        return ok ? READ_OK : READ_FAILED;
    }
    bool create(const char* path) override {
        file_ = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file_ != INVALID_HANDLE_VALUE;
    }
    bool write(const char* data, size_t size) override {
        while (size > 0) {
            DWORD put = 0;
            // At most 65536 bytes go out per call: 70000 bytes are written as 65536 and then 4464.
            DWORD step = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
            if (!WriteFile(file_, data, step, &put, nullptr) || put == 0)
                return false;
            data += put;
            size -= put;
        }
        return true;
    }
    bool flush() override { return FlushFileBuffers(file_) != 0; }
    bool close() override {
        HANDLE file = file_;
        // Cleared first, so a second close returns false instead of closing a stale handle.
        file_ = INVALID_HANDLE_VALUE;
        return file != INVALID_HANDLE_VALUE && CloseHandle(file) != 0;
    }
    bool replace(const char* from, const char* to) override {
        return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
    }
    void remove(const char* path) override { DeleteFileA(path); }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};
}  // namespace

SettingsFileSteps& SettingsFileSystem() {
    static Win32SettingsFile steps;
    return steps;
}
