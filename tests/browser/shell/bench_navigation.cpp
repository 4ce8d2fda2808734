// Benchmark of navigation: a page of about 1 MB fetched, built and laid out in one
// window, relaid out on its own, painted screen by screen (Windows build), then Back
// and Forward between it and a small page from the window's cache. Prints figures; not
// a test.
//
//   bench_navigation [ADDRESS-OF-A-BIG-PAGE ADDRESS-OF-A-SMALL-PAGE]
//
// With addresses (say lighttpd serving a generated page) the fetch is over the network;
// without, both pages come from memory through the same streams.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>

#include "browser/document/include/Layout.h"
#include "BenchPaint.h"
#include "browser/shell/BrowserWindowOps.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "ShellFixture.h"
#include "tests/browser/document/ToolSetup.h"

namespace {

std::string gBig;
const std::string kSmall = "<TITLE>Small</TITLE><P>a small page";

int memory_load(HTLoadRequest* request) {
    const std::string& body = strstr(request->anchor->address, "big") ? gBig : kSmall;
    HTDataStream* stream = HTConvert_newStream(HTAtom_intern("text/html"), request);
    if (!stream) return -501;
    for (size_t at = 0; at < body.size(); at += 4096) {
        int32_t n = static_cast<int32_t>(body.size() - at < 4096 ? body.size() - at : 4096);
        stream->isa->putBlock(stream, body.data() + at, n);
    }
    stream->isa->finish(stream);
    return LOAD_DONE;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    bool network = argc >= 3;
    Tool_UseDefaultSettings();
    Tool_AlertsToStderr();
    if (ShellFixture_Start(network ? 1 : 0) != 0) return 2;
    std::string big = network ? argv[1] : "http://memory/big.html";
    std::string small = network ? argv[2] : "http://memory/small.html";
    if (!network) {
        gBig = "<TITLE>Big</TITLE>";
        for (int i = 0; gBig.size() < 1000000; i++)
            gBig += "<P>Paragraph " + std::to_string(i) + " with <B>bold</B>, <A HREF=\"#p" + std::to_string(i) +
                    "\">a link</A> and some plain words to fill the line out a little more.\n";
        HTLoad_installProtocol("HTLoadHTTP", memory_load);
    }
    BrowserWindowOps quiet = {};
    quiet.setTitle = [](HWND, const char*) {};
    quiet.destroy = [](HWND) {};
    BrowserWindow_SetOps(quiet);
    BrowserWindow* window = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
    if (!window) return 2;
    window->window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xbe4c));

    auto start = std::chrono::steady_clock::now();
    int loaded = BrowserWindow_LoadURL(window, big.c_str(), 1, 0, 0, 0);
    double fetch = seconds_since(start);
    Document* d = window->currentDocument;
    if (loaded != 0 || !d) {
        fprintf(stderr, "bench_navigation: %s did not load\n", big.c_str());
        return 2;
    }
    int32_t source = d->source ? ByteBuffer_Length(d->source) : 0;
    printf("fetch, build and layout of %d bytes (%d elements): %.3f s\n", static_cast<int>(source),
           static_cast<int>(d->elementCount), fetch);
    RECT client = {0, 0, 800, 600};
    start = std::chrono::steady_clock::now();
    Layout_Reformat(window, &client);
    printf("layout again at 800: %.3f s\n", seconds_since(start));
    int screens = 0;
    double paint = BenchPaint_Screens(window, 800, 600, &screens);
    if (paint < 0)
        printf("paint: none in this build (the painter is the Windows side's)\n");
    else
        printf("paint of %d screens of 800 x 600, top to bottom: %.3f s (%.2f ms a screen)\n", screens, paint,
               1000.0 * paint / screens);

    BrowserWindow_LoadURL(window, small.c_str(), 1, 0, 0, 0);
    int steps = 0;
    start = std::chrono::steady_clock::now();
    while (seconds_since(start) < 2.0) {
        BrowserWindow_Back(window);
        BrowserWindow_Forward(window);
        steps += 2;
    }
    printf("cached Back and Forward: %.0f per second\n", steps / seconds_since(start));
    ShellFixture_Stop();
    return 0;
}
