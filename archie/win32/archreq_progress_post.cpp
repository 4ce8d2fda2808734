// Progress as window messages (Windows build).
#include <windows.h>

#include "archie/archreq_progress.h"

namespace {
struct PostToWindow : ArchreqProgress {
    void post(void* window, uint16_t message, uint16_t wparam, int32_t lparam) override {
        // Posting queues the message and returns without waiting for the window's thread to handle
        // it.
        PostMessageA(static_cast<HWND>(window), message, wparam, static_cast<LPARAM>(lparam));
    }
};
}  // namespace

ArchreqProgress* archreq_system_progress() {
    // Static, so the pointer outlives the call; callers share it and must not delete it.
    static PostToWindow sink;
    return &sink;
}
