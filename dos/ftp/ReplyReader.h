// The FTP reply machine: one whole reply (a three-digit code, and a multi-line reply up
// to the line that repeats its code) read character by character from a 1024-byte
// buffer that survives from one reply to the next. Knows no sockets: bytes come from a
// source, and the reply's text goes to the caller's bounded buffer or to an echo.
#pragma once
#include <cstddef>
#include <functional>

namespace dosftp {

// One character at a time; what the machine says about it.
class ReplyMachine {
public:
    enum Step { More, Done, ProtocolError };
    void reset();
    Step feed(unsigned char c);
    int code() const { return code_; }

private:
    enum State { Code, Text };
    State state_ = Code;
    int number_ = 0;
    int digits_ = 0;
    bool justCoded_ = false;   // the character right after the three digits is next
    bool multiline_ = false;
    int remembered_ = 0;
    int code_ = -1;
};

class ReplyReader {
public:
    enum Status {
        Reply,           // a whole reply was read
        Closed,          // the source gave 0: the peer closed
        RecvFailed,      // the source failed
        ProtocolError,   // a reply began with something other than a digit
        TooLong,         // more lines or bytes than any reply has: a server to give up on
    };
    static constexpr size_t kBufferSize = 1024;
    static constexpr long kMaxLines = 10000;
    static constexpr long kMaxBytes = 1L << 20;

    // recv: up to size bytes into buffer; > 0 bytes, 0 closed, < 0 failed.
    using Source = std::function<int(char* buffer, int size)>;
    using Echo = std::function<void(char c)>;

    // Reads one reply. With text, at most size - 1 of its characters are copied there
    // (the rest is still read) and a NUL ends them; without, each goes to echo (when
    // given). The reply code, or -1; status says why. A failure empties the buffer.
    int read(const Source& source, const Echo* echo, char* text, size_t size, Status* status);

    void clear() { count_ = position_ = 0; }
    // Bytes received and not parsed yet (the start of the next reply).
    size_t pending() const { return count_ - position_; }

private:
    char buffer_[kBufferSize];
    size_t count_ = 0;
    size_t position_ = 0;
    ReplyMachine machine_;
};

}  // namespace dosftp
