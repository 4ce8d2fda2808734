// The GIF decoder: row order and padding, interlacing, transparency and colour tables
// on files built here; the crafted fixtures (odd code sizes, chains); bad input; every
// prefix of three fixtures; a heap that runs out.
#include "browser/document/include/GIF.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "tests/generic/shared/TestHeap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which callers
// notice because it decodes to no image or fails their own check.
std::string Fixture(const std::string& name) {
    std::ifstream file(std::string(TARNWELL_FIXTURES) + "/browser/document/images/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// GIF stores 16-bit numbers with the low byte first.
void Put16(Bytes& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 255));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// LZW data of 8-bit literals: a clear code every 200 pixels keeps the codes 9 bits wide.
Bytes Literals(const std::vector<int>& pixels) {
    // With 8-bit pixels, 256 is the clear code, 257 the end code and 258 the first free entry. The
    // 200 pixels after a clear add fewer than 200 entries, so the table stays below 512, where
    // codes would grow to 10 bits.
    Bytes data;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
        // Codes are packed from the low bit up, each placed above the bits still waiting. Fewer
        // than 8 bits wait between calls, so at most 17 are held at once.
        bits |= static_cast<uint32_t>(code) << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<uint8_t>(bits));
    };
    for (size_t i = 0; i < pixels.size(); i++) {
        if (i % 200 == 0) put(256);
        put(pixels[i]);
    }
    put(257);
    // The bits left after the end code go out as a last byte filled up with zeros.
    if (count) data.push_back(static_cast<uint8_t>(bits));
    return data;
}

// The defaults describe a 1 by 1 image with a global map of four colours, so each test sets only
// what it is about. The number of pixels is not tied to the size: fewer make data that ends inside
// the image.
struct Gif {
    const char* version = "89a";
    int width = 1;
    int height = 1;
    int globalColours = 4;         // 0: no global map
    int localColours = 0;
    bool interlaced = false;
    std::vector<Bytes> extensions;   // each: label, then the blocks' bytes with their lengths
    std::vector<int> pixels;
};

Bytes Build(const Gif& g) {
    Bytes out = {'G', 'I', 'F'};
    out.insert(out.end(), g.version, g.version + 3);
    Put16(out, g.width);
    Put16(out, g.height);
    // The header stores a map's size as b, meaning 2 << b entries: 2 colours give 0 and 4 give 1.
    // The counts must be powers of two, since exactly that many entries are written.
    auto bits_of = [](int colours) {
        int b = 0;
        while ((2 << b) < colours) b++;
        return b;
    };
    out.push_back(static_cast<uint8_t>(g.globalColours ? 0x80 | bits_of(g.globalColours) : 0));
    out.push_back(0);
    out.push_back(0);
    // Red is 10 times the index here but 255 minus the index in a local map, so the red of entry
    // 1, 10 or 254, tells which map the decoder used.
    for (int i = 0; i < g.globalColours; i++) out.insert(out.end(), {uint8_t(i * 10), uint8_t(i * 20), uint8_t(i * 30)});
    for (const Bytes& e : g.extensions) {
        out.push_back('!');
        out.insert(out.end(), e.begin(), e.end());
    }
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, g.width);
    Put16(out, g.height);
    out.push_back(static_cast<uint8_t>((g.interlaced ? 0x40 : 0) | (g.localColours ? 0x80 | bits_of(g.localColours) : 0)));
    for (int i = 0; i < g.localColours; i++) out.insert(out.end(), {uint8_t(255 - i), 7, 9});
    out.push_back(8);
    Bytes data = Literals(g.pixels);
    // Image data is split into blocks of at most 255 bytes, each after its length byte; a zero
    // length ends the list.
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

// Counts from 1, so that a pixel the decoder never wrote still shows as 0.
std::vector<int> Count(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; i++) v.push_back(i + 1);
    return v;
}

struct Decoded {
    bool image = false;
    // The decoder reports -1 for no transparent colour, so -2 would show that it never set the
    // value.
    int32_t width = 0, height = 0, transparent = -2;
    RGBQUAD colors[256];
    std::string memory;   // the array as it is, padded rows, last row first
    std::string top;      // the rows top first, without padding, in hex
};

