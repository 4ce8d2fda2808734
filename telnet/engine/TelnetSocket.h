// Every byte a session sends or receives passes here: send and recv on the session's
// socket, completion of partial sends, and the session's trace file.
#pragma once
#include "TelnetSeams.h"

int TelnetRecv(TnSocket s, void* buffer, int length, int flags, int session);
// Sends all of data: what the socket does not take at once (would-block included) is
// sent in blocking mode until done. Returns length, or -1 (0 for a send of 0) on error.
int TelnetSend(TnSocket s, const void* data, int length, int flags, int session);

// Append to the session's trace file (TraceFileName).
void TraceWriteEvent(TnSocket s, const char* hostname, int session);
void TraceWriteData(int direction, const void* data, int length, const char* hostname, int session);
