// The record buffer belongs to whichever session is current; each record is flushed
// within the call that builds it, so one buffer serves every session. The rings are
// per session, so keys queued in one session never replay into another.
#include "RecordOutput.h"

#include <string.h>

#include "BlockModeCalls.h"
#include "EmulatorTable.h"
#include "ErrorBoxes.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TelnetParse.h"
#include "TelnetSocket.h"

namespace {
// Collects outgoing bytes until a record ends or the buffer fills, and keeps typed-ahead keys
// until they are fetched. The record writers go through Append, directly or by way of
// AppendDoubled, then RecordOutFlush and RecordOutSend hand the bytes to TelnetSend. The
// type-ahead ring is separate from that path: Put and Get work on the ring that
// CurrentSessionIndex selects. The block helpers at the end store a block's handle inside the
// block itself, so that a pointer is enough to free it.
uint8_t recordBuffer[RECORD_OUT_SIZE];
// Runs from 0 to RECORD_OUT_SIZE. An exact fit leaves the buffer full and unsent until the next
// Append or flush.
int held = 0;   // bytes between the start and the write position

// An entry is never split across the end of Bytes, which lets TypeAheadGet hand out a plain
// pointer. A length byte of 0 tells the reader to go on at offset 0.
struct TypeAheadRing {
    uint8_t Bytes[TYPE_AHEAD_SIZE];
    int Write, Read;   // offsets; equal when the ring is empty
};
TypeAheadRing rings[SESSION_COUNT];

TypeAheadRing& CurrentRing() {
    // An index outside the table falls back to the first ring instead of reading past the array.
    const int session = CurrentSessionIndex >= 0 && CurrentSessionIndex < SESSION_COUNT ? CurrentSessionIndex : 0;
    return rings[session];
}

// Appends as they are: what does not fit fills the buffer and flushes it; a block that
// fills a whole buffer of its own goes out straight.
void Append(const uint8_t* data, int count) {
    while (count > 0) {
        const int room = RECORD_OUT_SIZE - held;
        if (room >= count) {
            memcpy(recordBuffer + held, data, static_cast<size_t>(count));
            held += count;
            return;
        }
        // Here count exceeds the whole buffer, so a full block can be sent without copying. With
        // bytes already held this would put them out of order, hence the test.
        if (held == 0) {
            RecordOutSend(data, RECORD_OUT_SIZE);
            data += RECORD_OUT_SIZE;
            count -= RECORD_OUT_SIZE;
            continue;
        }
        // With 8000 bytes held and 500 to add, 192 fill the buffer, it is flushed, and the other
        // 308 start the next round.
        memcpy(recordBuffer + held, data, static_cast<size_t>(room));
        held = RECORD_OUT_SIZE;
        RecordOutFlush();
        data += room;
        count -= room;
    }
}

// Appends with every 0xFF doubled; find gives the next 0xFF at or after an offset, or -1.
template <typename Find>
void AppendDoubled(const uint8_t* data, int count, Find find) {
    static const uint8_t iac = TN_IAC;
    int at = 0;
    while (at < count) {
        const int next = find(at);
        if (next < 0) {
            Append(data + at, count - at);
            return;
        }
        // The run includes the 0xFF it found, and the next line adds the second one. For 41 FF 42
        // this appends 41 FF, then FF, and continues at offset 2.
        Append(data + at, next + 1 - at);
        Append(&iac, 1);
        at = next + 1;
    }
}

// The plane's bytes from position, held to the buffer; null when nothing is left.
const uint8_t* ScreenRun(int& position, int& count) {
    int size = 0;
    const uint8_t* plane = Tn3270CharacterPlane(&size);
    if (plane == nullptr || position < 0 || position >= size || count <= 0)
        return nullptr;
    // Shortens the caller's count as well: in a plane of 1920 bytes, 50 from position 1900 become
    // 20. Subtracting avoids the overflow that position + count could have.
    if (count > size - position)
        count = size - position;
    return plane + position;
}
}  // namespace

void RecordOutInit() {
    memset(recordBuffer, 0, sizeof recordBuffer);
    held = 0;
    // LiveSessions may still be null here; the buffer is then emptied without looking at the
    // emulator.
    if (LiveSessions != nullptr && LiveSessions[CurrentSessionIndex].EmulatorIndex == EM_3278)
        Tn3270MarkExtendedModel();
}

int RecordOutWriteEscaped(const uint8_t* data, int count) {
    if (data == nullptr || count <= 0)
        return 1;
    AppendDoubled(data, count, [&](int from) {
        const void* found = memchr(data + from, TN_IAC, static_cast<size_t>(count - from));
        return found ? static_cast<int>(static_cast<const uint8_t*>(found) - data) : -1;
    });
    return 1;
}

void RecordOutPutScreenRun(int position, int count) {
    const uint8_t* run = ScreenRun(position, count);
    if (run == nullptr)
        return;
    AppendDoubled(run, count, [&](int from) {
        // The search answers with a position in the whole plane, but AppendDoubled counts from the
        // start of the run. For a run at 100, a byte found at 105 becomes offset 5.
        const int found = Tn3270FindBufferByte(TN_IAC, count - from, position + from);
        return found < 0 ? -1 : found - position;
    });
}

void RecordOutCopyScreenRun(int position, int count) {
    const uint8_t* run = ScreenRun(position, count);
    if (run != nullptr)
        Append(run, count);
}

void RecordOutWrite(const uint8_t* data, int count) {
    if (data != nullptr && count > 0)
        Append(data, count);
}

void RecordOutFlush() {
    if (held > 0)
        RecordOutSend(recordBuffer, held);
    held = 0;
}