// The data in an exact-size heap block, so that a read past it is caught.
Decoded Decode(const void* bytes, size_t size) {
    Decoded d;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    // An empty vector may hand over a null pointer, which must not reach memcpy.
    if (size) memcpy(copy.get(), bytes, size);
    uint8_t* pixels = GIF_Decode(copy.get(), static_cast<int32_t>(size), &d.width, &d.height, d.colors, &d.transparent);
    if (!pixels) return d;
    d.image = true;
    // Rows are padded to a multiple of 4 bytes: a width of 3 gives a stride of 4.
    size_t stride = (static_cast<size_t>(d.width) + 3) & ~static_cast<size_t>(3);
    d.memory.assign(reinterpret_cast<char*>(pixels), stride * static_cast<size_t>(d.height));
    // The last row of the image comes first in memory, so walking y downwards lists the rows from
    // the top.
    for (int32_t y = d.height - 1; y >= 0; y--) {
        for (int32_t x = 0; x < d.width; x++) {
            char hex[3];
            snprintf(hex, sizeof hex, "%02x", pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]);
            d.top += hex;
        }
        if (y) d.top += ' ';
    }
    // The pixel array belongs to the caller and goes back with the matching HT_Free.
    HT_Free(pixels);
    return d;
}
Decoded Decode(const Bytes& b) { return Decode(b.data(), b.size()); }
Decoded Decode(const std::string& s) { return Decode(s.data(), s.size()); }

Bytes GraphicControl(uint8_t flags, uint8_t index, uint8_t length = 4) {
    Bytes e = {0xF9, length, flags, 0, 0, index};
    // A length of 3 cuts off the colour index, which gives a block that is too short but still
    // properly ended by the zero below.
    e.resize(2 + length);
    e.push_back(0);
    return e;
}

TEST(GIFTest, RowsComeBackBottomUpAndPadded) {
    struct Case {
        const char* name;
        Gif gif;
        const char* memory;   // the array's bytes in hex
    };
    Gif threeByTwo;
    threeByTwo.width = 3;
    threeByTwo.height = 2;
    threeByTwo.pixels = {1, 2, 3, 4, 5, 6};
    Gif fourByTwo = threeByTwo;
    fourByTwo.width = 4;
    fourByTwo.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    Gif interlaced;
    interlaced.height = 10;
    interlaced.interlaced = true;
    // The second value stored belongs to row 8. Row 9 gets the tenth and comes first in memory, so
    // the array starts with 0a, then 02.
    interlaced.pixels = Count(10);   // rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 in turn
    Gif cutShort = fourByTwo;
    cutShort.pixels = {9, 9, 9};     // the rest stays 0
    const Case cases[] = {
        {"3 x 2: rows of 4 bytes, padding 0", threeByTwo, "04050600" "01020300"},
        {"4 x 2: the rows reversed", fourByTwo, "05060708" "01020304"},
        {"interlaced 1 x 10", interlaced,
         "0a000000" "02000000" "09000000" "05000000" "08000000" "03000000" "07000000" "04000000" "06000000" "01000000"},
        {"data ending inside the image", cutShort, "00000000" "09090900"},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(Build(c.gif));
        ASSERT_TRUE(d.image) << c.name;
        std::string hex;
        for (unsigned char b : d.memory) {
            char h[3];
            snprintf(h, sizeof h, "%02x", b);
            hex += h;
        }
        EXPECT_EQ(hex, c.memory) << c.name;
        EXPECT_EQ(d.width, c.gif.width) << c.name;
        EXPECT_EQ(d.height, c.gif.height) << c.name;
    }
}

