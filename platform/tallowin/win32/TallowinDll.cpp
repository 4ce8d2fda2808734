// TALLOWIN.DLL: the six exports over one transfer. Begin, End, Release and Abort are
// harmless in any order and any number of times.
#include "Tallowin.h"
#include "TallowinSession.h"

namespace {
TallowinSession g_session;
short g_last_error = 0;
bool g_started = false;

// The library starts WinSock for itself, once, on the first get.
bool start_winsock() {
    if (g_started) return true;
    WSADATA data;
    g_started = ws11::WSAStartup(0x0101, &data) == 0;
    return g_started;
}
}  // namespace

extern "C" short __stdcall TallowinBeginTransfer(void) {
    if (!g_session.running()) g_last_error = 0;
    return 0;
}

extern "C" short __stdcall TallowinGetFile(const char* host, const char* user, const char* password, void*,
                                           const char* local_path, const char* remote_path, const char* mode,
                                           short type) {
    // A get from a message handler inside a get would share its sockets.
    if (g_session.running()) {
        g_last_error = TALLOWIN_BAD_ARGUMENT;
        return -1;
    }
    int code = start_winsock() ? g_session.get(host, user, password, local_path, remote_path, mode, type)
                               : TALLOWIN_CANNOT_CONNECT;
    g_last_error = static_cast<short>(code);
    return code ? -1 : 0;
}

extern "C" short __stdcall TallowinLastError(void) { return g_last_error; }

extern "C" short __stdcall TallowinAbortTransfer(void) {
    g_session.abort();
    return 0;
}

extern "C" short __stdcall TallowinEndTransfer(void) {
    if (!g_session.running()) g_session.close();
    return 0;
}

extern "C" short __stdcall TallowinReleaseTransfer(void) {
    if (!g_session.running()) g_last_error = 0;
    return 0;
}
