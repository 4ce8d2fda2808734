// The telnet program's numbered error boxes and its Windows Sockets error boxes.
#pragma once
#include "TelnetSeams.h"

// Message id (301-336) under the caption "Telnet error: TCPTnnn"; id 0 shows nothing.
void ErrorBox(TnWindow window, int id);

// The same box for a session window: socket events wait while it is up, and reading
// resumes afterwards when bytes are waiting. Returns 1 when a TNM_SOCKET was posted.
int SessionErrorBox(TnWindow window, int id, int session);
int SessionErrorBoxText(TnWindow window, const char* text, const char* caption, int session);

// "<call text><error text>ERRNO = <error>" under "Telnet error: Windows Sockets Call",
// for the last socket error; message is the call's string number (9000-9010).
int SocketErrorBox(TnWindow owner, int message);
// The same for a WSAStartup failure code.
int StartupErrorBox(TnWindow window, int code);
