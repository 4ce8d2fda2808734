// The first image of a GIF found as the decoder walks the file (header, maps,
// extensions' blocks up to the empty one), without decoding it: for the fuzz target's
// colour check and the benchmark's over-cap mark.
#ifndef GIFWALK_H
#define GIFWALK_H

#include <stddef.h>
#include <stdint.h>

struct GifFirstImage {
    int width;
    int height;
    int colours;   // the count of the map the image uses
};

// False when the walk finds no image descriptor.
inline bool Gif_FindFirstImage(const uint8_t* d, size_t n, GifFirstImage* out) {
    if (n < 13) return false;
    int count = 2 << (d[10] & 7);
    size_t at = 13 + ((d[10] & 0x80) ? static_cast<size_t>(count) * 3 : 0);
    while (at < n) {
        uint8_t c = d[at++];
        if (c == '!') {
            at++;
            while (at < n) {
                uint8_t length = d[at++];
                at += length;
                if (length == 0) break;
            }
            continue;
        }
        if (c != ',' || n - at < 9) return false;
        out->width = d[at + 4] | d[at + 5] << 8;
        out->height = d[at + 6] | d[at + 7] << 8;
        uint8_t flags = d[at + 8];
        out->colours = (flags & 0x80) ? 1 << ((flags & 7) + 1) : count;
        return true;
    }
    return false;
}

#endif
