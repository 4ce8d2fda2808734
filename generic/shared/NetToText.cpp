// NetToText: holds back a CR until the next character shows whether it ends a line.
#include "NetToText.h"

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

namespace {

// Passes characters on to the next stream one at a time, holding each CR until the following
// character decides whether it is dropped before an LF or sent on. The held CR is kept in the
// filter between calls, so a CR LF split over two blocks is still joined. Finish and abort go on
// to the next stream and then free the filter.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTFORMAT";

struct Filter {
    // This must stay the first member, because filter_of turns a pointer to it into one to the
    // whole filter.
    HTDataStream stream;
    int crPending;
    HTDataStream* next;
};

Filter* filter_of(HTDataStream* stream) { return reinterpret_cast<Filter*>(stream); }

int pass(Filter* filter, char c) { return filter->next->isa->putChar(filter->next, c); }

int put_char(HTDataStream* stream, char c) {
    Filter* filter = filter_of(stream);
    int ok = 1;
    if (filter->crPending) {
        // The flag is cleared before anything is sent. For CR CR LF the first CR passes, the
        // second is held in turn, and the LF replaces it.
        filter->crPending = 0;
        if (c == '\n') return pass(filter, '\n');
        ok = pass(filter, '\r');
    }
    if (c == '\r') {
        filter->crPending = 1;
        return ok;
    }
    int went_on = pass(filter, c);
    return ok && went_on;
}

int put_string(HTDataStream* stream, const char* text) {
    for (; text && *text; ++text) {
        if (!put_char(stream, *text)) return 0;
    }
    return 1;
}

int put_block(HTDataStream* stream, const char* bytes, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        // The first failure ends the block; the characters before it have already gone on.
        if (!put_char(stream, bytes[i])) return 0;
    }
    return 1;
}

// A CR still held at the end is dropped.
void finish(HTDataStream* stream) {
    Filter* filter = filter_of(stream);
    filter->next->isa->finish(filter->next);
    HT_Free(filter);
}

void abort_filter(HTDataStream* stream, const char* error) {
    Filter* filter = filter_of(stream);
    filter->next->isa->abort(filter->next, error);
    HT_Free(filter);
}

const HTDataStreamClass kNetToText = {"NetToText", finish, abort_filter, put_char, put_string, put_block};

}  // namespace

HTDataStream* NetToText(HTDataStream* next) {
    if (!next) return nullptr;
    Filter* filter = static_cast<Filter*>(HT_Malloc(sizeof(Filter)));
    if (!filter) {
        ERR_OutOfMemory(kSource, "NetToText");
        return nullptr;
    }
    filter->stream.isa = &kNetToText;
    filter->crPending = 0;
    filter->next = next;
    return &filter->stream;
}
