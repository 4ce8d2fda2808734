// Prints the time of one FTP, gopher or news load through the whole client, with the
// bytes that reached the sink; not a test. bench_access.py starts the servers and runs it.
// Usage: bench_access ADDRESS [NEWS_PORT]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>

#include "CountingWinSock.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/access/HTFTP.h"
#include "generic/shared/access/HTGopher.h"
#include "generic/shared/access/HTNews.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"

namespace {

// Running total for the whole process; main reads it only after the load has returned.
long long gBytes = 0;

// Each put function adds to gBytes, then answers 1 through the comma operator. A stream's answer
// tells its feeder whether to go on, so the sink never stops a load.
int put_char(HTDataStream*, char) { return ++gBytes, 1; }
int put_string(HTDataStream*, const char* s) { return gBytes += static_cast<long long>(strlen(s)), 1; }
int put_block(HTDataStream*, const char*, int32_t n) { return gBytes += n, 1; }
void finish(HTDataStream*) {}
void abort_stream(HTDataStream*, const char*) {}
// Filled by position: name, finish, abort, then the char, string and block functions. The three
// put functions have different signatures, but finish comes before abort and the order must match
// HTDataStreamClass.
const HTDataStreamClass kCount = {"Count", finish, abort_stream, put_char, put_string, put_block};
HTDataStream gCount = {&kCount};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_access ADDRESS [NEWS_PORT]\n");
        return 2;
    }
    if (WS_load(1) != 0) return 1;
    CountingWinSock* counting = new CountingWinSock;
    const std::string address = argv[1];
    // FTP is the default: an address that begins with neither gopher: nor news: goes to HTLoadFTP.
    // rfind with position 0 matches only at the very start of the address.
    int (*load)(HTLoadRequest*) = HTLoadFTP;
    if (address.rfind("gopher:", 0) == 0) load = HTLoadGopher;
    if (address.rfind("news:", 0) == 0) {
        load = HTLoadNews;
        // The news server comes from the preferences, not from the address, so it is set to the
        // local machine here; the port is 119 unless a second argument gives another.
        strcpy(gPrefs.newsServer, "127.0.0.1");
        HTNews_setPort(argc > 2 ? atoi(argv[2]) : 119);
    }
    HTLoadRequest* request = HTLoadRequest_new();
    request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
    HTAnchor_setPhysical(request->anchor, address.c_str());
    request->outputFormat = HTAtom_intern("*/*");
    request->sink = &gCount;
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", nullptr);
    auto start = std::chrono::steady_clock::now();
    int result = load(request);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Progress_Pop(previous);
    // gCount is a static object, so it is detached before the request is freed.
    request->sink = nullptr;
    HTLoadRequest_free(request);
    printf("%s: result %d, %lld bytes to the sink in %.3f s, ", address.c_str(), result, gBytes, s);
    counting->print(gBytes);
    // Millions of bytes per second: 50,000,000 bytes in 0.5 s print as 100.0 MB/s.
    printf(": %.1f MB/s\n", gBytes / s / 1e6);
    delete counting;
    WS_unload();
    return result == LOAD_DONE ? 0 : 1;
}
