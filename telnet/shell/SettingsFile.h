// The file steps of rewriting netrig.ini whole: read it, write the new text into a
// temporary file beside it and put that in its place with one rename. A seam, so that a
// test can make each step fail.
#pragma once
#include <stddef.h>

#include <string>

struct SettingsFileSteps {
    enum ReadResult { READ_OK, READ_MISSING, READ_FAILED };
    // The whole file in binary; READ_MISSING (bytes empty) when there is no such file,
    // READ_FAILED when it exists but cannot be read.
    virtual ReadResult read(const char* path, std::string* bytes) = 0;
    // Creates the file empty, replacing one of that name; the next three steps work on it.
    virtual bool create(const char* path) = 0;
    virtual bool write(const char* data, size_t size) = 0;
    // What was written reaches the disk.
    virtual bool flush() = 0;
    // Closes the created file (also after a failed write).
    virtual bool close() = 0;
    // Puts `from` in the place of `to`, which may exist, in one step; false leaves both.
    virtual bool replace(const char* from, const char* to) = 0;
    virtual void remove(const char* path) = 0;
    virtual ~SettingsFileSteps() = default;
};

// The platform's steps: Win32 files, or POSIX ones natively.
SettingsFileSteps& SettingsFileSystem();
// The steps in use.
SettingsFileSteps& SettingsFiles();
// Installs steps (null: the platform's) and returns the ones before (null: the platform's).
SettingsFileSteps* SettingsFiles_Install(SettingsFileSteps* steps);
