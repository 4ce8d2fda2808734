// The MIME parser's state machine, one byte at a time: header names are matched through
// their colon without regard to case, values are applied at every white byte, and the
// empty line makes the body's stream.
#include "HTMIME.h"

#include <stdint.h>
#include <string.h>

#include "HTAlloc.h"
#include "HTLoad.h"
#include "HTOutOfMemory.h"
#include "HTURL.h"

namespace {

// Reads a reply's header byte by byte and hands the rest to a stream chosen by the content type.
// The put functions all drive one state machine held in the parser record, so a header may be
// split between calls at any byte. A value is gathered in one buffer and applied to the globals,
// the request or the parser; the empty line then creates the sink, and from there the put
// functions only forward. A zero result tells the sender to stop. Finishing or aborting frees the
// parser, so exactly one of the two must be the last call.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTMIME";

// CONTENT_LENGTH, TRANSFER_ENCODING, CONTENT_TYPE and LOCATION serve twice: as the state just
// after the colon, and as the field kind that selects the limit and the action for the value.
enum State {
    BODY = 0,
    LINE_START = 1,
    AFTER_CONTENT = 2,
    CONTENT_LENGTH = 3,
    AFTER_CONTENT_T = 4,
    TRANSFER_ENCODING = 5,
    CONTENT_TYPE = 6,
    BEFORE_VALUE = 7,
    VALUE = 8,
    SKIP_LINE = 9,
    AFTER_LINE = 10,
    KEYWORD = 11,
    STOPPED = 13,
    LOCATION = 14
};

struct MIMEParser {
    HTDataStream stream;   // first: the stream pointer is the parser's
    int state;
    int targetState;
    int fieldKind;
    int returnState;
    const char* keyword;   // the rest of the keyword being matched
    int cursor;
    // Sized for the longest field, a Location, plus the terminating zero that apply writes at the
    // cursor.
    char value[MIME_LOCATION_MAX + 1];
    HTLoadRequest* request;
    HTAtom encoding;
    HTAtom contentType;
    HTDataStream* sink;
    // A copy of the sink's method table, taken when the sink is made; all later calls to the sink
    // go through it.
    HTDataStreamClass sinkClass;
    HTAtom outputFormat;
};

MIMEParser* of(HTDataStream* s) { return reinterpret_cast<MIMEParser*>(s); }

bool is_white(unsigned char c) { return c <= 32; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The keyword leaves out the letters already consumed and must be in lower case, since only the
// incoming byte is lowered. The pointer is kept between calls, so it has to be a literal or live
// as long.
void match(MIMEParser* p, const char* keyword, int target) {
    p->keyword = keyword;
    p->targetState = target;
    p->state = KEYWORD;
}

// A plain decimal in 0..2^31-1, else 0 (unknown).
int32_t content_length(const char* text) {
    if (!*text) return 0;
    int64_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        n = n * 10 + (*p - '0');
        // Tested after each digit, so the 64-bit sum cannot overflow: 2147483647 is kept, while
        // 2147483648 gives 0.
        if (n > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(n);
}

// The type before any parameter, lowered.
HTAtom content_type(const char* value) {
    // For example "Text/HTML;charset=x" gives the atom of "text/html". A value with nothing before
    // the semicolon gives 0, and the caller then keeps the type it had.
    char text[MIME_LOCATION_MAX + 1];
    size_t n = strcspn(value, ";");
    memcpy(text, value, n);
    text[n] = '\0';
    char* start = text;
    while (*start && is_white(static_cast<unsigned char>(*start))) ++start;
    size_t len = strlen(start);
    while (len && is_white(static_cast<unsigned char>(start[len - 1]))) start[--len] = '\0';
    if (!*start) return 0;
    for (char* c = start; *c; ++c) *c = lower(*c);
    return HTAtom_intern(start);
}

// Applies the value read so far; 0 stops the transfer (a usable Location).
int apply(MIMEParser* p) {
    p->value[p->cursor] = '\0';
    switch (p->fieldKind) {
    case CONTENT_LENGTH:
        gContentLength = content_length(p->value);
        break;
    case TRANSFER_ENCODING:
        p->encoding = HTAtom_intern(p->value);
        // Stored in the request before the empty line, so it is already there when the body's
        // stream is created.
        if (p->request) p->request->contentEncoding = p->encoding;
        break;
    case CONTENT_TYPE: {
        HTAtom type = content_type(p->value);
        if (type) p->contentType = type;
        break;
    }
    case LOCATION: {
        const char* base = p->request && p->request->anchor ? p->request->anchor->address : nullptr;
        // A relative Location is resolved against the address of the document being loaded. The
        // result can be longer than the value read, which is why its length is tested again before
        // it is stored.
        char* resolved = HTURL_parse(p->value, base ? base : "", PARSE_ALL);
        bool stored = resolved && strlen(resolved) <= MIME_LOCATION_MAX && HTLoad_setRedirectAddress(resolved);
        HT_Free(resolved);
        if (!stored) {
            // Too long to keep: the header counts as absent.
            p->state = SKIP_LINE;
            return 1;
        }
        p->state = STOPPED;
        return 0;
    }
    }
    return 1;
}

// Handles the first byte of a header line. Only C and L can begin a header of interest; another
// letter skips the line.
int line_start(MIMEParser* p, unsigned char c) {
    switch (c) {
    case '\n':
        // With no Content-type seen, this is still the text/plain set at creation. If no stream
        // can be made, this byte is accepted but the next one is refused in the STOPPED state.
        p->sink = HTConvert_newStream(p->contentType, p->request);
        if (p->sink) {
            p->sinkClass = *p->sink->isa;
            p->state = BODY;
        } else {
            p->state = STOPPED;
        }
        return 1;
    case '\r':
        // The CR of an empty line: its LF ends the header.
        p->returnState = AFTER_LINE;
        p->state = AFTER_LINE;
        return 1;
    case 'C': case 'c':
        match(p, "ontent-", AFTER_CONTENT);
        return 1;
    case 'L': case 'l':
        match(p, "ocation:", LOCATION);
        return 1;
    default:
        p->state = SKIP_LINE;
        return 1;
    }
}

int put_char(HTDataStream* s, char ch) {
    MIMEParser* p = of(s);
    unsigned char c = static_cast<unsigned char>(ch);
    switch (p->state) {
    case BODY:
        return p->sinkClass.putChar(p->sink, ch);
    case STOPPED:
        return 0;
    case LINE_START:
        return line_start(p, c);
    case AFTER_CONTENT:
        if (c == 'L' || c == 'l')
            match(p, "ength:", CONTENT_LENGTH);
        else if (c == 'T' || c == 't')
            p->state = AFTER_CONTENT_T;
        else
            p->state = SKIP_LINE;
        return 1;
    case AFTER_CONTENT_T:
        if (c == 'R' || c == 'r')
            match(p, "ansfer-encoding:", TRANSFER_ENCODING);
        else if (c == 'Y' || c == 'y')
            match(p, "pe:", CONTENT_TYPE);
        else
            p->state = SKIP_LINE;
        return 1;
    case KEYWORD:
        if (lower(ch) != *p->keyword) {
            p->state = SKIP_LINE;
        } else if (!*++p->keyword) {
            // The colon is part of the keyword, so the target state starts with the first byte
            // after it.
            p->state = p->targetState;
        }
        return 1;
    case CONTENT_LENGTH:
    case TRANSFER_ENCODING:
    case CONTENT_TYPE:
    case LOCATION:
        p->fieldKind = p->state;
        p->state = BEFORE_VALUE;
        // The byte is fed in again because it may already belong to the value: in "Location:x"
        // there is no blank to skip, and the x would be lost.
        return put_char(s, ch);
    case BEFORE_VALUE:
        if (c == '\n') {
            // The value may follow on the next line: a leading blank there returns to
            // BEFORE_VALUE, and reading goes on for the same field.
            p->returnState = BEFORE_VALUE;
            p->state = AFTER_LINE;
        } else if (!is_white(c)) {
            p->cursor = 0;
            p->state = VALUE;
            return put_char(s, ch);
        }
        return 1;
    case VALUE: {
        if (!is_white(c)) {
            // A byte past the limit drops the rest of the line, but whatever was applied at an
            // earlier blank stays in force.
            int limit = p->fieldKind == LOCATION ? MIME_LOCATION_MAX : MIME_VALUE_MAX;
            if (p->cursor < limit)
                p->value[p->cursor++] = ch;
            else
                p->state = SKIP_LINE;
            return 1;
        }
        // The cursor stays: a later byte of the line overwrites the end, so blanks inside
        // a value go and the value is applied again.
        int go_on = apply(p);
        if (!go_on) return 0;
        // This must come after apply, which may have chosen SKIP_LINE for an unusable Location. At
        // the line's end that choice has to be replaced, or the whole next header would be
        // skipped.
        if (c == '\n') {
            p->returnState = AFTER_LINE;
            p->state = AFTER_LINE;
        }
        return 1;
    }
    case SKIP_LINE:
        if (c == '\n') {
            p->returnState = AFTER_LINE;
            p->state = AFTER_LINE;
        }
        return 1;
    case AFTER_LINE:
        // A CR lands here too. After an ordinary header the return state is AFTER_LINE itself, so
        // in CR LF CR LF the second CR changes nothing and the second LF reaches line_start as the
        // empty line.
        if (is_white(c) && c != '\n') {
            p->state = p->returnState;
            return 1;
        }
        return line_start(p, c);
    }
    return 1;
}

int put_string(HTDataStream* s, const char* text) {
    MIMEParser* p = of(s);
    if (p->state == BODY) return p->sinkClass.putString(p->sink, text);
    if (p->state == STOPPED) return 0;
    if (!text) return 1;
    for (const char* c = text; *c; ++c)
        if (!put_char(s, *c)) return 0;
    return 1;
}

int put_block(HTDataStream* s, const char* bytes, int32_t length) {
    MIMEParser* p = of(s);
    if (p->state == BODY) return p->sinkClass.putBlock(p->sink, bytes, length);
    if (p->state == STOPPED) return 0;
    // If the header ends inside this block, the remaining bytes still reach the sink one at a time
    // through put_char; the next block is passed on whole.
    for (int32_t i = 0; i < length; ++i)
        if (!put_char(s, bytes[i])) return 0;
    return 1;
}

void finish(HTDataStream* s) {
    MIMEParser* p = of(s);
    // There is no sink when the input ended within the header, when a Location stopped it, or when
    // no stream could be made.
    if (p->sink) p->sinkClass.finish(p->sink);
    HT_Free(p);
}

void abort_stream(HTDataStream* s, const char* error) {
    MIMEParser* p = of(s);
    if (p->sink) p->sinkClass.abort(p->sink, error);
    HT_Free(p);
}

const HTDataStreamClass kClass = {"MIMEParser", finish, abort_stream, put_char, put_string, put_block};

}  // namespace

HTDataStream* MIMEParser_new(HTLoadRequest* request, const char*, HTAtom, HTAtom output, HTDataStream*) {
    MIMEParser* p = static_cast<MIMEParser*>(HT_Calloc(1, sizeof(MIMEParser)));
    if (!p) {
        ERR_OutOfMemory(kSource, "MIMEParser_new");
        return nullptr;
    }
    p->stream.isa = &kClass;
    // Has to be set explicitly: the zeroed record would otherwise start in BODY with no sink.
    p->state = LINE_START;
    p->request = request;
    p->contentType = HTAtom_intern("text/plain");
    p->outputFormat = output;
    // Clears the length left by the previous load, so a reply without Content-length counts as
    // unknown.
    gContentLength = 0;
    return &p->stream;
}
