// Stand-in for the GIF decoder.
#include "browser/document/include/GIF.h"
#include "StubLog.h"

// Logs the call and returns null; width, height, colors and transparent are logged only as
// pointers and keep the caller's values.
uint8_t* GIF_Decode(const uint8_t* data, int32_t length, int32_t* width, int32_t* height, RGBQUAD* colors,
                    int32_t* transparent) {
    StubCall("GIF_Decode").arg(data).arg(length).arg(width).arg(height).arg(colors).arg(transparent);
    return nullptr;
}
