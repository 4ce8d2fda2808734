// The placeholder records as both sides of the platform line make them.
#ifndef PLACEHOLDERS_H
#define PLACEHOLDERS_H

#include "browser/document/include/Image.h"

// A record of the given size with zeroed 8-bit pixels (rows padded to 4 bytes) and
// a 256-colour header for them; false, and the record empty, when memory runs out.
bool Placeholder_Make(ImageInfo* record, int32_t width, int32_t height);

#endif
