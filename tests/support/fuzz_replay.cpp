// Plain driver for a fuzz target: replays every file of the seed corpus, then runs a
// burst of mutations of them from a fixed seed, so the ordinary test run exercises it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Feeds the target each seed unchanged, then mutated copies built from one random generator. The
// target's return value is ignored, so a failure shows as a crash or an abort inside it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIR [MUTATIONS]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream f(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // The mutation loop picks with rng() % seeds.size(), which an empty corpus would turn into a
    // division by zero.
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    for (const std::string& s : seeds) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    long mutations = argc > 2 ? std::atol(argv[2]) : 2000;
    // One stream serves all mutations: adding a seed or changing what an edit draws alters the
    // inputs that follow.
    std::mt19937 rng(1994);
    for (long i = 0; i < mutations; ++i) {
        std::string s = seeds[rng() % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            size_t at = s.empty() ? 0 : rng() % s.size();
            switch (rng() % 5) {
            case 0: if (!s.empty()) s[at] = static_cast<char>(rng()); break;
            // Seven characters are written and the literal's closing NUL is the eighth, so index 7
            // is valid and NUL comes up twice as often as the others.
            case 1: s.insert(at, 1, static_cast<char>("'\n\r >\0x"[rng() % 8])); break;
            case 2: if (!s.empty()) s.erase(at, 1 + rng() % 16); break;
            // substr stops at the seed's end, so the piece may be shorter than drawn.
            case 3: { const std::string& o = seeds[rng() % seeds.size()]; if (!o.empty()) s.insert(at, o.substr(rng() % o.size(), 1 + rng() % 64)); break; }
            case 4: if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8))); break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    std::printf("%zu seeds and %ld mutations ran\n", seeds.size(), mutations);
    return 0;
}
