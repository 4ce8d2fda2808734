// The GIF decoder: header, colour maps and extensions up to the first image, its LZW
// data (12-bit codes) read into an indexed pixel array, then the rows turned into the
// bottom-up, 4-byte aligned order of a device-independent bitmap.
#include "GIF.h"

#include <string.h>

#include <algorithm>

#include "generic/shared/HTAlloc.h"

namespace {

const int kCodeLimit = 4096;        // 12-bit codes
const int kStackSize = 8192;
const int kColours = 256;
const int kBlockBytes = 255;
const int kReaderBytes = 280;       // carried bytes, one block, and room for a 3-byte read

// Early end of the image data.
const int kEnd = -2;

// One decode's state; nothing survives it.
struct Decoder {
    const uint8_t* data;
    size_t length;
    size_t at;
    int globalCount;
    uint8_t globalMap[3][kColours];    // red, green, blue planes
    uint8_t localMap[3][kColours];
    int transparent;
    bool lastBlockEmpty;
    // The code reader.
    uint8_t buffer[kReaderBytes];
    int currentBit;
    int lastBit;
    int lastByte;
    bool done;
    // LZW.
    int initialSize;
    int codeSize;
    int clear;
    int end;
    int nextFree;
    int limit;
    int firstCode;
    int oldCode;
    bool fresh;
    uint16_t prefix[kCodeLimit];
    uint16_t suffix[kCodeLimit];
    uint16_t stack[kStackSize];
    int sp;
};

// A read past the end ends the data: nothing after it is read as the file's own.
bool GIF_Read(Decoder& d, uint8_t* out, size_t count) {
    if (d.length - d.at < count) {
        d.at = d.length;
        return false;
    }
    memcpy(out, d.data + d.at, count);
    d.at += count;
    return true;
}

bool GIF_ReadColorMap(Decoder& d, int count, uint8_t planes[3][kColours]) {
    uint8_t rgb[3];
    for (int i = 0; i < count; i++) {
        if (!GIF_Read(d, rgb, 3)) return false;
        for (int c = 0; c < 3; c++) planes[c][i] = rgb[c];
    }
    return true;
}

int GIF_GetDataBlock(Decoder& d, uint8_t* out) {
    uint8_t count;
    if (!GIF_Read(d, &count, 1)) return -1;
    d.lastBlockEmpty = count == 0;
    if (count && !GIF_Read(d, out, count)) return -1;
    return count;
}

void skip_blocks(Decoder& d) {
    uint8_t block[kBlockBytes];
    while (GIF_GetDataBlock(d, block) > 0) {
    }
}

void GIF_DoExtension(Decoder& d, uint8_t label) {
    uint8_t block[kBlockBytes];
    if (label == 0xF9) {
        int count = GIF_GetDataBlock(d, block);
        // A shorter block has no index in it.
        if (count >= 4 && (block[0] & 1)) d.transparent = block[3];
        // An empty first block already ended the extension.
        if (count <= 0) return;
    }
    skip_blocks(d);
}

void GIF_InitLZW(Decoder& d, int size) {
    // Sizes past 11 would need codes past 12 bits: the clear code then counts as
    // 4096, and the first code ends the image.
    d.initialSize = size > 11 ? 12 : size;
    d.clear = size > 11 ? kCodeLimit : 1 << size;
    d.end = d.clear + 1;
    d.codeSize = d.initialSize + 1;
    d.limit = 2 * d.clear;
    d.nextFree = d.clear + 2;
    // Nothing to read yet: the first code refills.
    d.currentBit = 16;
    d.lastBit = 16;
    d.lastByte = 2;
    d.done = false;
    d.fresh = true;
    d.sp = 0;
    memset(d.buffer, 0, sizeof d.buffer);
}

int GIF_GetCode(Decoder& d, int size) {
    if (d.fresh) {
        d.fresh = false;
        return d.clear;
    }
    // Refill until the code is in the buffer: the unread bytes move to the front and the
    // next block goes behind them (blocks of one byte need more than one turn).
    while (d.currentBit + size > d.lastBit) {
        if (d.done) return -1;
        int from = d.currentBit >> 3;
        int keep = d.lastByte - from;
        if (keep < 0) keep = 0;
        memmove(d.buffer, d.buffer + d.lastByte - keep, static_cast<size_t>(keep));
        d.currentBit -= (d.lastByte - keep) * 8;
        int count = GIF_GetDataBlock(d, d.buffer + keep);
        if (count <= 0) {
            // A failed read counts as the empty block.
            count = 0;
            d.done = true;
        }
        d.lastByte = keep + count;
        d.lastBit = d.lastByte * 8;
    }
    int byte = d.currentBit >> 3;
    uint32_t bits = d.buffer[byte] | static_cast<uint32_t>(d.buffer[byte + 1]) << 8 |
                    static_cast<uint32_t>(d.buffer[byte + 2]) << 16;
    int code = static_cast<int>((bits >> (d.currentBit & 7)) & ((1u << size) - 1));
    d.currentBit += size;
    return code;
}

inline bool push(Decoder& d, int value) {
    if (d.sp >= kStackSize) return false;
    d.stack[d.sp++] = static_cast<uint16_t>(value);
    return true;
}

int GIF_LZWReadByte(Decoder& d) {
    if (d.sp > 0) return d.stack[--d.sp];
    for (;;) {
        int code = GIF_GetCode(d, d.codeSize);
        if (code < 0) return code;
        if (code == d.clear) {
            if (d.clear >= kCodeLimit) return kEnd;
            for (int i = 0; i < d.clear; i++) {
                d.prefix[i] = 0;
                d.suffix[i] = static_cast<uint16_t>(i);
            }
            for (int i = d.clear; i < kCodeLimit; i++) d.prefix[i] = d.suffix[i] = 0;
            d.codeSize = d.initialSize + 1;
            d.limit = 2 * d.clear;
            d.nextFree = d.clear + 2;
            d.sp = 0;
            do {
                d.firstCode = d.oldCode = GIF_GetCode(d, d.codeSize);
            } while (d.firstCode == d.clear);
            return d.firstCode;
        }
        if (code == d.end) {
            if (!d.lastBlockEmpty) skip_blocks(d);
            return kEnd;
        }
        int incoming = code;
        if (code >= d.nextFree) {
            if (!push(d, d.firstCode)) return kEnd;
            code = d.oldCode;
        }
        // Corrupt tables can loop through several codes: a chain that would overflow
        // the stack ends the image.
        while (code >= d.clear) {
            if (!push(d, d.suffix[code])) return kEnd;
            if (d.prefix[code] == code) break;
            code = d.prefix[code];
        }
        d.firstCode = d.suffix[code];
        if (!push(d, d.firstCode)) return kEnd;
        if (d.nextFree < kCodeLimit) {
            d.prefix[d.nextFree] = static_cast<uint16_t>(d.oldCode);
            d.suffix[d.nextFree] = static_cast<uint16_t>(d.firstCode);
            d.nextFree++;
            if (d.nextFree >= d.limit && d.limit < kCodeLimit) {
                d.limit *= 2;
                d.codeSize++;
            }
        }
        d.oldCode = incoming;
        return d.stack[--d.sp];
    }
}

// Fills the pixels in file order (rows in four passes when interlaced); an early end
// leaves the rest 0.
uint8_t* GIF_ReadImage(Decoder& d, const uint8_t planes[3][kColours], int count, int32_t width, int32_t height,
                       bool interlaced, RGBQUAD* colors) {
    size_t w = static_cast<size_t>(width);
    size_t h = static_cast<size_t>(height);
    uint8_t* pixels = static_cast<uint8_t*>(HT_Calloc(w, h));
    if (!pixels) return nullptr;
    memset(colors, 0, kColours * sizeof(RGBQUAD));
    for (int i = 0; i < count && i < kColours; i++) {
        colors[i].rgbRed = planes[0][i];
        colors[i].rgbGreen = planes[1][i];
        colors[i].rgbBlue = planes[2][i];
    }
    uint8_t size;
    if (!GIF_Read(d, &size, 1)) return pixels;
    GIF_InitLZW(d, size);
    if (!interlaced) {
        for (size_t i = 0, n = w * h; i < n; i++) {
            int value = GIF_LZWReadByte(d);
            if (value < 0) return pixels;
            pixels[i] = static_cast<uint8_t>(value);
        }
        return pixels;
    }
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : kPasses) {
        for (size_t row = static_cast<size_t>(pass[0]); row < h; row += static_cast<size_t>(pass[1])) {
            uint8_t* out = pixels + row * w;
            for (size_t x = 0; x < w; x++) {
                int value = GIF_LZWReadByte(d);
                if (value < 0) return pixels;
                out[x] = static_cast<uint8_t>(value);
            }
        }
    }
    return pixels;
}

