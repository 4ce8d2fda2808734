// The GIF decoder: the first image of a GIF87a or GIF89a file held in memory, as
// 8-bit pixels in the rows of a device-independent bitmap (bottom-up, 4-byte aligned).
#ifndef GIF_H
#define GIF_H

#include <stdint.h>

#include "platform/wintypes/PlatformTypes.h"

// The pixels (the caller frees them), or none when the data is not a GIF or holds no
// image. colors receives 256 quads; transparent -1 when there is none.
uint8_t* GIF_Decode(const uint8_t* data, int32_t length, int32_t* width, int32_t* height, RGBQUAD* colors,
                    int32_t* transparent);

#endif
