// Prints how fast the file writer saves 50 MB in 4 KB blocks (binary and text mode) and
// how fast Basic credentials are encoded; not a test.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "generic/shared/HTAuth.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTLoad.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers the Save As question without a user: it writes a fixed name, cut to FWRITER_NAME_SIZE,
// and returns 1. save() removes a file of that same name, so the two must agree.
int ask(void*, const char*, char* name, int, const char*) {
    snprintf(name, FWRITER_NAME_SIZE, "%s", "bench_fwriter.out");
    return 1;
}

void save(const char* type, const std::string& block, int blocks) {
    HTLoadRequest* request = HTLoadRequest_new();
    // The time runs from opening the file through finish, so work the writer leaves until the end
    // is counted too.
    auto start = std::chrono::steady_clock::now();
    HTDataStream* s = SaveLocally(request, nullptr, HTAtom_intern(type), 0, nullptr);
    if (!s) {
        printf("could not open the file\n");
        return;
    }
    for (int i = 0; i < blocks; ++i) s->isa->putBlock(s, block.data(), static_cast<int32_t>(block.size()));
    s->isa->finish(s);
    double seconds = seconds_since(start);
    // 4096 bytes times 12,800 blocks, divided by 1,048,576, gives exactly 50.
    double mb = static_cast<double>(block.size()) * blocks / 1048576.0;
    printf("FileWriter %-24s %6.0f MB in %.3f s: %8.1f MB/s\n", type, mb, seconds, mb / seconds);
    remove("bench_fwriter.out");
    HTLoadRequest_free(request);
}

}  // namespace

int main() {
    HTFWriter_setSaveAsAsker(ask);
    std::string block(4096, '\0');
    // Every 80th byte is a newline, which gives text mode line ends to handle. 4096 is 51 lines of
    // 80 and 16 letters over, so the last line of a block runs on into the next block.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % 80 == 79 ? '\n' : 'a' + i % 26);
    const int blocks = 50 * 256;
    // The announced length, 52,428,800, equals what save() writes. It is a global, so it is set
    // back to 0 after the two saves.
    gContentLength = blocks * 4096;
    save("application/octet-stream", block, blocks);
    save("text/plain", block, blocks);
    gContentLength = 0;

    std::vector<unsigned char> input(1 << 20);
    // 7 is odd, so the bytes run through all 256 values before they repeat.
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<unsigned char>(i * 7);
    // Four characters for every three bytes, rounded up, and one byte more: 1,048,576 bytes need
    // 1,398,104 characters, so the buffer has 1,398,105.
    std::vector<char> output(4 * ((input.size() + 2) / 3) + 1);
    const int rounds = 50;
    auto start = std::chrono::steady_clock::now();
    size_t total = 0;
    for (int i = 0; i < rounds; ++i) total += HTBase64_encode(input.data(), input.size(), output.data());
    double seconds = seconds_since(start);
    // Each round encodes 1,048,576 bytes, so the number of rounds is also the number of megabytes.
    printf("HTBase64_encode %d MB in %.3f s: %.1f MB/s (%zu bytes out)\n", rounds, seconds, rounds / seconds, total);
    return 0;
}
