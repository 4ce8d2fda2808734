// The viewer environment in use.
#include "ViewerEnvironment.h"

namespace {
// Keeps the environment in use as a borrowed pointer: null selects the system's, and an installed
// one must outlive its use.
ViewerEnvironment* gEnvironment = nullptr;
}

ViewerEnvironment& CurrentViewerEnvironment() { return gEnvironment ? *gEnvironment : SystemViewerEnvironment(); }

ViewerEnvironment* SetViewerEnvironment(ViewerEnvironment* environment)
{
    ViewerEnvironment* previous = gEnvironment;
    gEnvironment = environment;
    return previous;
}
