// Installs the failing assertion hook for every test program of the class library.
#include "AssertHook.h"

#include <gtest/gtest.h>

namespace {

ExpectAsserts* gExpecting = nullptr;

void TestAssertHook(const char* file, int line, const char* expression)
{
    if (gExpecting) {
        gExpecting->count++;
        gExpecting->last = expression;
        return;
    }
    ADD_FAILURE_AT(file, line) << "class library assertion: " << expression;
}

const bool gInstalled = (AfxSetAssertHook(TestAssertHook), true);

}  // namespace

ExpectAsserts::ExpectAsserts() : previous_(gExpecting)
{
    (void)gInstalled;
    gExpecting = this;
}

ExpectAsserts::~ExpectAsserts() { gExpecting = previous_; }
