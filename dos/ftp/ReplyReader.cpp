// The FTP reply machine and reader.
#include "ReplyReader.h"

namespace dosftp {

// Reads one server reply byte by byte. The reader takes bytes from its buffer, refilling it from
// the source when empty, and feeds each to the machine, which finds the three-digit code and the
// line that ends the reply. Bytes after that line stay buffered for the next call, so successive
// replies must be read through the same reader.
void ReplyMachine::reset()
{
    state_ = Code;
    number_ = 0;
    digits_ = 0;
    justCoded_ = false;
    multiline_ = false;
    remembered_ = 0;
    code_ = -1;
}

ReplyMachine::Step ReplyMachine::feed(unsigned char c)
{
    if (state_ == Code) {
        if (c >= '0' && c <= '9') {
            number_ = number_ * 10 + (c - '0');
            if (++digits_ == 3) {
                code_ = number_;
                state_ = Text;
                justCoded_ = true;
            }
            return More;
        }
        // Outside a multi-line reply, a line must start with three digits.
        if (!multiline_)
            return ProtocolError;
        // A continuation line without a code of its own.
        state_ = Text;
        justCoded_ = false;
    } else if (justCoded_) {
        justCoded_ = false;
        if (c == '-') {
            // Only the first line opens the reply; later "xyz-" lines are its text.
            if (!multiline_) {
                multiline_ = true;
                remembered_ = code_;
            }
        } else if (multiline_ && code_ == remembered_) {
            // In "230-Hello", "230 Ready", the first line sets remembered_ to 230; the second,
            // with the same code and no "-", ends the reply at its newline.
            multiline_ = false;
        }
    }
    if (c == '\n') {
        state_ = Code;
        number_ = 0;
        digits_ = 0;
        justCoded_ = false;
        return multiline_ ? More : Done;
    }
    return More;
}

int ReplyReader::read(const Source& source, const Echo* echo, char* text, size_t size, Status* status)
{
    machine_.reset();
    size_t stored = 0;
    long bytes = 0, lines = 0;
    auto finish = [&](Status s, int code) {
        if (text && size > 0)
            text[stored] = '\0';
        if (status)
            *status = s;
        return code;
    };
    for (;;) {
        if (position_ == count_) {
            count_ = position_ = 0;
            int n = source(buffer_, (int)kBufferSize);
            if (n <= 0)
                return finish(n == 0 ? Closed : RecvFailed, -1);
            count_ = (size_t)n > kBufferSize ? kBufferSize : (size_t)n;
        }
        char c = buffer_[position_++];
        // Counted over the whole reply, stored or not, so one that never ends is given up.
        if (++bytes > kMaxBytes || (c == '\n' && ++lines > kMaxLines)) {
            clear();
            return finish(TooLong, -1);
        }
        ReplyMachine::Step step = machine_.feed((unsigned char)c);
        if (step == ReplyMachine::ProtocolError) {
            clear();
            return finish(ProtocolError, -1);
        }
        if (text) {
            // Room is kept for the closing null. Text past size is dropped, but the machine has
            // still seen it and finds the end.
            if (stored + 1 < size)
                text[stored++] = c;
        } else if (echo && *echo) {
            (*echo)(c);
        }
        if (step == ReplyMachine::Done)
            return finish(Reply, machine_.code());
    }
}

}  // namespace dosftp
