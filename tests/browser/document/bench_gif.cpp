// bench_gif [--repeat N] FILE... | @LISTFILE: the GIF decoder's speed. Each file is read
// into memory first; only GIF_Decode is timed (its row flip and padding included), N
// runs (5). Prints the build, then a tab-separated line per file: name, width,
// height, input bytes, output pixel bytes (width x height), best and median ms, and
// MB/s (10^6 bytes of output pixels) at the best time; files that do not decode, or
// whose picture is over the cap, are marked and not counted. Then the total: files,
// bytes, summed best times, aggregate MB/s.
// Without files (native build) it decodes the set tools/make-gif-corpus --bench writes
// into a temporary folder, removed afterwards. Another decoder can time the same list.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "browser/document/include/GIF.h"
#include "generic/shared/HTAlloc.h"
#include "GifWalk.h"

namespace {

const char* sanitizers() {
#if defined(__SANITIZE_ADDRESS__)
    return "address";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "address";
#else
    return "none";
#endif
#else
    return "none";
#endif
}

std::string read_file(const std::string& path, bool* ok) {
    std::ifstream file(path, std::ios::binary);
    *ok = static_cast<bool>(file);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> list_of(const std::string& listFile) {
    std::vector<std::string> files;
    std::ifstream list(listFile);
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) files.push_back(line);
    }
    return files;
}

// The default set, written by the corpus script; its folder is returned for removal.
std::vector<std::string> made_set(std::filesystem::path* folder) {
#ifdef _WIN32
    (void)folder;
    fprintf(stderr, "bench_gif: give the files (tools/make-gif-corpus --bench DIR writes the default set)\n");
    return {};
#else
    *folder = std::filesystem::temp_directory_path() / ("bench_gif." + std::to_string(getpid()));
    std::string list = folder->string() + ".list";
    std::string command = std::string(TARNWELL_PYTHON) + " " + TARNWELL_SOURCE_DIR + "/tools/make-gif-corpus --bench " +
                          folder->string() + " > " + list;
    int status = system(command.c_str());
    std::vector<std::string> files = status == 0 ? list_of(list) : std::vector<std::string>();
    std::filesystem::remove(list);
    if (status != 0) fprintf(stderr, "bench_gif: %s failed\n", command.c_str());
    return files;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = atoi(argv[++i]);
            if (repeat < 1) repeat = 1;
        } else if (argv[i][0] == '@') {
            std::vector<std::string> listed = list_of(argv[i] + 1);
            files.insert(files.end(), listed.begin(), listed.end());
        } else {
            files.push_back(argv[i]);
        }
    }
    std::filesystem::path made;
    if (files.empty()) files = made_set(&made);
    if (files.empty()) return 2;

    printf("compiler %s; flags %s; sanitizers %s\n", TARNWELL_COMPILER, TARNWELL_FLAGS, sanitizers());
    printf("file\twidth\theight\tinput bytes\tpixel bytes\tbest ms\tmedian ms\tMB/s\n");
    int counted = 0;
    double totalBytes = 0, totalBest = 0;
    for (const std::string& name : files) {
        bool ok = false;
        std::string data = read_file(name, &ok);
        if (!ok) {
            printf("%s\tunreadable\n", name.c_str());
            continue;
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
        std::vector<double> times;
        int32_t width = 0, height = 0, transparent = -1;
        bool decoded = true;
        for (int run = 0; run < repeat && decoded; run++) {
            RGBQUAD colors[256];
            auto start = std::chrono::steady_clock::now();
            uint8_t* pixels = GIF_Decode(bytes, static_cast<int32_t>(data.size()), &width, &height, colors, &transparent);
            auto end = std::chrono::steady_clock::now();
            decoded = pixels != nullptr;
            HT_Free(pixels);
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        if (!decoded) {
            GifFirstImage first;
            bool over = Gif_FindFirstImage(bytes, data.size(), &first) &&
                        static_cast<int64_t>(first.width) * first.height > IMAGE_PIXELS_MAX;
            printf("%s\t%s\t%zu\n", name.c_str(), over ? "over the cap" : "failed", data.size());
            continue;
        }
        std::sort(times.begin(), times.end());
        double best = times.front(), median = times[times.size() / 2];
        double pixels = static_cast<double>(width) * height;
        printf("%s\t%d\t%d\t%zu\t%.0f\t%.3f\t%.3f\t%.1f\n", name.c_str(), width, height, data.size(), pixels, best,
               median, best > 0 ? pixels / 1e6 / (best / 1000) : 0.0);
        counted++;
        totalBytes += pixels;
        totalBest += best;
    }
    printf("total\t%d files\t%.0f pixel bytes\t%.3f ms\t%.1f MB/s\n", counted, totalBytes, totalBest,
           totalBest > 0 ? totalBytes / 1e6 / (totalBest / 1000) : 0.0);
    if (!made.empty()) std::filesystem::remove_all(made);
    return 0;
}
