// netrig.ini's file steps in the native tree: POSIX files, with "\" in the program's
// paths taken as "/".
#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "SettingsFile.h"

namespace {
// Carries out the settings file's steps with stdio and POSIX calls, turning each path's
// backslashes into slashes first. A write sequence runs create, write, flush and close on the one
// stream kept in file_, after which replace can rename the result over its target. Reading uses a
// stream of its own and does not disturb file_.
std::string NativePath(const char* path) {
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

class NativeSettingsFile : public SettingsFileSteps {
public:
    ReadResult read(const char* path, std::string* bytes) override {
        bytes->clear();
        FILE* file = fopen(NativePath(path).c_str(), "rb");
        // A missing file or directory is told apart from a file that exists but can't be opened.
        if (file == nullptr)
            return errno == ENOENT || errno == ENOTDIR ? READ_MISSING : READ_FAILED;
        char chunk[16384];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes->append(chunk, got);
        // The error state has to be taken before fclose, which ends the stream's life.
        bool failed = ferror(file) != 0;
        fclose(file);
        return failed ? READ_FAILED : READ_OK;
    }
    bool create(const char* path) override {
        file_ = fopen(NativePath(path).c_str(), "wb");
        return file_ != nullptr;
    }
    bool write(const char* data, size_t size) override { return fwrite(data, 1, size, file_) == size; }
    // fflush hands stdio's buffer to the system first; fsync can then force those bytes to the
    // disk.
    bool flush() override { return fflush(file_) == 0 && fsync(fileno(file_)) == 0; }
    bool close() override {
        FILE* file = file_;
        // Cleared even if fclose fails, so a second close returns false instead of closing twice.
        file_ = nullptr;
        return file != nullptr && fclose(file) == 0;
    }
    bool replace(const char* from, const char* to) override {
        return rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
    }
    void remove(const char* path) override { unlink(NativePath(path).c_str()); }

private:
    FILE* file_ = nullptr;
};
}  // namespace

SettingsFileSteps& SettingsFileSystem() {
    static NativeSettingsFile steps;
    return steps;
}
