// One transfer of the FTP transfer library: the FTP dialogue of a get over the WinSock 1.1
// blocking layer, where every wait lets window messages through and an abort cancels it.
#ifndef TALLOWIN_SESSION_H
#define TALLOWIN_SESSION_H

#include <winsock11.h>

#include <string>

#include "FtpReply.h"

class TallowinSession {
public:
    // 0, or the code of the failure (Tallowin.h); any file made is gone again on failure.
    int get(const char* host, const char* user, const char* password, const char* local_path,
            const char* remote_path, const char* mode, int type);
    void abort();    // from a message handler inside get(); nothing outside one
    void close();    // what is left open
    bool running() const { return running_; }

private:
    enum Wait { READY, TIMED_OUT, CANCELLED, FAILED };

    int dialogue(const char* host, const char* user, const char* password, const char* remote_path, int type);
    Wait wait_readable(SOCKET s);
    void pump();
    // The next reply; false, with code set, when none came (when_closed: the code for a
    // connection that ended).
    bool reply(FtpReply* r, int* code, int when_closed);
    bool command(const std::string& line, int* code, int when_failed);
    int receive_data();
    int failure(int code) const { return aborted_ ? 6 : code; }

    SOCKET control_ = INVALID_SOCKET;
    SOCKET data_ = INVALID_SOCKET;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::string local_path_;
    FtpReplyReader replies_;
    DWORD timeout_ms_ = 120000;
    DWORD last_pump_ = 0;
    bool aborted_ = false;
    bool running_ = false;
};

#endif
