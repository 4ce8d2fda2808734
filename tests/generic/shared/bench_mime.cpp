// Prints how fast the MIME parser reads headers and passes bodies on; not a test.
#include <stdio.h>

#include <chrono>
#include <string>

#include "generic/shared/HTLoad.h"
#include "generic/shared/HTMIME.h"

namespace {

// The sink drops what it gets and answers 1 each time, so the figures hold the parser's cost with
// next to nothing from the receiver.
int put_char(HTDataStream*, char) { return 1; }
int put_string(HTDataStream*, const char*) { return 1; }
int put_block(HTDataStream*, const char*, int32_t) { return 1; }
void finish(HTDataStream*) {}
void abort_stream(HTDataStream*, const char*) {}
const HTDataStreamClass kNull = {"Null", finish, abort_stream, put_char, put_string, put_block};
HTDataStream gNull = {&kNull};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    HTLoadRequest* request = HTLoadRequest_new();
    request->anchor = HTAnchor_document(HTAnchor_forAddress("http://host/page.html"));
    request->outputFormat = HTAtom_intern("*/*");
    const std::string header =
        "Date: Mon, 21 Dec 2026 21:26:03 GMT\r\nServer: lighttpd/1.4.69\r\nContent-Type: text/html; "
        "charset=utf-8\r\nETag: \"2382314151\"\r\nLast-Modified: Mon, 21 Dec 2026 21:25:55 GMT\r\n"
        "Content-Length: 81\r\nConnection: close\r\n\r\n";

    // Headers alone: byte by byte through the state machine.
    const int rounds = 200000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        // Set again for each parser, so a round does not depend on what the last parser left in
        // the request.
        request->sink = &gNull;
        // A parser reads one reply and is done after finish, so making and ending it is part of
        // the time of each header.
        HTDataStream* p = MIMEParser_new(request, nullptr, 0, request->outputFormat, nullptr);
        p->isa->putBlock(p, header.data(), static_cast<int32_t>(header.size()));
        p->isa->finish(p);
    }
    double s = seconds_since(start);
    // The rate counts header bytes only, in millions: rounds times the header's size, divided by
    // the seconds.
    printf("headers: %d of %zu bytes in %.3f s: %.0f headers/s, %.1f MB/s\n", rounds, header.size(), s, rounds / s,
           rounds * header.size() / s / 1e6);

    // A body of 256 MB in 4096-byte blocks after one header.
    std::string block(4096, 'b');
    // 65,536 blocks of 4096 bytes are 268,435,456 bytes. That is 256 MB in units of 1,048,576, but
    // the line printed below divides by 1e6 and shows 268 MB.
    const int blocks = 65536;
    request->sink = &gNull;
    HTDataStream* p = MIMEParser_new(request, nullptr, 0, request->outputFormat, nullptr);
    start = std::chrono::steady_clock::now();
    // The header ends with its blank line, so the blocks that follow are all body. Its
    // Content-Length says 81, far less than what is sent.
    p->isa->putBlock(p, header.data(), static_cast<int32_t>(header.size()));
    // The answers of putBlock are not looked at, so all the blocks are offered whatever the parser
    // returns.
    for (int i = 0; i < blocks; ++i) p->isa->putBlock(p, block.data(), static_cast<int32_t>(block.size()));
    p->isa->finish(p);
    s = seconds_since(start);
    printf("body: %.0f MB in %.3f s: %.0f MB/s\n", blocks * 4096.0 / 1e6, s, blocks * 4096.0 / s / 1e6);
    HTLoadRequest_free(request);
    return 0;
}