int RecordOutSend(const uint8_t* data, int count) {
    // The session comes from CurrentSessionWindow, while the rings go by CurrentSessionIndex.
    const int session = EngineShell().windowSession(CurrentSessionWindow);
    const int sent = TelnetSend(LiveSessions[session].Socket, data, count, 0, session);
    if (sent == -1)
        return SocketErrorBox(EngineShell().mainWindow(), 9009);
    return sent + 1;
}

void RecordOutEndRecord() {
    static const uint8_t eor[2] = {TN_IAC, TN_EOR};
    // Goes through Append without doubling, since a doubled IAC would be read as a data byte and
    // not as the start of a command.
    Append(eor, 2);
    RecordOutFlush();
}

void RecordOutSendBreak() {
    static const uint8_t brk[2] = {TN_IAC, TN_BRK};
    // Bytes already held go out ahead of the break, in the same flush.
    Append(brk, 2);
    RecordOutFlush();
}

int RecordOutHeld() { return held; }

int TypeAheadInit() {
    TypeAheadRing& ring = CurrentRing();
    memset(ring.Bytes, 0, sizeof ring.Bytes);
    ring.Write = ring.Read = 0;
    return 1;
}

void TypeAheadReset() {
    TypeAheadRing& ring = CurrentRing();
    // Equal offsets alone make the ring empty; the old bytes may stay.
    ring.Write = ring.Read = 0;
}

int TypeAheadPut(const uint8_t* data, int length) {
    // A length byte of 0 would read as the wrap mark.
    if (data == nullptr || length < 1 || length > 255)
        return 0;
    TypeAheadRing& ring = CurrentRing();
    for (;;) {
        // Free bytes from Write round to Read: Read 100 and Write 350 give -250 + 400 = 150, and
        // equal offsets give the full 400.
        int room = ring.Read - ring.Write;
        if (room <= 0)
            room += TYPE_AHEAD_SIZE;
        // At least one byte has to stay free. If Write caught up with Read, a full ring would look
        // empty.
        if (length + 1 >= room)
            return 0;
        // The strict comparison keeps Write at 399 or below, so there is room for a wrap mark. At
        // Write 390 a 9-byte entry would end at 400 and goes to the front instead.
        if (ring.Write + length + 1 < TYPE_AHEAD_SIZE) {
            ring.Bytes[ring.Write] = static_cast<uint8_t>(length);
            memcpy(ring.Bytes + ring.Write + 1, data, static_cast<size_t>(length));
            ring.Write += length + 1;
            return 1;
        }
        if (ring.Read > ring.Write)
            return 0;
        // The next round measures the room again from offset 0 and may still refuse. With Read 100
        // and Write 350, 120 bytes pass the first test but not the second (121 against 100); the
        // mark and Write 0 then stay, and shorter entries can follow.
        ring.Bytes[ring.Write] = 0;
        ring.Write = 0;
    }
}

int TypeAheadEntries(int session) {
    if (session < 0 || session >= SESSION_COUNT)
        return 0;
    const TypeAheadRing& ring = rings[session];
    int entries = 0;
    // Walks with its own offset, so counting takes nothing out of the ring. The step limit ends
    // the loop even if the offsets never meet.
    for (int at = ring.Read, steps = 0; at != ring.Write && steps < TYPE_AHEAD_SIZE; ++steps) {
        if (ring.Bytes[at] == 0) {   // the wrap mark
            at = 0;
            continue;
        }
        at += ring.Bytes[at] + 1;
        if (at >= TYPE_AHEAD_SIZE)
            at = 0;
        ++entries;
    }
    return entries;
}

int TypeAheadGet(const uint8_t** entry) {
    TypeAheadRing& ring = CurrentRing();
    if (ring.Read == ring.Write)
        return 0;
    if (ring.Bytes[ring.Read] == 0) {
        ring.Read = 0;
        // Put may have wrapped and then refused its entry, which leaves nothing behind the mark.
        if (ring.Read == ring.Write)
            return 0;
    }
    const int length = ring.Bytes[ring.Read];
    // Points into the ring, and Read moves past the entry below, so the caller must use or copy
    // the bytes before a later Put reuses the space.
    if (entry != nullptr)
        *entry = ring.Bytes + ring.Read + 1;
    ring.Read += length + 1;
    if (ring.Read >= TYPE_AHEAD_SIZE)
        ring.Read = 0;
    return length;
}

int FarMemCopy(void* destination, const void* source, int count) {
    // memmove allows the two ranges to overlap.
    if (destination != nullptr && source != nullptr && count > 0)
        memmove(destination, source, static_cast<size_t>(count));
    return count;
}

void* LocalBlockAlloc(size_t size, size_t handleOffset) {
    // The block must be large enough to hold its own handle at that offset.
    if (size < handleOffset + sizeof(BlockHandle))
        return nullptr;
    BlockMemory& memory = EngineMemory();
    const BlockHandle handle = memory.localAlloc(size);
    if (handle == 0)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(memory.localLock(handle));
    if (block == nullptr) {
        memory.localFree(handle);
        return nullptr;
    }
    // Clearing comes before the handle is stored, or it would wipe the handle that LocalBlockFree
    // needs.
    memset(block, 0, size);
    memcpy(block + handleOffset, &handle, sizeof handle);
    return block;
}

void LocalBlockFree(void* block, size_t handleOffset) {
    if (block == nullptr)
        return;
    BlockHandle handle;
    // Copied out first, because the handle lies in the memory about to be freed. A record that
    // overwrites this field can no longer be released.
    memcpy(&handle, static_cast<uint8_t*>(block) + handleOffset, sizeof handle);
    FreeLocalBlock(handle);
}
