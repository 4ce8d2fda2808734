// A structured stream for tests that writes what reaches it as an event trace:
// B<n> with its present attributes (NAME or NAME="value"), E<n>, T"text" for a run of
// characters, &<n> for an entity, then finish or abort "error". It also checks what
// the parser promises: numbers within the DTD, values only where flagged present,
// and the ends of nested elements in order.
#ifndef TRACESTREAM_H
#define TRACESTREAM_H

#include <string>
#include <vector>

#include "browser/document/include/SGML.h"
#include "generic/shared/HTStream.h"

struct TraceLog {
    std::string trace;                // events separated by single blanks
    std::vector<std::string> faults;  // broken promises, empty when all held
    bool finished = false;
    bool aborted = false;
};

// The stream frees itself in its finish or abort; the log outlives it.
HTTagStream* TraceStream_New(TraceLog* log, const DtdTable* dtd = &gHtmlDtd);

// Feeds text to a new parser over a trace stream and finishes it: whole, or split
// into pieces at the given cut positions, through putChar, putString or putBlock.
enum FeedMode { FEED_CHAR, FEED_STRING, FEED_BLOCK };
TraceLog TraceStream_Parse(const std::string& source, FeedMode mode = FEED_BLOCK,
                           const std::vector<size_t>& cuts = {});

// A text quoted with \" \\ \r \n \t and \xHH for other bytes outside 32-126.
std::string TraceStream_Quote(const std::string& text);

#endif
