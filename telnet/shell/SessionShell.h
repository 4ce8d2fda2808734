// What the session shell does for the engine: the live-session array, a session's
// set-up when its window is created, the receive pool from the settings, the idle drain
// of the message loop, and the engine's steps of the session window procedure.
#pragma once
#include <stdint.h>

#include "SessionRecord.h"
#include "SessionSettings.h"
#include "telnet/engine/TelnetSeams.h"

// Allocates LiveSessions: one zero-filled block of eight records, locked for good.
// Returns 1, or 0 when out of memory.
int LiveSessionsAllocate();
void LiveSessionsFree();

// Bounded copy into a record's text field.
template <size_t N>
void SetRecordText(char (&field)[N], const char* text) {
    size_t i = 0;
    for (; text != nullptr && text[i] != '\0' && i + 1 < N; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = '\0';
}

// Runs first when a session window is created: 1, or 0 when the option block cannot be
// allocated.
int SessionInitConnection(TnWindow window, int session);

// Makes the pool of [TRMAIN] RecvBuff nodes (below 1: 50) from the suite configuration
// file. Returns 1, or 0 when memory ran out (the program start reports it).
int RecvPoolCreate(const char* configurationFile);

// The idle drain: while no message waits, hands the ready buffers to the parser in
// arrival order and re-posts the windows that waited for a node. Painting is held while
// it parses (HeldPainting.h) and shown once the queue has run empty, or once as many
// buffers as the pool holds were parsed since it was last shown.
void IdleDrain(bool (*messageWaiting)());
// The message loop dispatched a message.
void IdleDrainDispatched();
// Buffers the drain has handed to the parser since the program started, and their bytes
// (for the test log).
long IdleDrainTotal();
long IdleDrainBytes();

// WM_CREATE of a session window (after its index is known): 0 when the session runs,
// -1 when the window was destroyed.
int SessionWindowCreate(TnWindow window, int session);
// TNM_SOCKET: false when the message goes to the default window procedure.
bool SessionWindowSocket(TnWindow window, uintptr_t wParam, intptr_t lParam);
// TNM_DESTROYSESSION: an emulator could not be opened during a parse.
void SessionWindowDestroyRequest(TnWindow window);
// WM_DESTROY of a session window.
void SessionWindowDestroy(TnWindow window);
