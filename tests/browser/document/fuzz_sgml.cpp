// Fuzz target of the SGML parser: byte 0 picks how the rest is fed (putChar,
// putBlock in pieces of its size, or putString between NULs) to a parser over the
// recording stream, whose checks must all hold.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "browser/document/include/SGML.h"
#include "TraceStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int mode = data[0] % 3;
    size_t piece = 1 + data[0] / 3;
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1;
    TraceLog log;
    HTDataStream* parser = SGML_new(&gHtmlDtd, TraceStream_New(&log));
    if (!parser) abort();
    if (mode == 0) {
        for (size_t i = 0; i < length; i++) parser->isa->putChar(parser, text[i]);
    } else if (mode == 1) {
        for (size_t at = 0; at < length; at += piece) {
            size_t n = length - at < piece ? length - at : piece;
            parser->isa->putBlock(parser, text + at, static_cast<int32_t>(n));
        }
    } else {
        std::string rest(text, length);
        for (size_t at = 0; at <= rest.size();) {
            size_t end = rest.find('\0', at);
            if (end == std::string::npos) end = rest.size();
            parser->isa->putString(parser, rest.substr(at, end - at).c_str());
            at = end + 1;
        }
    }
    parser->isa->finish(parser);
    if (!log.finished || !log.faults.empty()) {
        fprintf(stderr, "broken promise: %s\n", log.faults.empty() ? "no finish" : log.faults.front().c_str());
        abort();
    }
    return 0;
}
