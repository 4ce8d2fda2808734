// Recording stand-ins for the 3270 and 5250 record-end calls and their locks.
#include "BlockModeStubs.h"

#include "telnet/engine/BlockModeCalls.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/TelnetSeams.h"

uint8_t Tn3270ModelCode = 0;
Tn3270State* Current3270State = nullptr;
Tn5250Block* Current5250Block = nullptr;
std::vector<std::string> BlockModeStubCalls;

namespace {
bool buffersLocked = false;
}

void Tn3270LockBuffers() { buffersLocked = true; }
void Tn3270UnlockBuffers() { buffersLocked = false; }

void Tn3270EndOfRecord() {
    BlockModeStubCalls.push_back(std::string("Tn3270EndOfRecord state=") + (Current3270State ? "1" : "0") +
                                 " buffers=" + (buffersLocked ? "1" : "0") +
                                 " session=" + std::to_string(CurrentSessionIndex));
}

void Tn5250LockBlock() {
    BlockHandle block = EmulatorSlots[CurrentSessionIndex].StateHandle;
    Current5250Block = block ? static_cast<Tn5250Block*>(EngineMemory().globalLock(block)) : nullptr;
}

void Tn5250EndOfRecord() {
    BlockModeStubCalls.push_back(std::string("Tn5250EndOfRecord block=") + (Current5250Block ? "1" : "0") +
                                 " session=" + std::to_string(CurrentSessionIndex));
}

void Tn5250UnlockBlock() {
    BlockHandle block = EmulatorSlots[CurrentSessionIndex].StateHandle;
    if (block && Current5250Block)
        EngineMemory().globalUnlock(block);
    Current5250Block = nullptr;
}
