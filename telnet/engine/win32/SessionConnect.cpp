// The connect step. One connect runs at a time: the dialogs' modal loops let other
// windows run, so a second connect meanwhile is refused, as is one while a cancelled
// lookup is still being cleaned up.
#include "SessionConnect.h"

#include <ctype.h>
#include <string.h>

#include "EmulatorTable.h"
#include "ErrorBoxes.h"
#include "Hourglass.h"
#include "platform/win32/Presenter.h"
#include "SessionConnection.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Win32Seams.h"

namespace {
// Turns a session's host name and port into a connected, non-blocking socket, or closes the
// session's window when that fails. SessionConnect guards the entry and calls ConnectOnce, which
// resolves the name, creates the socket and runs the connect dialog. The two dialog procedures
// hand their outcome back through the variables below, and ConnectOnce reads these once each modal
// box has closed.
ConnectCalls realCalls;
ConnectCalls* calls = &realCalls;

// The shared variables of the connect that runs.
sockaddr_in address;
char hostText[80];
// WinSock fills this with the hostent and the data it points to after the lookup call has
// returned, so it must outlive the dialog procedure's call.
char hostEntry[MAXGETHOSTSTRUCT];
HANDLE lookupTask;
int connectError;     // 0 none, 1 lookup cancelled, else the string of the failed call
int socketError;      // the WinSock error that goes with it
bool hostFound, connected;
HWND connecting;
bool HostLookupCancelled = false;
bool connectRunning = false;

// Just records the failure, and a later call overwrites an earlier one. A dialog procedure still
// has to end its own box.
void Fail(int message, int error) {
    connectError = message;
    socketError = error;
}

HWND MainWindow() { return ToHwnd(EngineShell().mainWindow()); }

SessionRecord& RecordOf(HWND window) { return LiveSessions[EngineShell().windowSession(ToTnWindow(window))]; }

// A failed connect gives the session's name back, unless a definition still holds it.
void ForgetName(SessionRecord& record) {
    if (record.OpenedByDde)
        record.DdeTitle[0] = '\0';
    else if (!record.Defined)
        EngineShell().removeNickname(record.Nickname);
}

// After the lookup, each stage runs only while connectError is 0, so a failure falls through to
// the shared cleanup at the end. A failed lookup leaves earlier, as no socket exists yet.
int ConnectOnce(HWND window) {
    int session = EngineShell().windowSession(ToTnWindow(window));
    SessionRecord& record = LiveSessions[session];
    HWND main = MainWindow();
    connectError = 0;
    socketError = 0;
    hostFound = connected = false;
    connecting = window;
    HCURSOR cursor = HourglassOn(main);
    record.ErrorShowing = 0;
    int port = record.PortValue;

    // The name ends at the first white space, at a zero or after 79 characters, which leaves room
    // for the terminator: "myhost extra" gives "myhost". The cast keeps characters above 127 from
    // reaching isspace as negative values.
    size_t n = 0;
    while (n < sizeof record.Hostname && record.Hostname[n] != '\0' && !isspace(static_cast<unsigned char>(record.Hostname[n])) &&
           n + 1 < sizeof hostText)
        ++n;
    memcpy(hostText, record.Hostname, n);
    hostText[n] = '\0';
    record.TermTypeCycle = 0;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    // A dotted numeric address parses here and skips the lookup dialog; a host name gives
    // INADDR_NONE.
    address.sin_addr.s_addr = inet_addr(hostText);

    if (address.sin_addr.s_addr == INADDR_NONE || hostText[0] == '\0') {
        HourglassOff(main, cursor);
        if (hostText[0] == '\0') {
            // Nothing to look up: an empty name would find this machine.
            Fail(9001, WSAHOST_NOT_FOUND);
        } else {
            Present_DialogBox(GetModuleHandleA(nullptr), IDD_GETHOSTBOX, main, GETHOSTBOX, 0);
        }
        // The cancel branch of GETHOSTBOX sets this. Left set, it would make SessionConnect refuse
        // later connects.
        HostLookupCancelled = false;
        if (!hostFound) {
            ForgetName(record);
            // Error 1 is the user's own cancel and gets no message box.
            if (connectError != 1) {
                WSASetLastError(socketError);
                SocketErrorBox(ToTnWindow(main), 9001);
            }
            SessionResetConnection(ToTnWindow(window));
            DestroyWindow(window);
            return -1;
        }
        cursor = HourglassOn(main);
        const hostent* entry = reinterpret_cast<const hostent*>(hostEntry);
        // Takes the first address of the list; further ones are not tried.
        memcpy(&address.sin_addr, entry->h_addr_list[0], sizeof address.sin_addr);
    }

    if (connectError == 0) {
        // Protocol 6 is TCP. A record's Socket of -1 means there is none, which the cleanup below
        // tests.
        SOCKET s = socket(AF_INET, SOCK_STREAM, 6);
        record.Socket = s == INVALID_SOCKET ? -1 : static_cast<TnSocket>(s);
        if (s == INVALID_SOCKET)
            Fail(9010, WSAGetLastError());
    }
    if (connectError == 0) {
        u_long on = 1;
        // Set before the connect, so that connect returns at once and the dialog stays responsive.
        if (ioctlsocket(static_cast<SOCKET>(record.Socket), FIONBIO, &on) != 0)
            Fail(9004, WSAGetLastError());
    }
    if (connectError == 0) {
        HourglassOff(main, cursor);
        Present_DialogBox(GetModuleHandleA(nullptr), IDD_CONNECTBOX, main, CONNECTBOX, 0);
        cursor = HourglassOn(main);
        // A socket has one event selection at a time: this moves it from the closed dialog to the
        // session window, now for incoming data and closing.
        if (connected && WSAAsyncSelect(static_cast<SOCKET>(record.Socket), window, TNM_SOCKET, FD_READ | FD_CLOSE) != 0)
            Fail(9006, WSAGetLastError());
    }
    if (connectError == 0 && connected) {
        SessionStateFlags(session, STATE_SET, STATE_CONNECTED);
        // What the host sent while the connect dialog held the socket's events was told
        // of to that dialog's selection, and may not be told again until we read.
        SessionAskForWaitingData(ToTnWindow(window), session);
        HourglassOff(main, cursor);
        ShowWindow(window, SW_SHOW);
        return 0;
    }

    // A cancelled connect also arrives here, with connectError still 0 but connected false.
    if (record.Socket != -1) {
        closesocket(static_cast<SOCKET>(record.Socket));
        record.Socket = -1;
    }
    if (record.Emulator != nullptr && record.Emulator->Close != nullptr)
        record.Emulator->Close(ToTnWindow(window), session);
    HourglassOff(main, cursor);
    // Restored after closesocket and the emulator's Close, since either may have changed the last
    // error. A socketError of 0, as after a cancel, shows no box.
    WSASetLastError(socketError);
    if (socketError != 0)
        SocketErrorBox(ToTnWindow(main), connectError);
    ForgetName(record);
    DestroyWindow(window);
    return -1;
}

// Zero for message and events ends the notifications to the dialog. Call it after setting
// connected to true, because a failure here clears that flag and turns a made connection into a
// failed one.
void StopConnectEvents(HWND dialog) {
    if (WSAAsyncSelect(static_cast<SOCKET>(RecordOf(connecting).Socket), dialog, 0, 0) != 0) {
        Fail(9006, WSAGetLastError());
        connected = false;
    }
}
}  // namespace

