// Which progress sink the request layer uses, and the recorder.
#include "archreq_progress.h"

namespace {
ArchreqProgress* g_sink = nullptr;
}

ArchreqProgress* archreq_progress() { return g_sink ? g_sink : archreq_system_progress(); }

void archreq_set_progress(ArchreqProgress* sink) { g_sink = sink; }

void ArchreqProgressRecorder::post(void* window, uint16_t message, uint16_t wparam, int32_t lparam) {
    posts.push_back({window, message, wparam, lparam});
}
