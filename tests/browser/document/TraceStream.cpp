// The tests' recording structured stream and the parse-and-trace helper.
#include "TraceStream.h"

#include <stdio.h>

#include <new>

namespace {

// Records the parser's callbacks into a TraceLog that the caller owns. TraceStream_New hands out a
// Trace as an HTTagStream, which works because the class table pointer comes first, and each
// callback casts it back. Text callbacks only add to the pending run; the other events go through
// event, which writes that run out first, so the trace keeps the order of arrival. begin and end
// also keep the stack of open elements for the nesting check. finish and abort_ delete the Trace,
// so no call may follow them.
struct Trace {
    const HTTagStreamClass* isa;
    TraceLog* log;
    const DtdTable* dtd;
    std::string run;                  // characters since the last other event
    std::vector<int> open;            // nested elements begun and not ended
};

Trace* self(HTTagStream* s) { return reinterpret_cast<Trace*>(s); }

// Flushes the pending text before the new event. With the trace at B3 and a run of hi, the event
// E3 leaves B3 T"hi" E3.
void event(Trace* t, const std::string& text) {
    if (!t->run.empty()) {
        if (!t->log->trace.empty()) t->log->trace += ' ';
        t->log->trace += "T\"" + TraceStream_Quote(t->run) + "\"";
        t->run.clear();
    }
    if (text.empty()) return;
    if (!t->log->trace.empty()) t->log->trace += ' ';
    t->log->trace += text;
}

// Guards the index into the DTD's elements. A caller that gets false drops the event without
// flushing the run, so the text on both sides of it joins up.
bool valid(Trace* t, int element) {
    if (element >= 0 && element < t->dtd->elementCount) return true;
    t->log->faults.push_back("element number " + std::to_string(element));
    return false;
}

void finish(HTTagStream* s) {
    Trace* t = self(s);
    event(t, "finish");
    t->log->finished = true;
    delete t;
}

void abort_(HTTagStream* s, const char* error) {
    Trace* t = self(s);
    event(t, std::string("abort \"") + TraceStream_Quote(error ? error : "") + "\"");
    t->log->aborted = true;
    delete t;
}

int put_char(HTTagStream* s, char c) {
    self(s)->run += c;
    return 1;
}

int put_string(HTTagStream* s, const char* text) {
    if (text) self(s)->run += text;
    return 1;
}

int put_block(HTTagStream* s, const char* bytes, int32_t length) {
    self(s)->run.append(bytes, static_cast<size_t>(length));
    return 1;
}

void begin(HTTagStream* s, int element, const int* present, const char** values) {
    Trace* t = self(s);
    if (!valid(t, element)) return;
    const DtdElement& e = t->dtd->elements[element];
    std::string text = "B" + std::to_string(element);
    // Goes through all SGML_MAX_ATTRIBUTES slots, so both arrays must be that long; slots past the
    // element's own list must be clear.
    for (int i = 0; i < SGML_MAX_ATTRIBUTES; i++) {
        if (i >= e.attributeCount) {
            if (present[i] || values[i]) t->log->faults.push_back("attribute beyond the list of " + std::string(e.name));
            continue;
        }
        if (values[i] && !present[i]) t->log->faults.push_back(std::string("value of absent ") + e.attributes[i]);
        if (!present[i]) continue;
        text += ' ';
        text += e.attributes[i];
        if (values[i]) text += "=\"" + TraceStream_Quote(values[i]) + "\"";
    }
    event(t, text);
    // Must leave out the same content kinds as end does, or the stack would hold elements that are
    // never popped.
    if (e.content != CONTENT_EMPTY && e.content != CONTENT_UNNESTED) t->open.push_back(element);
}

void end(HTTagStream* s, int element) {
    Trace* t = self(s);
    if (!valid(t, element)) return;
    event(t, "E" + std::to_string(element));
    ContentKind kind = t->dtd->elements[element].content;
    if (kind == CONTENT_EMPTY) t->log->faults.push_back("end of an empty element");
    if (kind == CONTENT_EMPTY || kind == CONTENT_UNNESTED) return;
    // A mismatched end leaves the stack as it is: with 3 and 5 open, an end of 3 is a fault, and 5
    // can still end properly afterwards.
    if (t->open.empty() || t->open.back() != element) {
        t->log->faults.push_back("end of " + std::to_string(element) + " out of order");
        return;
    }
    t->open.pop_back();
}

void entity(HTTagStream* s, int number) {
    Trace* t = self(s);
    // The number is only printed, not used as an index, so a bad one is still traced.
    if (number < 0 || number >= t->dtd->entityCount) t->log->faults.push_back("entity number " + std::to_string(number));
    event(t, "&" + std::to_string(number));
}

const HTTagStreamClass kClass = {"TraceStream", finish, abort_, put_char, put_string, put_block, begin, end, entity};

}  // namespace

HTTagStream* TraceStream_New(TraceLog* log, const DtdTable* dtd) {
    Trace* t = new Trace{&kClass, log, dtd, {}, {}};
    return reinterpret_cast<HTTagStream*>(t);
}

TraceLog TraceStream_Parse(const std::string& source, FeedMode mode, const std::vector<size_t>& cuts) {
    TraceLog log;
    HTDataStream* parser = SGML_new(&gHtmlDtd, TraceStream_New(&log));
    if (!parser) return log;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    // The end of the source acts as a last cut, so the tail is fed too.
    ends.push_back(source.size());
    for (size_t to : ends) {
        // Cuts that go backwards or past the end are skipped: for 10 bytes, cuts 4, 2, 20 give the
        // pieces 0-4 and 4-10.
        if (to < from || to > source.size()) continue;
        std::string piece = source.substr(from, to - from);
        switch (mode) {
        case FEED_CHAR:
            for (char c : piece) parser->isa->putChar(parser, c);
            break;
        case FEED_STRING:
            // Passed as a C string, so a piece with a NUL in it is cut short there; the other
            // modes pass each byte.
            parser->isa->putString(parser, piece.c_str());
            break;
        case FEED_BLOCK:
            parser->isa->putBlock(parser, piece.data(), static_cast<int32_t>(piece.size()));
            break;
        }
        from = to;
    }
    parser->isa->finish(parser);
    return log;
}

std::string TraceStream_Quote(const std::string& text) {
    std::string out;
    // Unsigned, so that a byte such as 0xE9 compares as 233 and prints as \xE9.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 32 || c > 126) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}
