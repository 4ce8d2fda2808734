// Fuzz target of the hotlist's and the global history's readers: the file is fed to
// both in pieces of the size byte 0 gives; the tables are then written and read back,
// and no more comes back than was written.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "browser/shell/include/History.h"
#include "browser/shell/include/Hotlist.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTLoad.h"

namespace {

void feed(HTDataStream* (*reader)(HTLoadRequest*, const char*, HTAtom, HTAtom, HTDataStream*), const uint8_t* data,
          size_t size, size_t piece) {
    HTLoadRequest* request = HTLoadRequest_new();
    request->anchor = HTAnchor_document(HTAnchor_forAddress("file:///C|/etc/globhist.htm"));
    HTDataStream* s = reader(request, nullptr, 0, 0, nullptr);
    if (s) {
        for (size_t at = 0; at < size; at += piece) {
            size_t n = size - at < piece ? size - at : piece;
            s->isa->putBlock(s, reinterpret_cast<const char*>(data) + at, static_cast<int32_t>(n));
        }
        s->isa->finish(s);
    }
    HTLoadRequest_free(request);
}

int32_t count(const HashTable* table) { return Hash_Count(table); }

std::string slurp(const std::string& path) {
    std::string file;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) file.append(buffer, n);
        fclose(f);
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t piece = data[0] % 64 + 1;
    GlobalHistory_Free();
    Hotlist_Free();
    feed(HTMLToGlobalHistory, data + 1, size - 1, piece);
    feed(HTMLToHotList, data + 1, size - 1, piece);

    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("tarnwell_fuzz_history_" + std::to_string(rand()) + ".htm")).string();
    int32_t entries = count(&gGlobalHistory), items = count(&gHotlist);
    if (GlobalHistory_Write(path.c_str(), -1) == 0) {
        std::string file = slurp(path);
        GlobalHistory_Free();
        feed(HTMLToGlobalHistory, reinterpret_cast<const uint8_t*>(file.data()), file.size(), 4096);
        // One line per entry; '"' written as %22 may make two addresses one.
        if (count(&gGlobalHistory) > entries) abort();
    }
    if (Hotlist_Write(path.c_str()) == 0) {
        std::string file = slurp(path);
        Hotlist_Free();
        feed(HTMLToHotList, reinterpret_cast<const uint8_t*>(file.data()), file.size(), 4096);
        if (count(&gHotlist) > items) abort();
    }
    remove(path.c_str());
    GlobalHistory_Free();
    Hotlist_Free();
    HTAnchor_freeAll();
    return 0;
}
