// The table of WinSock calls and its default, the blocking layer.
#include "WinSockCalls.h"

namespace {

// Holds the one table of function pointers through which the framework reaches WinSock. It is a
// local static, filled from the ws11 layer at the first use, so it is ready whichever caller comes
// first. WinSock hands it out by reference and WinSock_SetCalls overwrites it in place, so a
// reference taken earlier sees the new calls.
WinSockCalls& Current()
{
    static WinSockCalls calls = WinSock_LayerCalls();
    return calls;
}

// Both arguments must have the same pointer type, so a member paired with a layer call of another
// signature does not compile.
template <class F>
void Fill(F& member, F layer)
{
    if (!member)
        member = layer;
}

}  // namespace

// Built afresh and independent of the table installed. The struct has no initialisers, so a new
// member must be set here and also filled in WinSock_SetCalls.
WinSockCalls WinSock_LayerCalls()
{
    WinSockCalls c;
    c.socket = ws11::socket;
    c.bind = ws11::bind;
    c.connect = ws11::connect;
    c.accept = ws11::accept;
    c.listen = ws11::listen;
    c.closesocket = ws11::closesocket;
    c.getsockopt = ws11::getsockopt;
    c.setsockopt = ws11::setsockopt;
    c.recv = ws11::recv;
    c.send = ws11::send;
    c.asyncSelect = ws11::WSAAsyncSelect;
    c.gethostname = ws11::gethostname;
    c.gethostbyname = ws11::gethostbyname;
    c.gethostbyaddr = ws11::gethostbyaddr;
    c.startup = ws11::WSAStartup;
    c.cleanup = ws11::WSACleanup;
    c.setBlockingHook = ws11::WSASetBlockingHook;
    c.unhookBlockingHook = ws11::WSAUnhookBlockingHook;
    c.isBlocking = ws11::WSAIsBlocking;
    c.cancelBlockingCall = ws11::WSACancelBlockingCall;
    c.getLastError = ws11::WSAGetLastError;
    c.setLastError = ws11::WSASetLastError;
    return c;
}

const WinSockCalls& WinSock() { return Current(); }

WinSockCalls WinSock_SetCalls(const WinSockCalls& calls)
{
    // A copy taken before the overwrite, so the caller can pass it back later to restore the
    // table.
    WinSockCalls previous = Current();
    WinSockCalls layer = WinSock_LayerCalls();
    // Gaps are filled from the layer, not from the table being replaced: installing a table with
    // just recv set drops a send installed earlier.
    WinSockCalls next = calls;
    Fill(next.socket, layer.socket);
    Fill(next.bind, layer.bind);
    Fill(next.connect, layer.connect);
    Fill(next.accept, layer.accept);
    Fill(next.listen, layer.listen);
    Fill(next.closesocket, layer.closesocket);
    Fill(next.getsockopt, layer.getsockopt);
    Fill(next.setsockopt, layer.setsockopt);
    Fill(next.recv, layer.recv);
    Fill(next.send, layer.send);
    Fill(next.asyncSelect, layer.asyncSelect);
    Fill(next.gethostname, layer.gethostname);
    Fill(next.gethostbyname, layer.gethostbyname);
    Fill(next.gethostbyaddr, layer.gethostbyaddr);
    Fill(next.startup, layer.startup);
    Fill(next.cleanup, layer.cleanup);
    Fill(next.setBlockingHook, layer.setBlockingHook);
    Fill(next.unhookBlockingHook, layer.unhookBlockingHook);
    Fill(next.isBlocking, layer.isBlocking);
    Fill(next.cancelBlockingCall, layer.cancelBlockingCall);
    Fill(next.getLastError, layer.getLastError);
    Fill(next.setLastError, layer.setLastError);
    Current() = next;
    return previous;
}
