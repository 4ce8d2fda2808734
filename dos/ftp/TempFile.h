// The temporary files of paged listings and of keep-date: "fnXXXXXX" made with mkstemp
// in the current directory, and removed however the command that made one ends
// (success, failure, or an interrupt unwinding to the prompt).
#pragma once
#include <string>

namespace dosftp {

class TempFile {
public:
    // Prints "error creating temp filename\n" when it cannot be made; ok() says.
    TempFile();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return !name_.empty(); }
    const char* name() const { return name_.c_str(); }

private:
    std::string name_;
};

}  // namespace dosftp
