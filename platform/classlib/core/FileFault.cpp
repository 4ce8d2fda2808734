// The armed file faults, one per kind of operation.
#include "FileFault.h"

#include "FileSystem.h"

namespace {

// Keeps one countdown per kind of file operation in static storage; the call that brings it to
// zero fails, and the slot then stays idle until armed again.
struct Armed {
    int countdown;   // 0: not armed
    int cause;
};

Armed* Faults()
{
    static Armed faults[4] = {};
    return faults;
}

}  // namespace

void FileFault_Arm(FileFaultOp op, int n, int cause)
{
    Faults()[op] = {n > 0 ? n : 0, cause};
}

void FileFault_Clear()
{
    for (int i = 0; i < 4; i++)
        Faults()[i] = {0, 0};
}

bool FileFault_Fires(FileFaultOp op, int* cause, long* osError)
{
    Armed& a = Faults()[op];
    // Armed with 3, two calls pass and the third fires.
    if (a.countdown == 0 || --a.countdown != 0)
        return false;
    *cause = a.cause;
    *osError = FileSystem::ErrorForCause(a.cause);
    return true;
}