void GIF_FlipRows(uint8_t* pixels, size_t width, size_t height) {
    for (size_t top = 0, bottom = height ? height - 1 : 0; top < bottom; top++, bottom--)
        std::swap_ranges(pixels + top * width, pixels + (top + 1) * width, pixels + bottom * width);
}

// A new array of 4-byte aligned rows, last row first, the padding 0; the old one is
// freed either way.
uint8_t* GIF_PadRows(uint8_t* pixels, size_t width, size_t height) {
    size_t stride = (width + 3) & ~static_cast<size_t>(3);
    uint8_t* padded = static_cast<uint8_t*>(HT_Calloc(stride, height));
    if (padded) {
        for (size_t row = 0; row < height; row++)
            memcpy(padded + (height - 1 - row) * stride, pixels + row * width, width);
    }
    HT_Free(pixels);
    return padded;
}

}  // namespace

uint8_t* GIF_Decode(const uint8_t* data, int32_t length, int32_t* width, int32_t* height, RGBQUAD* colors,
                    int32_t* transparent) {
    RGBQUAD unused[kColours];
    if (!colors) colors = unused;
    memset(colors, 0, kColours * sizeof(RGBQUAD));
    if (width) *width = 0;
    if (height) *height = 0;
    if (transparent) *transparent = -1;
    if (!data || length <= 0) return nullptr;

    Decoder* d = static_cast<Decoder*>(HT_Calloc(1, sizeof(Decoder)));
    if (!d) return nullptr;
    d->data = data;
    d->length = static_cast<size_t>(length);
    d->transparent = -1;

    uint8_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    uint8_t header[13];
    if (!GIF_Read(*d, header, 6) || memcmp(header, "GIF", 3) != 0 ||
        (memcmp(header + 3, "87a", 3) != 0 && memcmp(header + 3, "89a", 3) != 0) || !GIF_Read(*d, header, 7)) {
        HT_Free(d);
        return nullptr;
    }
    uint8_t packed = header[4];
    d->globalCount = 2 << (packed & 7);
    bool ok = true;
    if (packed & 0x80) {
        ok = GIF_ReadColorMap(*d, d->globalCount, d->globalMap);
        for (int i = 0; ok && i < d->globalCount; i++) {
            colors[i].rgbRed = d->globalMap[0][i];
            colors[i].rgbGreen = d->globalMap[1][i];
            colors[i].rgbBlue = d->globalMap[2][i];
        }
    } else {
        // No map of the file's own: grey levels over its colour count.
        for (int i = 0; i < d->globalCount; i++)
            d->globalMap[0][i] = d->globalMap[1][i] = d->globalMap[2][i] =
                static_cast<uint8_t>(i * 255 / (d->globalCount - 1));
    }
    while (ok && !pixels) {
        uint8_t c;
        if (!GIF_Read(*d, &c, 1)) break;
        if (c == '!') {
            uint8_t label;
            if (!GIF_Read(*d, &label, 1)) break;
            GIF_DoExtension(*d, label);
            continue;
        }
        // The trailer before an image, or any other byte: no picture.
        if (c != ',') break;
        uint8_t descriptor[9];
        if (!GIF_Read(*d, descriptor, 9)) break;
        w = descriptor[4] | descriptor[5] << 8;
        h = descriptor[6] | descriptor[7] << 8;
        uint8_t flags = descriptor[8];
        if (w == 0 || h == 0 || static_cast<int64_t>(w) * h > IMAGE_PIXELS_MAX) break;
        const uint8_t(*planes)[kColours] = d->globalMap;
        int count = d->globalCount;
        if (flags & 0x80) {
            count = 1 << ((flags & 7) + 1);
            if (!GIF_ReadColorMap(*d, count, d->localMap)) break;
            planes = d->localMap;
        }
        pixels = GIF_ReadImage(*d, planes, count, w, h, (flags & 0x40) != 0, colors);
        if (!pixels) break;
    }
    if (!pixels) {
        memset(colors, 0, kColours * sizeof(RGBQUAD));
        HT_Free(d);
        return nullptr;
    }
    if (transparent) *transparent = d->transparent;
    HT_Free(d);
    size_t uw = static_cast<size_t>(w), uh = static_cast<size_t>(h);
    if (uw % 4 == 0) {
        GIF_FlipRows(pixels, uw, uh);
    } else {
        pixels = GIF_PadRows(pixels, uw, uh);
        if (!pixels) {
            memset(colors, 0, kColours * sizeof(RGBQUAD));
            if (transparent) *transparent = -1;
            return nullptr;
        }
    }
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}
