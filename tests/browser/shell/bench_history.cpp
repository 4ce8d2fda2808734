// bench_history: writing and reading back global histories of 10,000 and 100,000
// entries; prints entries per second and the file size. Not a test.
#include <stdio.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "browser/shell/include/History.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTLoad.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    std::string path = (std::filesystem::temp_directory_path() / "tarnwell_bench_history.htm").string();
    for (int count : {10000, 100000}) {
        // The table is global, so it is emptied before each size; otherwise the second round would
        // write the 10,000 entries of the first along with its own.
        GlobalHistory_Free();
        for (int i = 0; i < count; i++) {
            std::string address = "http://www.example.test/pages/" + std::to_string(i) + ".html";
            std::string title = "Page number " + std::to_string(i) + " & more";
            GlobalHistory_Add(address.c_str(), title.c_str(), 800000000 + i);
        }
        // The clock starts after the table is filled, so only the write is timed. Loading the file
        // into `file` below also falls outside both measurements.
        auto start = std::chrono::steady_clock::now();
        if (GlobalHistory_Write(path.c_str(), -1) != 0) return 1;
        double written = seconds_since(start);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string file = text.str();

        GlobalHistory_Free();
        start = std::chrono::steady_clock::now();
        HTLoadRequest* request = HTLoadRequest_new();
        // The reader gets its bytes through putBlock below, so this address only gives the request
        // an anchor; the data comes from the file at `path`.
        request->anchor = HTAnchor_document(HTAnchor_forAddress("file:///C|/etc/globhist.htm"));
        HTDataStream* s = HTMLToGlobalHistory(request, nullptr, 0, 0, nullptr);
        if (!s) return 1;
        // The whole file goes in as one block, so the read figure covers parsing and inserting,
        // without the cost of many small blocks.
        s->isa->putBlock(s, file.data(), static_cast<int32_t>(file.size()));
        s->isa->finish(s);
        HTLoadRequest_free(request);
        double read = seconds_since(start);
        // The count read back is only printed: a number below `count` means entries merged or lost
        // on the way, and the program still returns 0.
        printf("%d entries: write %.0f entries/s, read %.0f entries/s (%d read back), file %zu bytes\n", count,
               count / written, count / read, static_cast<int>(Hash_Count(&gGlobalHistory)), file.size());
    }
    GlobalHistory_Free();
    HTAnchor_freeAll();
    std::filesystem::remove(path);
    return 0;
}
