// Fuzz target of the X bitmap parser: the text in a heap block of its exact size; the
// result is none or a bitmap within the caps whose every byte is read and whose row
// padding is zero.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "browser/document/include/GIF.h"
#include "browser/document/include/Image.h"
#include "generic/shared/HTAlloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    std::unique_ptr<char[]> text(new char[size ? size : 1]);
    if (size) memcpy(text.get(), data, size);
    int32_t width = -1, height = -1;
    uint8_t* bits = XBM_Parse(text.get(), static_cast<int32_t>(size), &width, &height);
    if (!bits) {
        if (width != 0 || height != 0) {
            fprintf(stderr, "broken promise: a size without a bitmap\n");
            abort();
        }
        return 0;
    }
    if (width < 1 || height < 1 || width > 32767 || height > 32767 ||
        static_cast<int64_t>(width) * height > IMAGE_PIXELS_MAX) {
        fprintf(stderr, "broken promise: size %d x %d\n", width, height);
        abort();
    }
    size_t bytes = (static_cast<size_t>(width) + 7) / 8;
    size_t stride = (bytes + 3) & ~static_cast<size_t>(3);
    for (size_t y = 0; y < static_cast<size_t>(height); y++) {
        for (size_t x = 0; x < stride; x++) {
            if (x >= bytes && bits[y * stride + x] != 0) {
                fprintf(stderr, "broken promise: padding not zero in row %zu\n", y);
                abort();
            }
        }
    }
    HT_Free(bits);
    return 0;
}