TEST(GIFTest, TransparencyAndColourTables) {
    struct Case {
        const char* name;
        Gif gif;
        int transparent;
        int colours;          // entries given; the rest must be black
        int firstRed;         // red of entry 1
    };
    Gif plain;
    plain.pixels = {1};
    Gif transparent = plain;
    transparent.extensions = {GraphicControl(1, 3)};
    Gif bitClear = plain;
    bitClear.extensions = {GraphicControl(0, 3)};
    Gif shortBlock = plain;
    // The transparency bit is set but the index byte is missing, so no transparent colour may be
    // reported.
    shortBlock.extensions = {GraphicControl(1, 3, 3)};
    Gif lastWins = plain;
    lastWins.extensions = {GraphicControl(1, 3), {0xFE, 2, 'h', 'i', 0}, GraphicControl(1, 2)};
    Gif old = plain;
    old.version = "87a";
    Gif local = plain;
    local.localColours = 2;
    Gif none = plain;
    // Without a global map its size field is 0, which still counts as 2 colours. The decoder fills
    // in the greys 0 and 255, hence the red of 255 for entry 1.
    none.globalColours = 0;
    Gif noneLocal = none;
    noneLocal.localColours = 4;
    const Case cases[] = {
        {"no extension", plain, -1, 4, 10},
        {"transparency bit set", transparent, 3, 4, 10},
        {"transparency bit clear", bitClear, -1, 4, 10},
        {"a Graphic Control block under 4 bytes", shortBlock, -1, 4, 10},
        {"the last block before the image, past a comment", lastWins, 2, 4, 10},
        {"GIF87a", old, -1, 4, 10},
        {"a local map takes the place of the global one", local, -1, 2, 254},
        {"no map at all: grey levels over the global count 2", none, -1, 2, 255},
        {"only a local map", noneLocal, -1, 4, 254},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(Build(c.gif));
        ASSERT_TRUE(d.image) << c.name;
        EXPECT_EQ(d.transparent, c.transparent) << c.name;
        EXPECT_EQ(d.colors[1].rgbRed, c.firstRed) << c.name;
        for (int i = c.colours; i < 256; i++) {
            // Joining the four bytes with OR checks in one step that an entry beyond the map is
            // all zero. With a local map of 2 colours, entries 2 and 3 of the global map must not
            // show through.
            EXPECT_EQ(d.colors[i].rgbRed | d.colors[i].rgbGreen | d.colors[i].rgbBlue | d.colors[i].rgbReserved, 0)
                << c.name << ", entry " << i;
        }
    }
}

TEST(GIFTest, CraftedFiles) {
    struct Case {
        const char* file;
        int width, height;
        const char* top;      // the rows top first; none: checked below
    };
    const Case cases[] = {
        {"size0.gif", 3, 2, "000000 000000"},
        {"size1.gif", 4, 2, "00010100 01010101"},
        // Code sizes past 11: the first code ends the image.
        {"size12.gif", 4, 2, "00000000 00000000"},
        {"size31.gif", 4, 2, "00000000 00000000"},
        {"size255.gif", 4, 2, "00000000 00000000"},
        // Two entries each other's prefix: the chain ends the image when the stack is full.
        {"looping_chain.gif", 8, 4, "0700000700000000 0000000000000000 0000000000000000 0000000000000000"},
        {"no_colour_table.gif", 4, 1, "00010203"},
        {"long_chain.gif", 2900, 2900, nullptr},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(Fixture(std::string("crafted/") + c.file));
        ASSERT_TRUE(d.image) << c.file;
        EXPECT_EQ(d.width, c.width) << c.file;
        EXPECT_EQ(d.height, c.height) << c.file;
        if (c.top) {
            EXPECT_EQ(d.top, c.top) << c.file;
        } else {
            // The 2900 by 2900 image is too large to write out, so the test only requires that its
            // hex text holds no digits but 0 and 5.
            EXPECT_EQ(d.top.find_first_not_of("05 "), std::string::npos) << c.file;
        }
    }
    Decoded grey = Decode(Fixture("crafted/no_colour_table.gif"));
    // Four grey levels are spread evenly from 0 to 255, in steps of 255 / 3 = 85.
    const int levels[] = {0, 85, 170, 255};
    for (int i = 0; i < 4; i++) EXPECT_EQ(grey.colors[i].rgbGreen, levels[i]) << "grey " << i;
}

