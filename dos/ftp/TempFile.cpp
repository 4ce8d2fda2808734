// mkstemp files in the current directory.
#include "TempFile.h"

#include "platform/dos/Files.h"

#include <cstdio>
#include <unistd.h>

namespace dosftp {

TempFile::TempFile()
{
    char name[] = "fnXXXXXX";
    if (dos::make_temp(name) != 0) {
        std::printf("error creating temp filename\n");
        return;
    }
    name_ = name;
}

TempFile::~TempFile()
{
    // The name as made, not looked up regardless of case: once this file is gone
    // (an aborted receive removes it), another one must not be taken for it.
    if (!name_.empty())
        ::unlink(name_.c_str());
}

}  // namespace dosftp
