// Default out-of-memory report, written to stderr in the words of message 1.
#include "HTOutOfMemory.h"

#include <stdio.h>

namespace {

void report_to_stderr(const char* source, const char* routine) {
    fprintf(stderr, "Out of memory: %s %s\n", source ? source : "", routine ? routine : "");
    fflush(stderr);
}

ERR_OutOfMemoryHandler gHandler = report_to_stderr;

}  // namespace

void ERR_OutOfMemory(const char* source, const char* routine) { gHandler(source, routine); }

ERR_OutOfMemoryHandler ERR_SetOutOfMemoryHandler(ERR_OutOfMemoryHandler handler) {
    ERR_OutOfMemoryHandler previous = gHandler;
    gHandler = handler ? handler : report_to_stderr;
    return previous;
}