TEST(GIFTest, BadInputGivesNoImageOrAPartOfOne) {
    Gif one;
    one.pixels = {1};
    Bytes valid = Build(one);
    // The signature and screen header take 13 bytes and the four map entries 12, so the image
    // itself starts at byte 25.
    Bytes header(valid.begin(), valid.begin() + 13 + 12);   // header, screen and global map
    Gif huge = one;
    huge.width = 65535;
    huge.height = 65535;
    Bytes pastEnd = valid;
    // The single pixel makes three 9-bit codes, 27 bits in 4 bytes. Its length byte, those 4
    // bytes, the zero and the trailer are the last 7 bytes of the file, so this changes the length
    // from 4 to 200.
    pastEnd[pastEnd.size() - 7] = 200;   // the data block claims more than there is
    Bytes noise = header;
    for (uint32_t i = 0, x = 1; i < 10 * 1000 * 1000; i++) {
        // A fixed start value makes the noise the same on each run, and the top byte is taken
        // because the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>(x >> 24));
    }
    Gif zeroWide = one;
    zeroWide.width = 0;
    Bytes trailerFirst = header;
    trailerFirst.push_back(';');
    Bytes otherVersion = valid;
    otherVersion[4] = '8';
    // An extension block that runs past the end: what follows is not read as an image.
    Bytes extensionPastEnd = header;
    // The four data bytes are followed by 0xC5, a further block of 197 bytes, while only 18 bytes
    // are left after it.
    extensionPastEnd.insert(extensionPastEnd.end(), {'!', 0xF9, 4, 0, 0, 0, 0, 0xC5});
    extensionPastEnd.insert(extensionPastEnd.end(), valid.begin() + 25, valid.end());
    const int kEither = -1;
    struct Case {
        const char* name;
        Bytes data;
        int image;   // 1, 0 or either
    };
    const Case cases[] = {
        {"only GIF89a", Bytes(valid.begin(), valid.begin() + 6), false},
        {"ends right after the header", header, false},
        {"no image before the trailer", trailerFirst, false},
        {"another version", otherVersion, false},
        {"65535 x 65535", Build(huge), false},
        {"width 0", Build(zeroWide), false},
        {"a block length past the end", pastEnd, true},
        {"an extension's block length past the end", extensionPastEnd, false},
        {"10 MB of noise after a valid header", noise, kEither},
        {"nothing", Bytes(), false},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.data);
        // For the noise either outcome is accepted; that row tests that the decoder comes back at
        // all.
        if (c.image != kEither) EXPECT_EQ(d.image, c.image == 1) << c.name;
        if (!d.image) {
            // A failed decode must still set its outputs, to width 0 and no transparent colour,
            // even for empty input.
            EXPECT_EQ(d.width, 0) << c.name;
            EXPECT_EQ(d.transparent, -1) << c.name;
        }
    }
}

TEST(GIFTest, EveryPrefixGivesNoImageOrAPartialOne) {
    for (const char* name : {"corpus/lzw_local.gif", "corpus/gs_transparent.gif", "corpus/pil_noise256_interlaced.gif"}) {
        std::string whole = Fixture(name);
        ASSERT_FALSE(whole.empty()) << name;
        Decoded full = Decode(whole);
        ASSERT_TRUE(full.image) << name;
        for (size_t n = 0; n < whole.size(); n++) {
            // A cut file may give no image. If it gives one, the size must be that of the whole
            // file, however few pixels were read; the pixels themselves are not compared.
            Decoded d = Decode(whole.data(), n);
            if (!d.image) continue;
            ASSERT_EQ(d.width, full.width) << name << " cut at " << n;
            ASSERT_EQ(d.height, full.height) << name << " cut at " << n;
        }
    }
}

TEST(GIFTest, AHeapThatRunsOutGivesNoImageAndLeaksNothing) {
    Gif g;
    g.width = 3;
    g.height = 3;
    g.pixels = Count(9);
    Bytes data = Build(g);
    // Makes the first, second and third allocation fail in turn. Each of them must turn into a
    // result without an image.
    for (long failAt = 0; failAt < 3; failAt++) {
        FailingHeap heap(failAt);
        Decoded d = Decode(data);
        EXPECT_FALSE(d.image) << "allocation " << failAt << " fails";
    }
    // With no failure asked for, the same bytes decode, so the refusals above came from the heap
    // and not from the data.
    FailingHeap none;
    EXPECT_TRUE(Decode(data).image);
}

}  // namespace
