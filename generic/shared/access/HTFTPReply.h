// The pure parts of the FTP client: the reply assembler, the PASV reply reader and
// the login as a table of steps, each tested without a server.
#ifndef HTFTPREPLY_H
#define HTFTPREPLY_H

#include <stdint.h>

#include <string>

enum {
    FTP_REPLY_LINE_SIZE = 256,     // 255 characters and a NUL
    FTP_PASV_BAD = -99
};

// Assembles one reply, single or multi-line, from the control connection's bytes.
class ReplyAssembler {
public:
    // One byte (0-255; CRs are skipped) or -1 for the end of data. Answers 0 while the
    // reply goes on, 1 when it is complete, -1 when the data ended inside it (the line
    // then holds "000 *** TCP read error on response\n").
    int put(int byte);
    // Starts the next reply (put does it after a complete one).
    void reset();
    // The last line read, with its LF when it had one.
    const char* line() const { return line_; }
    int code() const { return code_; }

private:
    char line_[FTP_REPLY_LINE_SIZE] = "";
    int length_ = 0;
    int code_ = 0;
    int open_ = 0;        // the code of an open multi-line reply, 0 for none
    bool done_ = false;
    int line_end();
};

// The leading decimal number of a line (0 when it has none), saturated.
int ftp_reply_code(const char* line);

// A "227" reply's data port: every non-digit is a blank and the first seven numbers are
// the code, four address bytes and the port's two bytes. 0 with the port, or
// FTP_PASV_BAD unless all seven are there, the bytes in 0-255 and the port not 0.
int parse_pasv_reply(const char* line, uint16_t* port);

// The login: called first with the greeting's class, then with the class of each reply
// to the command it gave. Answers 0 with the next command in `command`, 1 when logged
// in, -1 when refused. `step` starts at 0. Without a password the built-in one is
// "KXTpond@" and the local name, when that name has a dot.
int ftp_login_step(int* step, int replyClass, const char* user, const char* password, const char* localHost,
                   std::string* command);

#endif
