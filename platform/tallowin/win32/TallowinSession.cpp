// The FTP dialogue of a get: greeting, USER and PASS, TYPE, PASV and a data connection to
// the control peer, RETR into a file made once the server accepts it, 226, QUIT. Every
// wait goes through the blocking layer, so its hook dispatches window messages; a fast
// transfer that never waits dispatches them itself.
#include "TallowinSession.h"

#include <cstdlib>
#include <cstring>

#include "Tallowin.h"

namespace {
// A get runs start to finish inside get(), which checks the arguments, resets the transfer's
// members, runs dialogue() and closes what is left open. dialogue() pairs command() with reply()
// for each step, and receive_data() moves the file's bytes; a code of 0 means success. Waiting for
// incoming data goes through wait_readable(), where window messages are dispatched, so a message
// handler can call abort() in the middle of a get. The aborted_ flag carries that request back to
// the waiting code.
const DWORD kPumpMilliseconds = 20;
const DWORD kQuitMilliseconds = 2000;  // how long an answer to QUIT may take

bool unsafe(const char* text) { return std::strchr(text, '\r') || std::strchr(text, '\n'); }

void close_socket(SOCKET* s) {
    // Resetting the handle makes a second close do nothing, which close() relies on after
    // dialogue() has already closed the data socket.
    if (*s != INVALID_SOCKET) ws11::closesocket(*s);
    *s = INVALID_SOCKET;
}

// Tests shorten the wait for a silent server.
DWORD timeout_from_environment() {
    char text[16];
    DWORD n = GetEnvironmentVariableA("TARNWELL_TALLOWIN_TIMEOUT", text, sizeof text);
    // Zero means unset or empty; a result of the buffer's size or more means the value did not fit
    // and the text cannot be used.
    if (n == 0 || n >= sizeof text) return 120000;
    long seconds = std::strtol(text, nullptr, 10);
    // "5" gives 5000 ms; text without a number, or a value outside 1 to 3600 seconds, gives the
    // default of two minutes.
    return seconds > 0 && seconds <= 3600 ? static_cast<DWORD>(seconds) * 1000 : 120000;
}
}  // namespace

int TallowinSession::get(const char* host, const char* user, const char* password, const char* local_path,
                         const char* remote_path, const char* mode, int type) {
    // The remote path comes from a server's answer: a line end in it, or in the other
    // texts, would add commands of its own.
    if (!host || !user || !password || !local_path || !remote_path || !mode) return TALLOWIN_BAD_ARGUMENT;
    // local_path is only tested for being empty, since it is never sent to the server.
    if (unsafe(host) || unsafe(user) || unsafe(password) || unsafe(remote_path) || !*remote_path || !*local_path)
        return TALLOWIN_BAD_ARGUMENT;
    if (std::strcmp(mode, "w") != 0 && std::strcmp(mode, "wb") != 0) return TALLOWIN_BAD_ARGUMENT;
    if (type != 1 && type != 3) return TALLOWIN_BAD_ARGUMENT;
    std::string name = host;
    // "host(21)" becomes "host"; without a parenthesis find() gives npos and the whole name stays.
    // "(21)" leaves nothing and is refused below.
    name = name.substr(0, name.find('('));
    if (name.empty()) return TALLOWIN_BAD_ARGUMENT;

    // Set before anything that can dispatch messages, because the exports test it to refuse a
    // nested get and to leave the sockets of a running one alone.
    running_ = true;
    aborted_ = false;
    timeout_ms_ = timeout_from_environment();
    last_pump_ = GetTickCount();
    replies_ = FtpReplyReader();
    local_path_ = local_path;
    int code = dialogue(name.c_str(), user, password, remote_path, type);
    // Read before close() resets the handle. The file must then be closed before it is deleted, as
    // it was opened without sharing.
    bool made = file_ != INVALID_HANDLE_VALUE;
    close();
    // A file that did not arrive whole is not left behind.
    if (code && made) DeleteFileA(local_path_.c_str());
    running_ = false;
    return code;
}

void TallowinSession::abort() {
    if (!running_) return;
    aborted_ = true;
    // Cancelling makes the blocking call under way fail with WSAEINTR. When none is under way, the
    // flag alone stops the get at its next check.
    if (ws11::WSAIsBlocking()) ws11::WSACancelBlockingCall();
}

