// A session's connection state: reading the socket into the pool, the state word,
// disconnecting, resetting the record and the close confirmation.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

// > 0 bytes read; 1 nothing read but the session stays (not connected, would block, or
// no free node); 0 the host closed; -1 a socket error (after its box).
int SessionReadSocket(TnWindow window);

// Posts TNM_SOCKET to the window when its socket holds bytes and none is queued: for the
// times its events went elsewhere or were dropped, since the stack tells of data once and
// not again until a read. Returns 1 when it posted.
int SessionAskForWaitingData(TnWindow window, int session);

// Socket events the session windows took, those dropped behind a box, the reads that
// brought data and those that found no free node (for the test log: a session that shows
// nothing tells where it stopped).
struct SocketEventCounts {
    long Taken, Dropped, Reads, NoNode;
};
SocketEventCounts& SessionSocketEvents();

enum { STATE_SET = 64, STATE_CLEAR = 0, STATE_TEST = 2 };
// Operation 64 ORs the bits in (bits 0 clears the word), 0 clears them: both return the
// word before. Operation 2 returns 1 when all the bits are set, else 0.
uint16_t SessionStateFlags(int session, int operation, uint16_t bits);

// Stops the events and closes the socket if there is one, closes the emulator, resets.
void SessionDisconnect(TnWindow window);
// Clears the connection fields of the window's record, takes its nodes off the ready
// queue and frees its option state, translation table and display map.
void SessionResetConnection(TnWindow window);
// Asks "Close session <name>"; any answer but No destroys the window. Returns 1.
int ConfirmCloseSession(TnWindow window);
