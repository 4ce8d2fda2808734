// The exit callbacks: the clean-up of the GDI objects that parts of the shell make,
// run once at the end of the program, newest first.
#include "include/App.h"
#include "generic/shared/HTAlloc.h"

ExitCallbackNode* gExitCallbacks = nullptr;

void App_AddExitCallback(ExitCallback callback) {
    if (!callback) return;
    ExitCallbackNode* node = static_cast<ExitCallbackNode*>(HT_Calloc(1, sizeof(ExitCallbackNode)));
    // Without memory the object is left to the system at exit, as every process's is.
    if (!node) return;
    node->callback = callback;
    node->next = gExitCallbacks;
    gExitCallbacks = node;
}

void App_RunExitCallbacks(void) {
    while (ExitCallbackNode* node = gExitCallbacks) {
        gExitCallbacks = node->next;
        node->callback();
        HT_Free(node);
    }
}
