// Test stand-ins for the stream layer: a stream that records what reaches it (and
// can stop the transfer), and a socket reader that plays chosen chunks, errors and
// the end of data.
#ifndef STREAMTESTSUPPORT_H
#define STREAMTESTSUPPORT_H

#include <deque>
#include <string>
#include <vector>

#include "generic/shared/HTInputSocket.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTStream.h"

// What one recording stream saw. It outlives the stream, which frees itself.
struct StreamLog {
    std::string data;
    int chars = 0;
    int strings = 0;
    int blocks = 0;
    int calls = 0;
    bool finished = false;
    bool aborted = false;
    bool abortHadText = false;
    std::string abortText;
    int zeroFrom = -1;            // answer 0 from this put call on (0 = the first)
    int interruptAtCall = -1;     // set gInterrupted during this put call
};

class RecordingStream {
public:
    static HTDataStream* make(StreamLog* log) {
        RecordingStream* s = new RecordingStream;
        s->stream_.isa = &kClass;
        s->log_ = log;
        return &s->stream_;
    }

private:
    HTDataStream stream_;   // first, so the stream pointer is this object's
    StreamLog* log_ = nullptr;

    static RecordingStream* of(HTDataStream* s) { return reinterpret_cast<RecordingStream*>(s); }
    static int answer(HTDataStream* s) {
        StreamLog* log = of(s)->log_;
        int call = log->calls++;
        if (call == log->interruptAtCall) gInterrupted = 1;
        return log->zeroFrom >= 0 && call >= log->zeroFrom ? 0 : 1;
    }
    static void finish(HTDataStream* s) {
        of(s)->log_->finished = true;
        delete of(s);
    }
    static void abort(HTDataStream* s, const char* error) {
        StreamLog* log = of(s)->log_;
        log->aborted = true;
        log->abortHadText = error != nullptr;
        log->abortText = error ? error : "";
        delete of(s);
    }
    static int put_char(HTDataStream* s, char c) {
        of(s)->log_->data += c;
        of(s)->log_->chars++;
        return answer(s);
    }
    static int put_string(HTDataStream* s, const char* text) {
        of(s)->log_->data += text;
        of(s)->log_->strings++;
        return answer(s);
    }
    static int put_block(HTDataStream* s, const char* bytes, int32_t n) {
        of(s)->log_->data.append(bytes, static_cast<size_t>(n));
        of(s)->log_->blocks++;
        return answer(s);
    }
    static inline const HTDataStreamClass kClass = {"Recording", finish, abort, put_char, put_string, put_block};
};

// While alive, socket handles read from the script: each read takes the front chunk
// (as much as fits) or its error; an empty script is the end of data.
class SocketScript {
public:
    static constexpr int kSocket = 7;
    static constexpr int kHandle = kSocket + INPUT_SOCKET_OFFSET;

    SocketScript() {
        items_.clear();
        reads_ = 0;
        previous_ = HTInput_setSocketReader(recv);
    }
    ~SocketScript() { HTInput_setSocketReader(previous_); }
    SocketScript(const SocketScript&) = delete;
    SocketScript& operator=(const SocketScript&) = delete;

    void chunk(const std::string& bytes) { items_.push_back({bytes, 0}); }
    void error(int result) { items_.push_back({"", result}); }
    // The text cut into pieces at the given offsets.
    void pieces(const std::string& text, const std::vector<size_t>& cuts) {
        size_t from = 0;
        for (size_t cut : cuts) {
            if (cut > from && cut < text.size()) {
                chunk(text.substr(from, cut - from));
                from = cut;
            }
        }
        if (from < text.size()) chunk(text.substr(from));
    }
    static size_t left() { return items_.size(); }
    static int reads() { return reads_; }

private:
    struct Item {
        std::string bytes;
        int error;
    };
    static int recv(int socket, char* buffer, int length, int flags) {
        ++reads_;
        if (socket != kSocket || flags != 0) return -99;
        if (items_.empty()) return 0;
        Item& item = items_.front();
        if (item.error) {
            int e = item.error;
            items_.pop_front();
            return e;
        }
        size_t n = item.bytes.size() < static_cast<size_t>(length) ? item.bytes.size() : static_cast<size_t>(length);
        item.bytes.copy(buffer, n);
        item.bytes.erase(0, n);
        if (item.bytes.empty()) items_.pop_front();
        return static_cast<int>(n);
    }
    static inline std::deque<Item> items_;
    static inline int reads_ = 0;
    HTSocketReader previous_;
};

#endif
