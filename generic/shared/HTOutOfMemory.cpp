// The out-of-memory report: message 1 of the error service unless a test catches it.
#include "HTOutOfMemory.h"

#include "HTError.h"

namespace {

void show_message_1(const char* source, const char* routine) { ERR_Report(1, source, routine); }

ERR_OutOfMemoryHandler gHandler = show_message_1;

}  // namespace

void ERR_OutOfMemory(const char* source, const char* routine) { gHandler(source, routine); }

ERR_OutOfMemoryHandler ERR_SetOutOfMemoryHandler(ERR_OutOfMemoryHandler handler) {
    ERR_OutOfMemoryHandler previous = gHandler;
    gHandler = handler ? handler : show_message_1;
    return previous;
}
