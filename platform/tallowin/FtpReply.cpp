// Reading FTP control replies and the 227 reply's port.
#include "FtpReply.h"

#include <cctype>

namespace {
bool code_at_start(const std::string& s) {
    return s.size() >= 3 && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1])) && std::isdigit(static_cast<unsigned char>(s[2]));
}

// Six numbers from text[at]; false at the first thing that does not fit.
bool six_numbers(const std::string& text, size_t at, int* n) {
    for (int i = 0; i < 6; ++i) {
        while (i > 0 && at < text.size() && text[at] == ' ') ++at;
        if (i > 0) {
            if (at >= text.size() || text[at] != ',') return false;
            ++at;
            while (at < text.size() && text[at] == ' ') ++at;
        }
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
        long v = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            v = v * 10 + (text[at] - '0');
            if (v > 255) return false;
            ++at;
        }
        n[i] = static_cast<int>(v);
    }
    return true;
}
}  // namespace

void FtpReplyReader::feed(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char c = data[i];
        if (c == '\n') {
            end_line();
            continue;
        }
        if (line_.size() < kLineLimit + 1)
            line_ += c;  // one more than the limit, so that a cut CR is still seen as data
        else
            cut_ = true;
    }
}

void FtpReplyReader::end_line() {
    if (!cut_ && !line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > kLineLimit) line_.resize(kLineLimit);
    std::string line;
    line.swap(line_);
    cut_ = false;
    if (!continued_) {
        current_.code = code_at_start(line) ? std::stoi(line.substr(0, 3)) : 0;
        current_.text = line;
        if (current_.code && line.size() > 3 && line[3] == '-') {
            continued_ = true;
            return;
        }
        replies_.push_back(current_);
        return;
    }
    // The last line of a reply of several lines repeats the code, then a blank (or nothing).
    if (code_at_start(line) && std::stoi(line.substr(0, 3)) == current_.code && (line.size() == 3 || line[3] == ' ')) {
        continued_ = false;
        replies_.push_back(current_);
    }
}

FtpReply FtpReplyReader::take() {
    FtpReply r = replies_.front();
    replies_.pop_front();
    return r;
}

bool parse_pasv_reply(const std::string& text, uint16_t* port) {
    size_t from = code_at_start(text) ? 3 : 0;
    for (size_t at = from; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) continue;
        if (at > from && std::isdigit(static_cast<unsigned char>(text[at - 1]))) continue;
        int n[6];
        if (!six_numbers(text, at, n)) continue;
        int p = n[4] * 256 + n[5];
        if (p == 0) return false;
        *port = static_cast<uint16_t>(p);
        return true;
    }
    return false;
}
