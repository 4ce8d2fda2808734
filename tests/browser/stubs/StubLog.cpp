// The log of the stand-ins' calls.
#include "StubLog.h"

// Holds the one list of call texts that StubCall appends to, plus the suffix function and the
// answers that stubs consult. The list is a function-local static, so it is built on first use,
// even from another file's static initialiser.
std::vector<std::string>& Stub_Log() {
    static std::vector<std::string> log;
    return log;
}

void Stub_ClearLog() { Stub_Log().clear(); }

namespace {
StubSuffixFn gSuffix = nullptr;
}

void Stub_SetSuffix(StubSuffixFn suffix) { gSuffix = suffix; }
StubSuffixFn Stub_Suffix() { return gSuffix; }

std::vector<std::string> Stub_Calls(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& call : Stub_Log()) {
        // The prefix is matched against the whole text, so "TBar_Refresh(" picks one function and
        // "TBar_" a whole group.
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    }
    return found;
}

StubControl gStubControl;

void Stub_FreeMaps();

void Stub_FreeRecords() { Stub_FreeMaps(); }
