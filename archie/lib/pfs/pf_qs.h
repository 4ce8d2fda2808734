// Prospero input streams (a reply's packets or a text read as one) and the quoting formatter
// and scanner that write and read every Prospero field.
#ifndef PF_QS_H
#define PF_QS_H

#include <cstdarg>
#include <cstdint>

#include "ardp.h"

enum { IO_PACKETS = 1, IO_STRING = 2 };
enum { PF_INPUT_ADVANCE = 1,    // a scan moves this input itself, not a copy
       PF_INPUT_TEXTPOS = 2 };  // a position taken by the scanner is a text pointer

// A small value record: copying it gives an independent reading position.
struct pf_input {
    int16_t sourcetype;
    ardp_request* source;
    ardp_packet* packet;
    const char* position;
    const char* text;
    int32_t offset;
    int16_t flags;
};

struct pf_output {
    void* req;              // a server-side request: always null in this client
    ardp_request* request;  // the request whose text is written
};

void in_init_packets(ardp_request* req, pf_input* in);
void in_init_string(const char* text, pf_input* in);
int in_readc(const pf_input* in);
void in_advance(pf_input* in);
int in_readcahead(const pf_input* in, int howfar);
bool in_eof(const pf_input* in);
const char* in_nextl(const pf_input* in);  // the next line's first word, or null at the end

// Output: returns the length the whole output needs, NUL included, even when cut.
int qsprintf(char* buf, int size, const char* fmt, ...);
int vqsprint(char* buf, int size, const char* fmt, va_list ap);

// Input: conversions assigned; -2 when a '!' buffer overflowed, -1 when a number did.
int qsscanf(const char* text, const char* fmt, ...);
int qsscanf_stream(pf_input* in, const char* fmt, ...);
int vqscanf(pf_input* in, const char* fmt, va_list ap);

#endif
