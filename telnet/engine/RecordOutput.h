// What the block-mode emulators send and keep: one outbound record buffer that doubles
// every IAC and ends records with IAC EOR, the ring of keys typed while a keyboard is
// locked (one ring per session), and the small memory steps they share.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { RECORD_OUT_SIZE = 8192, TYPE_AHEAD_SIZE = 400 };

// Empties the buffer; on a 3270 session it also marks the current 3270 state as an
// extended model (its Open sets the flag from the model afterwards).
void RecordOutInit();
// Appends bytes, each 0xFF followed by a second 0xFF; gives 1.
int RecordOutWriteEscaped(const uint8_t* data, int count);
// Appends count bytes of the current 3270 character plane from a buffer position,
// with (Put) or without (Copy) the 0xFF doubling; what lies outside the plane is left out.
void RecordOutPutScreenRun(int position, int count);
void RecordOutCopyScreenRun(int position, int count);
// Appends bytes as they are.
void RecordOutWrite(const uint8_t* data, int count);
// Sends what the buffer holds and empties it, whether or not the send succeeds.
void RecordOutFlush();
// Sends on the socket of the session whose window is current: the send's result + 1, or
// after a send error the result of box 9009.
int RecordOutSend(const uint8_t* data, int count);
// IAC EOR, then flush.
void RecordOutEndRecord();
// IAC BRK, then flush.
void RecordOutSendBreak();
// Bytes waiting in the buffer (for tests and the replies' own checks).
int RecordOutHeld();

// The ring of the current session: entries of a length byte (1-255) and that many bytes.
// Init and Reset empty it and give 1; Put gives 1 when stored, 0 when refused; Get gives
// the oldest entry's length (0 when empty) and points entry at its bytes inside the ring.
int TypeAheadInit();
void TypeAheadReset();
int TypeAheadPut(const uint8_t* data, int length);
int TypeAheadGet(const uint8_t** entry);
// The entries waiting in a session's ring (for the test log).
int TypeAheadEntries(int session);

// Copies count bytes unless either pointer is null; gives count.
int FarMemCopy(void* destination, const void* source, int count);

// A zero-filled, locked local block for a record whose handle field, at handleOffset,
// keeps the block's own handle; null when out of memory.
void* LocalBlockAlloc(size_t size, size_t handleOffset);
// Unlocks and frees such a block; a null pointer or a zero handle does nothing.
void LocalBlockFree(void* block, size_t handleOffset);

template <typename Record>
Record* LocalBlockNew() {
    return static_cast<Record*>(LocalBlockAlloc(sizeof(Record), offsetof(Record, Handle)));
}
template <typename Record>
void LocalBlockDelete(Record* record) {
    LocalBlockFree(record, offsetof(Record, Handle));
}
