// gifdump FILE: what the GIF decoder makes of a file, for scripts that hold it against
// another decoder.
//   size W H
//   transparent T
//   colour I RRGGBB      (all 256 entries)
//   row Y HEX...         (top row first, W bytes each, no padding)
// Exit: 0; 1 the file cannot be read; 2 usage; 3 the decoder gives no image ("none").
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

#include "browser/document/include/GIF.h"
#include "generic/shared/HTAlloc.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: gifdump FILE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        fprintf(stderr, "gifdump: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int32_t width = 0, height = 0, transparent = -1;
    RGBQUAD colors[256];
    uint8_t* pixels = GIF_Decode(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()),
                                 &width, &height, colors, &transparent);
    if (!pixels) {
        printf("none\n");
        return 3;
    }
    printf("size %d %d\ntransparent %d\n", width, height, transparent);
    for (int i = 0; i < 256; i++)
        printf("colour %d %02x%02x%02x\n", i, colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue);
    size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    std::string line;
    for (int32_t y = 0; y < height; y++) {
        // The array is bottom-up.
        const uint8_t* row = pixels + static_cast<size_t>(height - 1 - y) * stride;
        line.clear();
        char hex[3];
        for (int32_t x = 0; x < width; x++) {
            snprintf(hex, sizeof hex, "%02x", row[x]);
            line += hex;
        }
        printf("row %d %s\n", y, line.c_str());
    }
    HT_Free(pixels);
    return 0;
}
