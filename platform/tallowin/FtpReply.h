// The transfer library's reading of an FTP server (RFC 959): control replies assembled
// from the bytes of the control connection, and the port of a 227 reply. Platform-neutral,
// so both are tested natively as well.
#ifndef FTP_REPLY_H
#define FTP_REPLY_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

struct FtpReply {
    int code;          // 0 when the reply does not start with three digits
    std::string text;  // the first line, cut at FtpReplyReader::kLineLimit characters
};

// A line ends at LF, with one CR before it dropped; a reply of several lines ends at the
// line that starts with its code and a blank. Lines longer than the limit are cut, so a
// server cannot make the reader hold more than one line of that size.
class FtpReplyReader {
public:
    static const size_t kLineLimit = 512;
    void feed(const char* data, size_t n);
    bool ready() const { return !replies_.empty(); }
    FtpReply take();  // the oldest whole reply; call only when ready()

private:
    void end_line();
    std::string line_;
    bool cut_ = false;
    bool continued_ = false;  // inside a reply of several lines
    FtpReply current_ = {0, ""};
    std::deque<FtpReply> replies_;
};

// The port of "227 ... (h1,h2,h3,h4,p1,p2)": six numbers of 0-255, blanks allowed around
// the commas, parentheses not needed; false when there are none, or the port is 0.
bool parse_pasv_reply(const std::string& text, uint16_t* port);

#endif
