// The buffered reader of a connection or file: bytes, lines, the HTTP status line and
// the binary test, over one read function for sockets and files.
#include "HTInputSocket.h"

#include <string.h>

#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "HTAlloc.h"
#include "HTOutOfMemory.h"
#include "HTProgress.h"
#include "WSApi.h"

namespace {

// HTInput_read fetches raw bytes from a socket or a file, and an HTInputSocket keeps one buffer of
// them with two pointers, read and end. The character, line and status line readers consume from
// read and refill when the two meet, so they can be mixed on one reader without losing bytes. The
// status line has to be asked for first, while the start of the reply is still unread. Texts
// handed out are new and belong to the caller.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTFORMAT";

// The WinSock binding's recv: its stub fails every read while nothing is bound.
int bound_socket(int socket, char* buffer, int length, int flags) { return WS_recv(socket, buffer, length, flags); }

// Never none: HTInput_setSocketReader puts bound_socket in place of a null, and HTInput_read calls
// it untested.
HTSocketReader gSocketReader = bound_socket;

char* new_text(const std::string& text) {
    char* copy = static_cast<char*>(HT_Malloc(text.size() + 1));
    if (!copy) {
        ERR_OutOfMemory(kSource, "HTInputSocket_getLine");
        return nullptr;
    }
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// What "%20s%d" finds in the head of a reply: a word, then a number.
bool word_and_number(const char* head) {
    // "HTTP/1.0 200 OK" passes: the word ends at the blank and a digit follows. "HTTP/ok then"
    // fails, as its second word starts with a letter.
    const char* p = head;
    while (*p && is_blank(*p)) ++p;
    if (!*p) return false;
    while (*p && !is_blank(*p)) ++p;
    while (*p && is_blank(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    return *p >= '0' && *p <= '9';
}

}  // namespace

HTSocketReader HTInput_setSocketReader(HTSocketReader reader) {
    HTSocketReader previous = gSocketReader;
    gSocketReader = reader ? reader : bound_socket;
    return previous;
}

int HTInput_read(int handle, char* buffer, int length) {
    if (handle < 0 || !buffer || length <= 0) return -1;
    if (handle >= INPUT_SOCKET_OFFSET) return gSocketReader(handle - INPUT_SOCKET_OFFSET, buffer, length, 0);
#ifdef _WIN32
    return _read(handle, buffer, static_cast<unsigned>(length));
#else
    return static_cast<int>(::read(handle, buffer, static_cast<size_t>(length)));
#endif
}

HTInputSocket* HTInputSocket_new(int handle) {
    HTInputSocket* reader = static_cast<HTInputSocket*>(HT_Malloc(sizeof(HTInputSocket)));
    if (!reader) {
        ERR_OutOfMemory(kSource, "HTInputSocket_new");
        return nullptr;
    }
    // Equal pointers mean an empty buffer, so the first reader call fills it.
    reader->read = reader->end = reader->buffer;
    reader->handle = handle;
    reader->lastRead = 0;
    return reader;
}

void HTInputSocket_free(HTInputSocket* reader) { HT_Free(reader); }

// The read overwrites the buffer from its start, so unread bytes would be lost; callers come here
// only when read has reached end. After an end of data or an error the buffer counts as empty.
int HTInputSocket_fill(HTInputSocket* reader) {
    if (!reader) return -1;
    int got = HTInput_read(reader->handle, reader->buffer, INPUT_BUFFER_SIZE);
    reader->lastRead = got;
    reader->read = reader->buffer;
    reader->end = reader->buffer + (got > 0 ? got : 0);
    return got;
}

int HTInputSocket_getChar(HTInputSocket* reader) {
    if (!reader) return -1;
    for (;;) {
        if (reader->read >= reader->end && HTInputSocket_fill(reader) < 1) return -1;
        // The unsigned cast keeps byte 255 from being returned as -1, which means the end of data.
        unsigned char c = static_cast<unsigned char>(*reader->read++);
        if (c != '\r') return c;
    }
}

// The line is gathered piece by piece and may be longer than the buffer. Within each piece, start
// marks the first byte not yet copied.
char* HTInputSocket_getLine(HTInputSocket* reader, int unfold) {
    if (!reader) return nullptr;
    std::string line;
    bool cr = false;
    for (;;) {
        if (reader->read >= reader->end && HTInputSocket_fill(reader) < 1) {
            // Data that ends without a line feed still yields its last piece as a line.
            return line.empty() ? nullptr : new_text(line);
        }
        const char* start = reader->read;
        while (reader->read < reader->end) {
            char c = *reader->read;
            if (c == '\0') {
                // The NUL is consumed and the text gathered so far is dropped, so the next call
                // goes on behind it.
                ++reader->read;
                return nullptr;
            }
            if (c != '\n') {
                cr = c == '\r';
                ++reader->read;
                continue;
            }
            line.append(start, static_cast<size_t>(reader->read - start));
            // The CR may have come with the previous read.
            if (cr && !line.empty() && line.back() == '\r') line.pop_back();
            cr = false;
            ++reader->read;
            // An empty line ends a header block. It is returned without a look at the next byte,
            // which may belong to the body and start with a blank.
            if (!unfold || line.empty()) return new_text(line);
            // Only the following byte tells whether the line goes on, so unfolding may have to
            // wait for another read.
            if (reader->read >= reader->end && HTInputSocket_fill(reader) < 1) return new_text(line);
            if (*reader->read != ' ' && *reader->read != '\t') return new_text(line);
            // The continuation keeps its leading blank: "a: 1" followed by " 2" gives "a: 1 2".
            start = reader->read;
        }
        // The rest of the buffer must be saved here, before the refill at the top of the loop
        // overwrites it.
        line.append(start, static_cast<size_t>(reader->read - start));
    }
}

char* HTInputSocket_readHeader(HTInputSocket* reader) { return HTInputSocket_getLine(reader, 1); }

char* HTInputSocket_statusLine(HTInputSocket* reader) {
    if (!reader) return nullptr;
    if (reader->read >= reader->end && HTInputSocket_fill(reader) < 1) {
        gInterrupted = 1;
        return nullptr;
    }
    // A status line cut by the network is read on until 20 bytes or its LF are here,
    // so that the test below sees the same bytes however the reply arrived.
    while (reader->end - reader->read < 20 &&
           !memchr(reader->read, '\n', static_cast<size_t>(reader->end - reader->read))) {
        size_t have = static_cast<size_t>(reader->end - reader->read);
        // The next read appends behind the unread bytes, so these move to the front first. There
        // are at most 19 of them, which leaves room for at least 4077 more.
        if (reader->read > reader->buffer) {
            memmove(reader->buffer, reader->read, have);
            reader->read = reader->buffer;
            reader->end = reader->buffer + have;
        }
        int got = HTInput_read(reader->handle, reader->end, INPUT_BUFFER_SIZE - static_cast<int>(have));
        reader->lastRead = got;
        // An end or an error is no failure yet; the test below runs on what has arrived.
        if (got <= 0) break;
        reader->end += got;
    }
    char head[21];
    size_t n = static_cast<size_t>(reader->end - reader->read);
    if (n > 20) n = 20;
    memcpy(head, reader->read, n);
    head[n] = '\0';
    if (strncmp(head, "HTTP/", 5) != 0 || !word_and_number(head)) return nullptr;
    return HTInputSocket_getLine(reader, 0);
}

int HTInputSocket_looksBinary(HTInputSocket* reader) {
    if (!reader) return 0;
    if (reader->read >= reader->end && HTInputSocket_fill(reader) < 1) return 0;
    for (const char* p = reader->buffer; p < reader->end && p < reader->buffer + 20; ++p) {
        if (static_cast<unsigned char>(*p) & 0x80) return 1;
    }
    return 0;
}

// The joined text is built before the old one is freed, so the range may lie inside *text, and
// *text stays intact when memory runs out. An empty range turns none into an empty text.
void HTStrAppendRange(char** text, const char* from, const char* to) {
    if (!text) return;
    size_t add = from && to > from ? static_cast<size_t>(to - from) : 0;
    if (*text && add == 0) return;
    size_t have = *text ? strlen(*text) : 0;
    char* joined = static_cast<char*>(HT_Malloc(have + add + 1));
    if (!joined) {
        ERR_OutOfMemory(kSource, "HTStrAppendRange");
        return;
    }
    if (have) memcpy(joined, *text, have);
    if (add) memcpy(joined + have, from, add);
    joined[have + add] = '\0';
    HT_Free(*text);
    *text = joined;
}
