// The GIF decoder: the first image of a GIF87a or GIF89a file held in memory, as
// 8-bit pixels in the rows of a device-independent bitmap (bottom-up, 4-byte aligned).
#ifndef GIF_H
#define GIF_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

// The largest picture the decoders make, in pixels; a larger one is refused whole.
enum { IMAGE_PIXELS_MAX = 64 * 1024 * 1024 };

// The pixels (the caller frees them with HT_Free), or none when the data is not a GIF,
// holds no image, is larger than IMAGE_PIXELS_MAX or memory runs out. colors receives
// 256 quads, those past the image's colour count black; transparent -1 when there is
// none, else 0-255. Data that end inside the image give what was decoded, the rest 0.
uint8_t* GIF_Decode(const uint8_t* data, int32_t length, int32_t* width, int32_t* height, RGBQUAD* colors,
                    int32_t* transparent);

#endif
