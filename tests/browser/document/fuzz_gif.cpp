// Fuzz target of the GIF decoder: the input in a heap block of its exact size; the
// result is none or a picture within the caps whose every byte is read, with the
// colour entries past the image's count black and a transparent index of -1 to 255.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "browser/document/include/GIF.h"
#include "generic/shared/HTAlloc.h"
#include "GifWalk.h"

namespace {

[[noreturn]] void broken(const char* what, long value) {
    fprintf(stderr, "broken promise: %s (%ld)\n", what, value);
    abort();
}

}  // namespace

// Pictures past this many pixels only cost time: their zeroed arrays hold nothing the
// decoder's paths have not met in smaller ones (the cap itself is in test_GIF).
const int64_t kFuzzPixels = 1 << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    GifFirstImage first;
    if (Gif_FindFirstImage(data, size, &first) && static_cast<int64_t>(first.width) * first.height > kFuzzPixels)
        return 0;
    std::unique_ptr<uint8_t[]> input(new uint8_t[size ? size : 1]);
    if (size) memcpy(input.get(), data, size);
    int32_t width = -1, height = -1, transparent = -2;
    RGBQUAD colors[256];
    uint8_t* pixels = GIF_Decode(input.get(), static_cast<int32_t>(size), &width, &height, colors, &transparent);
    if (transparent < -1 || transparent > 255) broken("transparent index", transparent);
    if (!pixels) {
        if (width != 0 || height != 0) broken("a size without pixels", width);
        return 0;
    }
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        static_cast<int64_t>(width) * height > IMAGE_PIXELS_MAX)
        broken("size", static_cast<long>(width) * height);
    size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    unsigned sum = 0;
    for (size_t i = 0; i < stride * static_cast<size_t>(height); i++) sum += pixels[i];
    HT_Free(pixels);
    if (!Gif_FindFirstImage(data, size, &first)) broken("an image the walk does not find", sum);
    for (int i = first.colours; i < 256; i++) {
        if (colors[i].rgbRed | colors[i].rgbGreen | colors[i].rgbBlue | colors[i].rgbReserved)
            broken("a colour past the count", i);
    }
    return 0;
}
