// Reply assembly, the PASV reply and the login steps of the FTP client.
#include "HTFTPReply.h"

#include <string.h>

namespace {

// Turns control connection bytes into replies and picks the next login command, using no socket
// itself. HTFTP_command feeds ReplyAssembler::put until it answers nonzero; put gathers a line and
// line_end judges whether it finishes the reply. The reply's class then drives ftp_login_step, and
// the line answering PASV goes to parse_pasv_reply.
const char kReadError[] = "000 *** TCP read error on response\n";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int ftp_reply_code(const char* line) {
    long code = 0;
    for (const char* p = line; p && is_digit(*p); ++p) {
        code = code * 10 + (*p - '0');
        if (code > 99999) code = 99999;
    }
    return static_cast<int>(code);
}

void ReplyAssembler::reset() {
    open_ = 0;
    code_ = 0;
    done_ = false;
}

// "230-Welcome" opens a reply with code 230, and only a line starting "230 " closes it; "230-More"
// or "226 x" in between is dropped.
int ReplyAssembler::line_end() {
    int code = ftp_reply_code(line_);
    // The length test matters because a shorter line leaves older bytes at index 3.
    bool dash = length_ > 3 && line_[3] == '-';
    bool blank = length_ > 3 && line_[3] == ' ';
    // Only the length is cleared, so line() still shows the text until the next byte arrives.
    length_ = 0;
    if (!open_) {
        code_ = code;
        if (dash) {
            open_ = code;
            return 0;
        }
        done_ = true;
        return 1;
    }
    // Lines inside a multi-line reply are read and dropped.
    if (code == open_ && blank) {
        code_ = code;
        open_ = 0;
        done_ = true;
        return 1;
    }
    return 0;
}

int ReplyAssembler::put(int byte) {
    // Resetting waits until the next byte, which leaves code() and line() readable after a
    // complete reply.
    if (done_) reset();
    if (byte < 0) {
        memcpy(line_, kReadError, sizeof kReadError);
        length_ = 0;
        code_ = 0;
        open_ = 0;
        done_ = true;
        return -1;
    }
    if (byte == '\r') return 0;
    if (length_ == 0) line_[0] = '\0';
    line_[length_++] = static_cast<char>(byte);
    line_[length_] = '\0';
    // 255 characters without a LF make a line of their own; the rest is the next line,
    // in this reply or the next.
    if (byte == '\n' || length_ == FTP_REPLY_LINE_SIZE - 1) return line_end();
    return 0;
}

int parse_pasv_reply(const char* line, uint16_t* port) {
    if (!line || !port) return FTP_PASV_BAD;
    long numbers[7];
    int count = 0;
    for (const char* p = line; *p && count < 7;) {
        if (!is_digit(*p)) {
            ++p;
            continue;
        }
        long value = 0;
        for (; is_digit(*p); ++p) {
            value = value * 10 + (*p - '0');
            if (value > 100000) value = 100000;
        }
        numbers[count++] = value;
    }
    if (count < 7) return FTP_PASV_BAD;
    for (int i = 1; i < 7; ++i)
        if (numbers[i] > 255) return FTP_PASV_BAD;
    // For "227 Ok (10,0,0,5,4,1)" the last two numbers give 4 * 256 + 1 = 1025.
    long value = numbers[5] * 256 + numbers[6];
    if (value == 0) return FTP_PASV_BAD;
    *port = static_cast<uint16_t>(value);
    return 0;
}

int ftp_login_step(int* step, int replyClass, const char* user, const char* password, const char* localHost,
                   std::string* command) {
    enum Command { USER, PASS, ACCT };
    // Each row runs only on its class; a class that fits no row goes on to the next.
    static const struct {
        int whenClass;
        Command command;
    } kSteps[] = {{2, USER}, {3, PASS}, {3, ACCT}};
    const int count = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);
    // The step moves on even when a row does not fit, so no command is given twice. If USER is
    // answered with class 2, PASS and ACCT are both passed over and the login is complete.
    while (*step >= 0 && *step < count) {
        const auto& row = kSteps[(*step)++];
        if (replyClass != row.whenClass) continue;
        switch (row.command) {
        case USER:
            *command = std::string("USER ") + (user && *user ? user : "anonymous") + "\r\n";
            break;
        case PASS:
            if (password && *password) {
                *command = std::string("PASS ") + password + "\r\n";
            } else {
                const char* host = localHost && strchr(localHost, '.') ? localHost : "";
                *command = std::string("PASS KXTpond@") + host + "\r\n";
            }
            break;
        case ACCT:
            *command = "ACCT noaccount\r\n";
            break;
        }
        return 0;
    }
    *step = count;
    return replyClass == 2 ? 1 : -1;
}
