// Socket send and receive with the session trace.
#include "TelnetSocket.h"

#include <stdio.h>

#include "SessionConnection.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// Wraps the socket calls so that each transfer can also be written to the session's trace file. A
// receive is one call, while a send that the socket takes only in part is finished in a blocking
// loop before TelnetSend returns. Both pass data to TraceWriteData and failures to
// TraceWriteEvent, which reads the last socket error itself, so that error must still be in place
// when it is called.
bool tracing(int session) { return LiveSessions[session].Tracing != 0; }
}  // namespace

int TelnetRecv(TnSocket s, void* buffer, int length, int flags, int session) {
    int result = EngineSockets().recv(s, buffer, length, flags);
    if (tracing(session)) {
        if (result > 0)
            TraceWriteData(0, buffer, result, LiveSessions[session].Hostname, session);
        else
            TraceWriteEvent(s, LiveSessions[session].Hostname, session);
    }
    return result;
}

int TelnetSend(TnSocket s, const void* data, int length, int flags, int session) {
    TelnetSockets& sockets = EngineSockets();
    SessionRecord& record = LiveSessions[session];
    int result = sockets.send(s, data, length, flags);
    // The last error means something only after a negative result, so the result is tested first.
    bool wouldBlock = result < 0 && sockets.lastError() == TN_WSAEWOULDBLOCK;
    if (!wouldBlock && result <= 0) {
        if (tracing(session))
            TraceWriteEvent(s, record.Hostname, session);
        return result;
    }
    if (result == length) {
        if (tracing(session))
            TraceWriteData(1, data, length, record.Hostname, session);
        return result;
    }

    // The socket's buffer is full: finish in blocking mode, with notifications off
    // meanwhile, then ask for the data that may have come in.
    const char* bytes = static_cast<const char*>(data);
    // A would-block result is -1 and counts as nothing sent. With length 1000 and a first result
    // of 600, the loop starts at offset 600 with 400 bytes left.
    int sent = wouldBlock ? 0 : result;
    // Notifications must go first: Windows Sockets refuses to make a socket blocking while event
    // selection is active on it.
    sockets.asyncSelect(s, record.Window, 0, 0);
    sockets.setNonBlocking(s, 0);
    bool failed = false;
    while (sent < length) {
        int more = sockets.send(record.Socket, bytes + sent, length - sent, 0);
        if (more <= 0) {
            failed = true;
            break;
        }
        sent += more;
    }
    // Saved now, because the trace and socket calls below can change the last error that the
    // caller will look at.
    int error = sockets.lastError();
    if (tracing(session)) {
        if (sent > 0)
            TraceWriteData(1, data, sent, record.Hostname, session);
        if (failed) {
            sockets.setLastError(error);
            TraceWriteEvent(s, record.Hostname, session);
        }
    }
    // In Windows Sockets this call also makes the socket non-blocking again.
    sockets.asyncSelect(s, record.Window, TNM_SOCKET, TN_FD_READ | TN_FD_CLOSE);
    SessionAskForWaitingData(record.Window, session);
    if (failed) {
        sockets.setLastError(error);
        return -1;
    }
    return sent;
}

void TraceWriteEvent(TnSocket /*s*/, const char* hostname, int session) {
    int error = EngineSockets().lastError();
    if (error == TN_WSAEWOULDBLOCK)
        return;
    FILE* f = fopen(LiveSessions[session].TraceFileName, "a+");
    if (f == nullptr)
        return;
    if (error != 0)
        fprintf(f, "Socket error Session Number %d tcperrno = %d\n", session, error);
    else
        fprintf(f, "Connection closed to Session Number %d, tcperrno = 0\n", session);
    if (hostname != nullptr)
        fprintf(f, "hostname = %s\n", hostname);
    fclose(f);
}

void TraceWriteData(int direction, const void* data, int length, const char* hostname, int session) {
    FILE* f = fopen(LiveSessions[session].TraceFileName, "a+");
    if (f == nullptr)
        return;
    if (direction == 1)
        fprintf(f, ">>>> SEND TO %s SESSION NUMBER %d >>>> \n", hostname, session);
    else
        fprintf(f, "<<<< RECV FROM %s SESSION NUMBER %d <<<< \n", hostname, session);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Sixteen bytes a row: 20 bytes give a full row and one of 4, whose 12 missing hex cells are
    // padded with blanks so that the text column stays aligned.
    for (int line = 0; line < length; line += 16) {
        int n = length - line < 16 ? length - line : 16;
        for (int i = 0; i < 16; ++i) {
            if (i < n)
                fprintf(f, "%2.2x ", bytes[line + i]);
            else
                fputs("   ", f);
        }
        fputs("  ", f);
        for (int i = 0; i < n; ++i) {
            unsigned char c = bytes[line + i];
            fputc(c < 32 ? '.' : c, f);
        }
        fputc('\n', f);
    }
    fclose(f);
}
