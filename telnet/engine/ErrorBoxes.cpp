// Numbered error boxes: texts from the string table, shown task-modal without an owner.
#include "ErrorBoxes.h"

#include <stdio.h>
#include <string.h>

#include "telnet/shell/include/SessionRecord.h"
#include "TermelaStrings.h"

namespace {
// Shows program errors and Windows Sockets errors in message boxes whose texts come from the
// string table. The session versions keep ErrorShowing set while the box is up, then post
// TNM_SOCKET if bytes are waiting. The socket versions share WinsockBox, which joins the call
// text, the error text and the number.
const unsigned kErrorBoxType = TN_MB_OK | TN_MB_ICONHAND | TN_MB_TASKMODAL;

// After a session's box: the socket events dropped meanwhile are asked for again.
int RepostWaitingSocket(TnWindow window, int session) {
    TnSocket s = LiveSessions[session].Socket;
    if (s == -1)
        return 0;
    TelnetSockets& sockets = EngineSockets();
    unsigned long waiting = 0;
    if (sockets.bytesWaiting(s, &waiting) != 0 || waiting == 0)
        return 0;
    // A socket message already in the queue will do the reading, so a second one is not posted.
    if (sockets.socketMessageQueued(window))
        return 0;
    return sockets.post(window, TNM_SOCKET, 0, 0) ? 1 : 0;
}

int WinsockBox(int message, int error) {
    char caption[128], operation[150], errorText[60], errnoText[60], text[300];
    TermelaLoadString(9012, caption, sizeof caption);
    TermelaLoadString(message, operation, sizeof operation);
    // Error 0, or a number without a text of its own, shows string 9013 instead.
    if (error == 0 || TermelaLoadString(error, errorText, sizeof errorText) == 0)
        TermelaLoadString(9013, errorText, sizeof errorText);
    TermelaLoadString(9011, errnoText, sizeof errnoText);
    snprintf(text, sizeof text, "%s%s%s%d", operation, errorText, errnoText, error);
    return EngineSystem().messageBox(nullptr, text, caption, kErrorBoxType);
}
}  // namespace

void ErrorBox(TnWindow /*window*/, int id) {
    if (id == 0)
        return;
    char caption[129], text[181];
    TermelaLoadString(300, caption, sizeof caption);
    TermelaLoadString(id, text, sizeof text);
    size_t n = strlen(caption);
    if (n >= 3) {
        // The number replaces the last three characters of the caption: id 302 gives "002". The
        // remainder keeps it to three digits, so id 1305 gives "005".
        int number = id > 300 ? (id - 300) % 1000 : 0;
        char digits[8];
        snprintf(digits, sizeof digits, "%03d", number);
        memcpy(caption + n - 3, digits, 3);
    }
    EngineSystem().messageBox(nullptr, text, caption, kErrorBoxType);
}

int SessionErrorBox(TnWindow window, int id, int session) {
    LiveSessions[session].ErrorShowing = 1;
    ErrorBox(window, id);
    LiveSessions[session].ErrorShowing = 0;
    return RepostWaitingSocket(window, session);
}

int SessionErrorBoxText(TnWindow window, const char* text, const char* caption, int session) {
    LiveSessions[session].ErrorShowing = 1;
    EngineSystem().messageBox(nullptr, text, caption, kErrorBoxType);
    LiveSessions[session].ErrorShowing = 0;
    return RepostWaitingSocket(window, session);
}

int SocketErrorBox(TnWindow /*owner*/, int message) {
    // The error is fetched before any string is loaded or box shown, since later system calls
    // could change it.
    return WinsockBox(message, EngineSockets().lastError());
}

int StartupErrorBox(TnWindow /*window*/, int code) {
    return WinsockBox(9000, code);
}
