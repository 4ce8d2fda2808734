// A structured stream for the listing pages of the FTP, gopher and news tests: it
// writes what reaches it as markup into a plain stream, and a test HTML_new that
// makes one over the request's sink.
#ifndef PAGERECORDER_H
#define PAGERECORDER_H

#include <string>

#include "HTStream.h"

// Elements as "<NAME>" and "</NAME>", A with its HREF and TITLE; text as it comes.
// finish finishes the sink, abort aborts it.
HTTagStream* PageRecorder_new(HTDataStream* sink);

// How many times HTML_new was asked for a page, and with which output format.
struct PageRequests {
    int made = 0;
    std::string lastOutput;
};
PageRequests& PageRecorder_requests();

#endif
