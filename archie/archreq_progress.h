// Where the request layer's progress goes: the four values PostMessage takes. The Windows
// build posts them to the window; the native build, and tests, record them.
#ifndef ARCHREQ_PROGRESS_H
#define ARCHREQ_PROGRESS_H

#include <cstdint>
#include <vector>

struct ArchreqProgress {
    // Queues one message for the window; it never calls back into the layer.
    virtual void post(void* window, uint16_t message, uint16_t wparam, int32_t lparam) = 0;
    virtual ~ArchreqProgress() = default;
};

// Keeps every post in order.
struct ArchreqProgressRecorder : ArchreqProgress {
    struct Post {
        void* window;
        uint16_t message;
        uint16_t wparam;
        int32_t lparam;
    };
    std::vector<Post> posts;
    void post(void* window, uint16_t message, uint16_t wparam, int32_t lparam) override;
};

// The sink in use; the system's by default.
ArchreqProgress* archreq_progress();
// Installs a sink; null puts the system's back.
void archreq_set_progress(ArchreqProgress* sink);
ArchreqProgress* archreq_system_progress();

#endif
