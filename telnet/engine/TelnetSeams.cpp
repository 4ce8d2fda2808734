// The installed seams of the terminal engine.
#include "TelnetSeams.h"

#include <stdio.h>
#include <stdlib.h>

namespace {
// Keeps one program-wide set of interface pointers through which the engine reaches the platform.
// Engine_Install swaps the whole set, and the accessors look a pointer up again at each call.
// Without a socket or memory object the program aborts, while the other three fall back to objects
// that do nothing.
EngineSeams installed = {nullptr, nullptr, nullptr, nullptr, nullptr};
TerminalWindow quietTerminal;
ProgramShell quietShell;
SystemServices quietSystem;

[[noreturn]] void missing(const char* what) {
    fprintf(stderr, "terminal engine: no %s installed\n", what);
    abort();
}
}  // namespace

EngineSeams Engine_Install(const EngineSeams& seams) {
    // Handed back so that the caller can reinstall it later; only pointers are copied, and the
    // objects stay the caller's.
    EngineSeams previous = installed;
    installed = seams;
    return previous;
}

TelnetSockets& EngineSockets() {
    if (!installed.sockets)
        missing("socket seam");
    return *installed.sockets;
}

BlockMemory& EngineMemory() {
    if (!installed.memory)
        missing("memory seam");
    return *installed.memory;
}

TerminalWindow& EngineTerminal() {
    return installed.terminal ? *installed.terminal : quietTerminal;
}

ProgramShell& EngineShell() {
    return installed.shell ? *installed.shell : quietShell;
}

SystemServices& EngineSystem() {
    return installed.system ? *installed.system : quietSystem;
}

void FreeGlobalBlock(BlockHandle block) {
    if (block == 0)
        return;
    BlockMemory& memory = EngineMemory();
    // The lock count is read once, before the first unlock lowers it.
    for (unsigned n = memory.globalLockCount(block); n > 0; --n)
        memory.globalUnlock(block);
    memory.globalFree(block);
}

void FreeLocalBlock(BlockHandle block) {
    if (block == 0)
        return;
    BlockMemory& memory = EngineMemory();
    for (unsigned n = memory.localLockCount(block); n > 0; --n)
        memory.localUnlock(block);
    memory.localFree(block);
}