void TallowinSession::close() {
    close_socket(&data_);
    close_socket(&control_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

void TallowinSession::pump() {
    DWORD now = GetTickCount();
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF8 to 0x0000000C is
    // 20, which is enough to pump.
    if (now - last_pump_ < kPumpMilliseconds) return;
    last_pump_ = now;
    // The hook returns nonzero after handling a message, so this drains the queue, stopping early
    // if one of the handlers aborts.
    while (!aborted_ && ws11::DefaultBlockingHook()) {
    }
}

TallowinSession::Wait TallowinSession::wait_readable(SOCKET s) {
    pump();
    if (aborted_) return CANCELLED;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // 2500 ms becomes 2 seconds and 500000 microseconds. Each wait gets the full timeout, so it
    // limits the server's silence and not the whole transfer.
    timeval tv = {static_cast<long>(timeout_ms_ / 1000), static_cast<long>(timeout_ms_ % 1000) * 1000};
    int r = ws11::select(0, &set, nullptr, nullptr, &tv);
    // Tested again because a handler run during select may have called abort(), whatever select
    // returned.
    if (aborted_) return CANCELLED;
    if (r == SOCKET_ERROR) return ws11::WSAGetLastError() == WSAEINTR ? CANCELLED : FAILED;
    return r == 0 ? TIMED_OUT : READY;
}

bool TallowinSession::reply(FtpReply* r, int* code, int when_closed) {
    // One recv may bring part of a reply or several at once. Replies already queued are taken
    // first, without waiting on the socket.
    while (!replies_.ready()) {
        switch (wait_readable(control_)) {
        case READY: break;
        case TIMED_OUT: *code = TALLOWIN_TIMED_OUT; return false;
        case CANCELLED: *code = TALLOWIN_CANCELLED; return false;
        case FAILED: *code = failure(when_closed); return false;
        }
        char buf[4096];
        int n = ws11::recv(control_, buf, sizeof buf, 0);
        if (n <= 0) {
            *code = failure(when_closed);
            return false;
        }
        replies_.feed(buf, static_cast<size_t>(n));
    }
    *r = replies_.take();
    return true;
}

bool TallowinSession::command(const std::string& line, int* code, int when_failed) {
    std::string text = line + "\r\n";
    // A partial send counts as a failure, since the server would have only a piece of the command.
    if (ws11::send(control_, text.data(), static_cast<int>(text.size()), 0) != static_cast<int>(text.size())) {
        *code = failure(when_failed);
        return false;
    }
    return true;
}

int TallowinSession::dialogue(const char* host, const char* user, const char* password, const char* remote_path,
                              int type) {
    // A dotted address is used as it stands; only other names go to the resolver.
    unsigned long address = ws11::inet_addr(host);
    if (address == INADDR_NONE) {
        hostent* h = ws11::gethostbyname(host);
        if (!h || !h->h_addr_list[0])
            return failure(ws11::WSAGetLastError() == WSAEINTR ? TALLOWIN_CANCELLED : TALLOWIN_HOST_NOT_RESOLVED);
        std::memcpy(&address, h->h_addr_list[0], 4);
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = ws11::htons(static_cast<u_short>(ws11::ServicePort("ftp", "tcp", 21)));
    if (aborted_) return TALLOWIN_CANCELLED;
    control_ = ws11::socket(AF_INET, SOCK_STREAM, 0);
    if (control_ == INVALID_SOCKET) return TALLOWIN_CANNOT_CONNECT;
    if (ws11::connect(control_, reinterpret_cast<sockaddr*>(&to), sizeof to) == SOCKET_ERROR)
        return failure(ws11::WSAGetLastError() == WSAEINTR ? TALLOWIN_CANCELLED : TALLOWIN_CANNOT_CONNECT);

    int code = 0;
    FtpReply r;
    // A 1xx greeting such as 120 announces a delay, so the loop waits for the reply that follows
    // it.
    do {
        if (!reply(&r, &code, TALLOWIN_GREETING_REFUSED)) return code;
    } while (r.code >= 100 && r.code < 200);
    if (r.code < 200 || r.code >= 300) return TALLOWIN_GREETING_REFUSED;

    if (!command(std::string("USER ") + user, &code, TALLOWIN_LOGIN_REFUSED)) return code;
    if (!reply(&r, &code, TALLOWIN_LOGIN_REFUSED)) return code;
    // 331 asks for the password; a server that answers USER with 230 has already logged in and
    // gets no PASS.
    if (r.code == 331) {
        if (!command(std::string("PASS ") + password, &code, TALLOWIN_LOGIN_REFUSED)) return code;
        if (!reply(&r, &code, TALLOWIN_LOGIN_REFUSED)) return code;
        if (r.code != 230 && r.code != 202) return TALLOWIN_LOGIN_REFUSED;
    } else if (r.code != 230) {
        return TALLOWIN_LOGIN_REFUSED;
    }

    if (!command(type == 1 ? "TYPE A" : "TYPE I", &code, TALLOWIN_TYPE_REFUSED)) return code;
    if (!reply(&r, &code, TALLOWIN_TYPE_REFUSED)) return code;
    if (r.code < 200 || r.code >= 300) return TALLOWIN_TYPE_REFUSED;

    // Passive only; the data goes to the control peer, whatever address the 227 names.
    if (!command("PASV", &code, TALLOWIN_DATA_CONNECTION)) return code;
    if (!reply(&r, &code, TALLOWIN_DATA_CONNECTION)) return code;
    uint16_t port = 0;
    if (r.code != 227 || !parse_pasv_reply(r.text, &port)) return TALLOWIN_DATA_CONNECTION;
    sockaddr_in peer = {};
    int len = sizeof peer;
    if (ws11::getpeername(control_, reinterpret_cast<sockaddr*>(&peer), &len) == SOCKET_ERROR)
        return TALLOWIN_DATA_CONNECTION;
    // Only the port is replaced in the peer's address: a 227 ending in 4,1 gives 4 * 256 + 1 =
    // 1025.
    peer.sin_port = ws11::htons(port);
    data_ = ws11::socket(AF_INET, SOCK_STREAM, 0);
    if (data_ == INVALID_SOCKET) return TALLOWIN_DATA_CONNECTION;
    if (ws11::connect(data_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR)
        return failure(ws11::WSAGetLastError() == WSAEINTR ? TALLOWIN_CANCELLED : TALLOWIN_DATA_CONNECTION);

    if (!command(std::string("RETR ") + remote_path, &code, TALLOWIN_RETR_REFUSED)) return code;
    if (!reply(&r, &code, TALLOWIN_RETR_REFUSED)) return code;
    if (r.code != 150 && r.code != 125) return TALLOWIN_RETR_REFUSED;
    // CREATE_ALWAYS empties an existing file, so it waits for 150 or 125; a refused RETR leaves
    // the old file untouched.
    file_ = CreateFileA(local_path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return TALLOWIN_LOCAL_FILE;
    if (int failed = receive_data()) return failed;
    close_socket(&data_);
    // The end of the data connection does not prove that the file is whole; the server's 226 or
    // 250 does.
    if (!reply(&r, &code, TALLOWIN_INCOMPLETE)) return code;
    if (r.code != 226 && r.code != 250) return TALLOWIN_INCOMPLETE;
    CloseHandle(file_);
    // With the handle cleared, get() no longer sees a file to delete.
    file_ = INVALID_HANDLE_VALUE;

    // The file is here; a server slow to say goodbye does not hold the program.
    if (command("QUIT", &code, 0)) {
        DWORD full = timeout_ms_;
        timeout_ms_ = kQuitMilliseconds < full ? kQuitMilliseconds : full;
        // The result is ignored: the transfer has already succeeded, so a lost or late goodbye
        // still ends in 0.
        reply(&r, &code, 0);
        timeout_ms_ = full;
    }
    return 0;
}

int TallowinSession::receive_data() {
    // Static to keep 32 KB off the caller's stack; this relies on one get running at a time.
    static char buf[32768];
    for (;;) {
        switch (wait_readable(data_)) {
        case READY: break;
        case TIMED_OUT: return TALLOWIN_TIMED_OUT;
        case CANCELLED: return TALLOWIN_CANCELLED;
        case FAILED: return failure(TALLOWIN_INCOMPLETE);
        }
        int n = ws11::recv(data_, buf, sizeof buf, 0);
        // The server marks the end of the file by closing the data connection.
        if (n == 0) return 0;
        if (n < 0) return failure(ws11::WSAGetLastError() == WSAEINTR ? TALLOWIN_CANCELLED : TALLOWIN_INCOMPLETE);
        DWORD written = 0;
        // A short write, as on a full disk, fails the get like a write error.
        if (!WriteFile(file_, buf, static_cast<DWORD>(n), &written, nullptr) || written != static_cast<DWORD>(n))
            return TALLOWIN_LOCAL_FILE;
    }
}
