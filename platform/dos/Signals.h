// Signals as the DOS C run-time gave them. The system's handler only notes a signal;
// the program's handler runs at the next call point (kernel call, wait-loop pass,
// console read), as DOS ran INT 23h, so it may throw. Ctrl-Break is SIGQUIT and never
// reaches a handler: it sets the BIOS break flag and queues key 0 (Console.h).
#pragma once
#include <csignal>

namespace dos {

typedef void (*SignalHandler)(int);

// Records the handler and returns the previous one (SIG_DFL at first). SIG_IGN and
// SIG_DFL go to the system as they are; a signal noted but not yet run is dropped.
SignalHandler signal(int sig, SignalHandler handler);

// Runs the recorded handler at once (SIG_DFL: the system's default action). 0.
int raise(int sig);

// A call point: runs the handlers of the signals noted since the last one.
void poll_signals();

// Installs the system handlers of the stand-in (Ctrl-Break, and the terminal's
// restoration on fatal signals). Every service calls it; calling it again is harmless.
void startup();

}  // namespace dos
