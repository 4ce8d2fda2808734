// Client-side image maps: MAP and AREA collected into cached maps keyed by document
// address and map name, filled while their page is parsed or by loading another
// document through the map converter, and the hit test of a click.
#ifndef IMAGEMAP_H
#define IMAGEMAP_H

#include <stdint.h>

#include "generic/shared/HashTable.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTStream.h"
#include "SGML.h"

struct BrowserWindow;
struct HTLoadRequest;

enum { MAP_READY = 0, MAP_NOT_FOUND = 2, MAP_NOT_LOADED = 4 };
enum { AREA_DISABLED = 0, AREA_RECT = 1, AREA_CIRCLE = 2 };
enum { MAP_BASE_SIZE = 1028 };

typedef struct MapRect {
    int32_t left, top, right, bottom;   // inclusive image pixels
} MapRect;

// Squares and distances are taken in 64 bits, so every radius matches.
typedef struct MapCircle {
    int32_t x, y, radius;
} MapCircle;

typedef struct MapArea {
    int32_t shape;                  // AREA_DISABLED, AREA_RECT or AREA_CIRCLE
    union {
        MapRect rect;
        MapCircle circle;
    } at;
    int32_t address;                // offset into the pool, -1 for none
} MapArea;

typedef struct ImageMap {
    int32_t references;             // elements pointing to it
    int32_t state;                  // MAP_READY, MAP_NOT_FOUND or MAP_NOT_LOADED
    int32_t areaCount;
    MapArea* areas;
    char* pool;                     // resolved area addresses, NUL-terminated
    int32_t poolUsed;
} ImageMap;

// The "HTMLToMap" reader: the maps of a document under its address, their areas
// resolved against its base.
typedef struct HTMLToMapReader {
    const HTTagStreamClass* isa;
    char* documentAddress;          // the address ImageMap_Fetch asked for, else the anchor's
    char* baseAddress;
} HTMLToMapReader;

extern HashTable* gMapCache;        // "%s#%s" of address and name -> ImageMap

// The cached map, else a new one in state 4; never none unless memory runs out.
ImageMap* ImageMap_Get(const char* key);
// Opens the map "%s#%s" of the document address and name, emptied, for the areas
// that follow; a base over MAP_BASE_SIZE - 1 characters is taken as none.
void ImageMap_Begin(const char* name, const char* documentAddress, const char* baseAddress);
// One area of the open map; nothing without an open map or coords.
void ImageMap_AddArea(const char* coords, const char* href, int nohref, const char* shape);
// The open map, if any, becomes ready; the base is emptied.
void ImageMap_End(void);
void ImageMap_Reset(ImageMap* map);
// The address under the point, or none.
const char* ImageMap_HitTest(const ImageMap* map, int32_t x, int32_t y);
// Loads the document of a map in state 4 (it ends in 0 or 2); 1 when the map is ready.
int ImageMap_Fetch(struct BrowserWindow* window, ImageMap* map);
// The "text/html" to "www/map" converter.
HTDataStream* HTMLToMap(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                        HTDataStream* sink);

#endif
