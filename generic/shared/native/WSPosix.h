// The native build's WinSock provider: POSIX sockets with the WinSock 1.1 blocking rules
// (non-blocking underneath, waits in turns that run the blocking hook, cancellable).
#ifndef WSPOSIX_H
#define WSPOSIX_H

enum {
    WS_WAIT_READ = 1,
    WS_WAIT_WRITE = 2,
    WS_TURN_MILLISECONDS = 10   // longest wait between two rounds of the hook
};

// Waits at most `milliseconds` for the descriptor: 1 ready, 0 not yet, -1 on error.
typedef int (*WSReadiness)(int fd, int kind, int milliseconds);
// Installs the wait of one turn and returns the one before; none puts poll back.
WSReadiness WSPosix_setReadiness(WSReadiness readiness);

#endif
