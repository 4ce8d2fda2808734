// The buffered reader of one connection or open file, and the one place where the
// library reads a handle: 10 and up is a socket stored as its value plus 10, below
// 10 a file handle, a negative handle none.
#ifndef HTINPUTSOCKET_H
#define HTINPUTSOCKET_H

#include <stdint.h>

enum {
    INPUT_BUFFER_SIZE = 4096,
    INPUT_SOCKET_OFFSET = 10
};

typedef struct HTInputSocket {
    char buffer[INPUT_BUFFER_SIZE];
    char* read;       // next unread byte
    char* end;        // one past the last valid byte
    int handle;       // never closed here
    int lastRead;     // what the last read gave: bytes, 0 at the end, negative on error
} HTInputSocket;

// Reads a socket (its own value, without the 10); answers bytes, 0 or negative.
typedef int (*HTSocketReader)(int socket, char* buffer, int length, int flags);
// Installs the socket reader and returns the one before; none puts back the default,
// WS_recv (which fails every read while WinSock is not bound).
HTSocketReader HTInput_setSocketReader(HTSocketReader reader);
// One read of up to `length` bytes from a handle by the rule above.
int HTInput_read(int handle, char* buffer, int length);

HTInputSocket* HTInputSocket_new(int handle);
void HTInputSocket_free(HTInputSocket* reader);
// One read into the buffer start; -1 for no reader.
int HTInputSocket_fill(HTInputSocket* reader);
// The next byte (0-255) with CRs skipped; -1 at the end of data or on a read error.
int HTInputSocket_getChar(HTInputSocket* reader);
// The next line without its CR LF, a new text; none at the end of data or when it
// holds a NUL. With `unfold`, lines that start with a blank or TAB continue it.
char* HTInputSocket_getLine(HTInputSocket* reader, int unfold);
char* HTInputSocket_readHeader(HTInputSocket* reader);
// The HTTP status line when the reply starts with one; none for an HTTP/0.9 reply
// (nothing consumed). No data at all sets gInterrupted.
char* HTInputSocket_statusLine(HTInputSocket* reader);
// 1 when one of the first 20 buffered bytes has its high bit set.
int HTInputSocket_looksBinary(HTInputSocket* reader);

// Appends the bytes [from, to) to *text, making it when it is none.
void HTStrAppendRange(char** text, const char* from, const char* to);

#endif
