// Address and anchor benchmark: relative-link parses per second, and anchor lookups
// in registries of 10,000 and 100,000 addresses. Prints figures only.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTURL.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const int kParses = 200000;
    const char* const links[] = {"../img/pic.gif", "page2.html#top", "/abs/path/x.html", "sub/dir/./y.html",
                                 "http://other.example/z", "?query=1"};
    const char* base = "http://www.host.example/docs/a/b/page.html";
    auto start = std::chrono::steady_clock::now();
    size_t bytes = 0;
    for (int i = 0; i < kParses; ++i) {
        // The index runs over the six links in turn, so the first two are parsed 33,334 times and
        // the other four 33,333 times.
        char* result = HTURL_parse(links[i % 6], base, PARSE_ALL);
        // Adds 1 for a result that is not empty, so the figure printed in brackets counts results
        // and is at most 200,000. A null result adds nothing.
        if (result) bytes += result[0] != 0;
        HT_Free(result);
    }
    double elapsed = seconds_since(start);
    printf("relative-link parses: %d in %.3f s, %.0f per second (%zu)\n", kParses, elapsed, kParses / elapsed,
           bytes);

    for (int count : {10000, 100000}) {
        // The strings are built before the clock starts, so the figures cover the registry calls
        // alone.
        std::vector<std::string> addresses;
        addresses.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            addresses.push_back("http://www.host" + std::to_string(i % 97) + ".example/docs/page" +
                                std::to_string(i) + ".html");
        }
        start = std::chrono::steady_clock::now();
        // The same call serves both passes: here the addresses are new to the registry, and in the
        // second pass they are already in it.
        for (const std::string& a : addresses) HTAnchor_forAddress(a.c_str());
        double made = seconds_since(start);
        start = std::chrono::steady_clock::now();
        long found = 0;
        for (const std::string& a : addresses) found += HTAnchor_forAddress(a.c_str()) != nullptr;
        double looked = seconds_since(start);
        printf("anchors: %d made in %.3f s; lookups %.2f us each (%ld found)\n", count, made,
               looked * 1e6 / count, found);
        // The larger round begins with the same 10,000 addresses as the smaller one, so the
        // registry must be emptied or they would be looked up instead of made.
        HTAnchor_freeAll();
    }
    return 0;
}
