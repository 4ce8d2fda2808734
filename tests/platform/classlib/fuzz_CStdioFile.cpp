// Seeded random files through CStdioFile's text mode: ReadString's pieces and positions,
// and Read's bytes, must agree with a plain model of the translation, whatever the line
// ends, the limits and the buffer boundaries.
#include "platform/classlib/core/CStdioFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FileBytes.h"

namespace {

// The file as text mode reads it: each translated byte with the offset after it.
struct Translated {
    std::string bytes;
    std::vector<DWORD> endOffsets;
};

Translated Translate(const std::string& raw)
{
    Translated t;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
            t.bytes += '\n';
            i++;
        } else {
            t.bytes += raw[i];
        }
        t.endOffsets.push_back(static_cast<DWORD>(i + 1));
    }
    return t;
}

}  // namespace

TEST(CStdioFileFuzz, RandomFilesReadAsTheModelSays)
{
    std::mt19937 rng(20240611);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1a', '\xff', ' '};
    for (int round = 0; round < 300; round++) {
        size_t length = rng() % (round % 10 == 0 ? 9000 : 300);
        std::string raw;
        for (size_t i = 0; i < length; i++)
            raw += alphabet[rng() % sizeof alphabet];
        WriteBytes("fuzz_stdio.txt", raw);
        Translated model = Translate(raw);

        CStdioFile f("fuzz_stdio.txt", CFile::modeRead);
        size_t at = 0;
        std::vector<char> buf(400);
        for (;;) {
            UINT max = rng() % 300;
            char* got = f.ReadString(buf.data(), max);
            // What the model says this call gives.
            std::string want;
            if (max >= 2) {
                while (at + want.size() < model.bytes.size() && want.size() < max - 1) {
                    want += model.bytes[at + want.size()];
                    if (want.back() == '\n')
                        break;
                }
            }
            if (want.empty()) {
                ASSERT_EQ(nullptr, got) << "round " << round << " at " << at << " max " << max;
                if (max >= 2)
                    break;   // the end
                continue;
            }
            ASSERT_NE(nullptr, got) << "round " << round << " at " << at;
            ASSERT_EQ(want, std::string(got)) << "round " << round << " at " << at << " max " << max;
            at += want.size();
            ASSERT_EQ(model.endOffsets[at - 1], f.GetPosition()) << "round " << round << " at " << at;
        }
        ASSERT_EQ(model.bytes.size(), at) << "round " << round;

        // Block reads from a random kept place.
        size_t from = model.bytes.empty() ? 0 : rng() % model.bytes.size();
        DWORD offset = from == 0 ? 0 : model.endOffsets[from - 1];
        f.Seek(static_cast<LONG>(offset), CFile::begin);
        std::string rest;
        char block[97];
        for (UINT n; (n = f.Read(block, 1 + rng() % sizeof block)) > 0;)
            rest.append(block, n);
        ASSERT_EQ(model.bytes.substr(from), rest) << "round " << round << " from " << from;
    }
}
