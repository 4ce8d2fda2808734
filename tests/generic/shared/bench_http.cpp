// Prints the speed of one HTTP download through the whole client, with the recv calls,
// waits and pump passes it took; not a test. bench_http.py and bench_sockets.py start
// lighttpd and run it.
// Usage: bench_http PORT PATH
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "CountingWinSock.h"
#include "LoadRequest.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTTP.h"

namespace {

long long gBytes = 0;

int put_char(HTDataStream*, char) { return ++gBytes, 1; }
int put_string(HTDataStream*, const char*) { return 1; }
int put_block(HTDataStream*, const char*, int32_t n) { return gBytes += n, 1; }
void finish(HTDataStream*) {}
void abort_stream(HTDataStream*, const char*) {}
const HTDataStreamClass kCount = {"Count", finish, abort_stream, put_char, put_string, put_block};
HTDataStream gCount = {&kCount};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_http PORT PATH\n");
        return 2;
    }
    if (WS_load(1) != 0) return 1;
    CountingWinSock* counting = new CountingWinSock;
    HTConvert_install("MIMEParser_new", MIMEParser_new);

    std::string address = std::string("http://127.0.0.1:") + argv[1] + argv[2];
    HTLoadRequest* request = MakeGetRequest(address, &gCount);
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", nullptr);
    auto start = std::chrono::steady_clock::now();
    int result = HTLoadHTTP(request);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Progress_Pop(previous);
    HTLoadRequest_free(request);
    printf("%s: result %d, %.1f MB in %.3f s, ", address.c_str(), result, gBytes / 1e6, s);
    counting->print(gBytes);
    printf(": %.1f MB/s\n", gBytes / s / 1e6);
    delete counting;
    WS_unload();
    return result == LOAD_DONE ? 0 : 1;
}
