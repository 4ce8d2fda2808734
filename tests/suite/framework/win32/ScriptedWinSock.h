// A scripted WinSock for the framework's tests: installed as the framework's call table
// for its lifetime, it records every call as a line ("recv 5 4096", "send 5 10") and
// answers each from a queue per call name; unscripted calls get plain answers (a new
// socket numbered from 5, everything sent, a read that would block, success otherwise).
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "suite/framework/win32/WinSockCalls.h"

class ScriptedWinSock {
public:
    struct Answer {
        int result;
        int error;          // set as the last error when not 0
        std::string data;   // recv: the bytes; getsockopt: unused
    };

    ScriptedWinSock();
    ~ScriptedWinSock();

    // The next call of that name ("socket", "connect", "recv", "send", "closesocket",
    // "getsockopt", "asyncSelect", "startup", ...) answers so.
    void answer(const std::string& call, int result, int error = 0, const std::string& data = "");
    // Forgets every answer not taken yet.
    void clearAnswers() { answers_.clear(); }
    // recv answers: these bytes (what does not fit waits for the next recv); an error;
    // the orderly end (0 bytes).
    void recvData(const std::string& bytes) { answer("recv", static_cast<int>(bytes.size()), 0, bytes); }
    void recvError(int error) { answer("recv", SOCKET_ERROR, error); }
    void recvEnd() { answer("recv", 0); }
    // send answers: n bytes taken; an error.
    void sendTakes(int n) { answer("send", n); }
    void sendError(int error) { answer("send", SOCKET_ERROR, error); }

    // Calls as lines; `since` gives those after a mark.
    std::vector<std::string> calls;
    size_t mark() const { return calls.size(); }
    std::vector<std::string> since(size_t mark) const;
    std::string sent;                 // every byte send took
    int lastError = 0;
    SOCKET nextSocket = 5;
    std::map<int, int> options;       // getsockopt values by option name (SO_ERROR, TCP_NODELAY...)
    BOOL blocking = FALSE;            // what WSAIsBlocking answers
    struct hostent* host = nullptr;   // what gethostbyname and gethostbyaddr give (null: not found)

private:
    WinSockCalls previous_;
    std::map<std::string, std::deque<Answer>> answers_;
    friend struct ScriptedCalls;
    bool take(const std::string& call, Answer* a);
};
