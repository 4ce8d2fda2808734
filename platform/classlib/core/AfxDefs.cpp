// The assertion hook.
#include "AfxDefs.h"

#include <cstdio>

namespace {

// Routes failed assertions to one replaceable function, by default a line on stderr; when the hook
// returns, so does AfxAssertFailed, and the caller goes on.
void WriteAssertion(const char* file, int line, const char* expression)
{
    std::fprintf(stderr, "Assertion failed: %s(%d): %s\n", file, line, expression);
}

// The local static is set up on first use, so checks in static constructors work too.
AfxAssertHook& CurrentHook()
{
    static AfxAssertHook hook = WriteAssertion;
    return hook;
}

}  // namespace

AfxAssertHook AfxSetAssertHook(AfxAssertHook hook)
{
    AfxAssertHook previous = CurrentHook();
    CurrentHook() = hook ? hook : WriteAssertion;
    return previous;
}

void AfxAssertFailed(const char* file, int line, const char* expression)
{
    CurrentHook()(file, line, expression);
}
