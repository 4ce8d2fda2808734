// The end of a test's or a tool's maps: every cached map and the cache freed, as the
// image cache's Image_FreeCache frees the images (the program keeps its maps until
// it ends).
#ifndef MAPTESTSUPPORT_H
#define MAPTESTSUPPORT_H

#include "browser/document/include/ImageMap.h"
#include "generic/shared/HTAlloc.h"

inline void FreeMapCache() {
    ImageMap_End();
    if (!gMapCache) return;
    for (int32_t i = 0; i < Hash_Count(gMapCache); i++) {
        HashData data = 0;
        if (Hash_GetAt(gMapCache, i, nullptr, nullptr, &data) != 0) continue;
        ImageMap* map = reinterpret_cast<ImageMap*>(data);
        ImageMap_Reset(map);
        HT_Free(map);
    }
    Hash_Delete(gMapCache);
    gMapCache = nullptr;
}

#endif