// Returns null when the real calls were in use, so passing the result back later restores the
// earlier state. The replacement stays the caller's and must live while installed.
ConnectCalls* SessionConnect_SetCalls(ConnectCalls* replacement) {
    ConnectCalls* previous = calls == &realCalls ? nullptr : calls;
    calls = replacement ? replacement : &realCalls;
    return previous;
}

// A refused call destroys its window just as a failed connect does, so a caller must not use the
// window after -1.
int SessionConnect(HWND window) {
    if (HostLookupCancelled || connectRunning) {
        ErrorBox(ToTnWindow(MainWindow()), 321);
        SessionResetConnection(ToTnWindow(window));
        DestroyWindow(window);
        return -1;
    }
    connectRunning = true;
    int result = ConnectOnce(window);
    connectRunning = false;
    return result;
}

INT_PTR CALLBACK GETHOSTBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Returns a task handle at once; the answer arrives later as TNM_HOSTFOUND with that
        // handle in wParam.
        lookupTask = calls->asyncGetHostByName(dialog, TNM_HOSTFOUND, hostText, hostEntry, sizeof hostEntry);
        if (lookupTask == nullptr) {
            Fail(9001, WSAGetLastError());
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EngineShell().setStatusText("Cancelled locate host, cleaning up      ");
            // A successful cancel is recorded as error 1 and stays silent, while a failed one is
            // reported like a lookup failure. The box closes either way.
            int failed = calls->cancelAsyncRequest(lookupTask);
            HostLookupCancelled = true;
            if (failed != 0)
                Fail(9001, WSAGetLastError());
            else
                Fail(1, 0);
            EndDialog(dialog, 0);
        }
        return TRUE;
    case TNM_HOSTFOUND:
        if (reinterpret_cast<HANDLE>(wParam) != lookupTask)
            return TRUE;   // a lookup of an earlier dialog
        if (WSAGETASYNCERROR(lParam) == 0)
            hostFound = true;
        else
            Fail(9001, WSAGETASYNCERROR(lParam));
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CONNECTBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read for each message, so connecting and the record's Socket must be set before the box
    // opens.
    SOCKET s = static_cast<SOCKET>(RecordOf(connecting).Socket);
    switch (message) {
    case WM_INITDIALOG: {
        // Selected before connect is called, so that the outcome of a pending connect is posted to
        // this dialog.
        if (WSAAsyncSelect(s, dialog, TNM_CONNECTED, FD_CONNECT) != 0) {
            Fail(9006, WSAGetLastError());
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (calls->connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            connected = true;
            StopConnectEvents(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        }
        int error = WSAGetLastError();
        // On a non-blocking socket these two codes mean the connect is under way; the box then
        // stays open until TNM_CONNECTED.
        if (error != WSAEINPROGRESS && error != WSAEWOULDBLOCK) {
            Fail(9003, error);
            StopConnectEvents(dialog);
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // Cleared before StopConnectEvents, so the cancel is silent unless that call itself
            // fails and records an error.
            socketError = 0;
            WSASetLastError(0);
            StopConnectEvents(dialog);
            connected = false;
            EndDialog(dialog, 0);
        }
        return TRUE;
    case TNM_CONNECTED: {
        int error = WSAGETSELECTERROR(lParam);
        if (error != 0)
            Fail(9003, error);
        if (WSAGETSELECTEVENT(lParam) != FD_CONNECT) {
            if (connectError == 0)
                Fail(9003, error);
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (error == 0) {
            connectError = 0;
            connected = true;
        }
        StopConnectEvents(dialog);
        EndDialog(dialog, 0);
        return TRUE;
    }
    }
    return FALSE;
}
