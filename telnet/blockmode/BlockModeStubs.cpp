// Recording stand-ins for the 5250 record end and its lock.
#include "BlockModeStubs.h"

#include "telnet/engine/BlockModeCalls.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/TelnetSeams.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270DataStream.h"

// Locks the current session's 5250 block into a shared pointer, notes a record end and releases
// the block again. Tn5250LockBlock comes first, since Tn5250EndOfRecord reports whether the
// pointer is set. Tn5250UnlockBlock clears it, so a later note shows block=0.
Tn5250Block* Current5250Block = nullptr;
bool BlockModeStubsRecording = false;
std::vector<std::string> BlockModeStubCalls;

namespace {
void Note(const std::string& call) {
    if (BlockModeStubsRecording)
        BlockModeStubCalls.push_back(call);
}
}  // namespace

void Tn5250LockBlock() {
    BlockHandle block = EmulatorSlots[CurrentSessionIndex].StateHandle;
    Current5250Block = block ? static_cast<Tn5250Block*>(EngineMemory().globalLock(block)) : nullptr;
}

void Tn5250EndOfRecord() {
    Note(std::string("Tn5250EndOfRecord block=") + (Current5250Block ? "1" : "0") +
         " session=" + std::to_string(CurrentSessionIndex));
}

void Tn5250UnlockBlock() {
    BlockHandle block = EmulatorSlots[CurrentSessionIndex].StateHandle;
    // Unlocks only after a lock that gave a pointer, so a failed lock is not answered with an
    // unlock.
    if (block && Current5250Block)
        EngineMemory().globalUnlock(block);
    Current5250Block = nullptr;
}
