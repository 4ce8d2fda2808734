// The native build has no windows to post to: progress is recorded.
#include "archie/archreq_progress.h"

ArchreqProgress* archreq_system_progress() {
    static ArchreqProgressRecorder recorder;
    return &recorder;
}
