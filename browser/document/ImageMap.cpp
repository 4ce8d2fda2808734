// Client-side image maps: the cache of maps keyed "%s#%s" by document address and map
// name, the collection of one open map's areas while MAP is read, the hit test of a
// click, and the loading of a map document through the "HTMLToMap" reader.
#include "ImageMap.h"

#include <ctype.h>
#include <limits.h>
#include <string.h>

#include <string>

#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTOutOfMemory.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTString.h"
#include "generic/shared/HTURL.h"
#include "LoadGlobals.h"

HashTable* gMapCache = nullptr;

namespace {

const char kSource[] = "generic/shared/MAPCACHE";
const char kLoadingMaps[] = "Loading maps from ";
const size_t kStatusMax = 512;
const int32_t kAreaStep = 8;
const int32_t kPoolFirst = 4100;
const int32_t kPoolStep = 1025;

// The one map being collected.
struct Collection {
    ImageMap* open = nullptr;
    int32_t areaCapacity = 0;
    int32_t poolCapacity = 0;
    char base[MAP_BASE_SIZE] = "";
    bool reported = false;          // its out-of-memory report is made once
};

Collection gCollection;
// The document address that a running ImageMap_Fetch asked for, or none.
const char* gFetchAddress = nullptr;

ImageMap* map_at(int32_t index) {
    HashData data = 0;
    if (Hash_GetAt(gMapCache, index, nullptr, nullptr, &data) < 0) return nullptr;
    return reinterpret_cast<ImageMap*>(data);
}

void free_map(ImageMap* map) {
    ImageMap_Reset(map);
    HT_Free(map);
}

bool have_cache() { return gMapCache || (gMapCache = Hash_New()) != nullptr; }

// As the image cache does: at the limit the oldest map no element holds (and not
// the one being collected) makes room; when every map is held the cache grows.
bool cache_add(const char* key, ImageMap* map) {
    if (Hash_Count(gMapCache) >= gPrefs.imageCacheSize) {
        for (int32_t i = 0; i < Hash_Count(gMapCache); i++) {
            ImageMap* old = map_at(i);
            if (old && old->references == 0 && old != gCollection.open) {
                free_map(old);
                Hash_DeleteAt(gMapCache, i);
                break;
            }
        }
    }
    return Hash_Insert(gMapCache, key, nullptr, reinterpret_cast<HashData>(map)) >= 0;
}

ImageMap* new_map(const char* key) {
    ImageMap* map = static_cast<ImageMap*>(HT_Calloc(1, sizeof(ImageMap)));
    if (!map) return nullptr;
    map->state = MAP_NOT_LOADED;
    if (!cache_add(key, map)) {
        HT_Free(map);
        return nullptr;
    }
    return map;
}

bool same_word(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        if (tolower(static_cast<unsigned char>(*a)) != tolower(static_cast<unsigned char>(*b))) return false;
    }
    return *a == *b;
}

int32_t shape_of(const char* shape) {
    if (!shape || !*shape || same_word(shape, "rect")) return AREA_RECT;
    if (same_word(shape, "circle")) return AREA_CIRCLE;
    return AREA_DISABLED;
}

// A number read as atoi reads one (blanks, then a sign), held within 32 bits.
int32_t read_number(const char* text) {
    while (isspace(static_cast<unsigned char>(*text))) text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    int64_t value = 0;
    for (; isdigit(static_cast<unsigned char>(*text)); text++) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// The first four numbers of the coords, one at the start and one after each of the
// next commas; those missing stay 0.
void read_coords(const char* coords, int32_t out[4]) {
    const char* at = coords;
    for (int i = 0; i < 4 && at; i++) {
        out[i] = read_number(at);
        at = strchr(at, ',');
        if (at) at++;
    }
}

// Room for one more area: the array grows by whole steps of 8, at least doubling so
// that a page of many areas is not copied over and over.
bool room_for_area(ImageMap* map) {
    if (map->areaCount < gCollection.areaCapacity) return true;
    int64_t capacity = gCollection.areaCapacity < kAreaStep ? kAreaStep : 2 * static_cast<int64_t>(gCollection.areaCapacity);
    if (capacity > INT32_MAX / static_cast<int64_t>(sizeof(MapArea))) return false;
    void* grown = HT_Realloc(map->areas, static_cast<size_t>(capacity) * sizeof(MapArea));
    if (!grown) return false;
    map->areas = static_cast<MapArea*>(grown);
    gCollection.areaCapacity = static_cast<int32_t>(capacity);
    return true;
}

// The pool grows to 4100 bytes first, then by steps of 1025 until the text fits, at
// least doubling, for the same reason.
bool room_in_pool(ImageMap* map, size_t length) {
    int64_t need = static_cast<int64_t>(map->poolUsed) + static_cast<int64_t>(length) + 1;
    if (need <= gCollection.poolCapacity) return true;
    int64_t capacity = gCollection.poolCapacity < kPoolFirst ? kPoolFirst : gCollection.poolCapacity;
    while (capacity < need) capacity += kPoolStep * (capacity / kPoolStep);
    if (capacity > INT32_MAX) return false;
    void* grown = HT_Realloc(map->pool, static_cast<size_t>(capacity));
    if (!grown) return false;
    map->pool = static_cast<char*>(grown);
    gCollection.poolCapacity = static_cast<int32_t>(capacity);
    return true;
}

// The resolved address appended to the pool: its offset, -1 for no address, -2
// when memory ran out.
int32_t add_address(ImageMap* map, const char* href) {
    if (!href || !*href) return -1;
    std::string copy = href;
    char* resolved = HTURL_parse(HTStrTrim(&copy[0]), gCollection.base, PARSE_ALL);
    if (!resolved) return -2;
    size_t length = strlen(resolved);
    int32_t offset = -2;
    if (room_in_pool(map, length)) {
        offset = map->poolUsed;
        memcpy(map->pool + offset, resolved, length + 1);
        map->poolUsed = static_cast<int32_t>(offset + static_cast<int64_t>(length) + 1);
    }
    HT_Free(resolved);
    return offset;
}

void report_once(const char* routine) {
    if (gCollection.reported) return;
    gCollection.reported = true;
    ERR_OutOfMemory(kSource, routine);
}

// Blocks cut to what is used; a block that cannot shrink stays as it is.
void shrink(void** block, size_t used) {
    if (used == 0) {
        HT_Free(*block);
        *block = nullptr;
        return;
    }
    if (void* smaller = HT_Realloc(*block, used)) *block = smaller;
}

uint64_t distance(int32_t a, int32_t b) {
    int64_t d = static_cast<int64_t>(a) - b;
    return static_cast<uint64_t>(d < 0 ? -d : d);
}

bool inside(const MapArea& area, int32_t x, int32_t y) {
    switch (area.shape) {
    case AREA_RECT:
        return area.at.rect.left <= x && x <= area.at.rect.right && area.at.rect.top <= y && y <= area.at.rect.bottom;
    case AREA_CIRCLE: {
        uint64_t radius = distance(area.at.circle.radius, 0);
        uint64_t dx = distance(x, area.at.circle.x), dy = distance(y, area.at.circle.y);
        // Within the square first, so that the squares below stay under 2^63.
        if (dx > radius || dy > radius) return false;
        return dx * dx + dy * dy <= radius * radius;
    }
    default:
        return false;
    }
}

std::string key_of(const ImageMap* map) {
    for (int32_t i = 0; i < Hash_Count(gMapCache); i++) {
        const char* key = nullptr;
        HashData data = 0;
        if (Hash_GetAt(gMapCache, i, &key, nullptr, &data) == 0 && reinterpret_cast<const ImageMap*>(data) == map)
            return key ? key : "";
    }
    return std::string();
}

// The "HTMLToMap" reader's class.
HTMLToMapReader* reader(HTTagStream* s) { return reinterpret_cast<HTMLToMapReader*>(s); }

void reader_free(HTMLToMapReader* r) {
    HT_Free(r->documentAddress);
    HT_Free(r->baseAddress);
    HT_Free(r);
}

void reader_finish(HTTagStream* s) {
    ImageMap_End();
    reader_free(reader(s));
}

void reader_abort(HTTagStream* s, const char*) {
    ImageMap_End();
    reader_free(reader(s));
}

int reader_put_char(HTTagStream*, char) { return 1; }
int reader_put_string(HTTagStream*, const char*) { return 1; }
int reader_put_block(HTTagStream*, const char*, int32_t) { return 1; }
void reader_put_entity(HTTagStream*, int) {}

const char* value_of(const int* present, const char** values, int index) {
    return present[index] ? values[index] : nullptr;
}

// A base that would not fit the collection's copy is ignored, as the HTML object ignores one.
void reader_set_base(HTMLToMapReader* r, const char* href) {
    if (!href) return;  // <BASE HREF> without a value
    std::string copy = href;
    const char* trimmed = HTStrTrim(&copy[0]);
    if (strlen(trimmed) < MAP_BASE_SIZE) HTSACopy(&r->baseAddress, trimmed);
}

void reader_begin(HTTagStream* s, int element, const int* present, const char** values) {
    HTMLToMapReader* r = reader(s);
    switch (element) {
    case HTML_AREA:
        ImageMap_AddArea(value_of(present, values, HTML_AREA_COORDS), value_of(present, values, HTML_AREA_HREF),
                         present[HTML_AREA_NOHREF], value_of(present, values, HTML_AREA_SHAPE));
        break;
    case HTML_BASE:
        if (present[HTML_BASE_HREF]) reader_set_base(r, values[HTML_BASE_HREF]);
        break;
    case HTML_MAP:
        if (present[HTML_MAP_NAME]) ImageMap_Begin(values[HTML_MAP_NAME], r->documentAddress, r->baseAddress);
        break;
    default:
        break;
    }
}

void reader_end(HTTagStream*, int element) {
    if (element == HTML_MAP) ImageMap_End();
}

const HTTagStreamClass kReaderClass = {"HTMLToMap",       reader_finish, reader_abort, reader_put_char,
                                       reader_put_string, reader_put_block, reader_begin, reader_end,
                                       reader_put_entity};

}  // namespace

ImageMap* ImageMap_Get(const char* key) {
    if (!key) key = "";
    HashData data = 0;
    if (have_cache() && Hash_Find(gMapCache, key, nullptr, &data) >= 0) return reinterpret_cast<ImageMap*>(data);
    ImageMap* map = gMapCache ? new_map(key) : nullptr;
    if (!map) ERR_OutOfMemory(kSource, "ImageMap_Get");
    return map;
}

void ImageMap_Begin(const char* name, const char* documentAddress, const char* baseAddress) {
    ImageMap_End();
    std::string key = std::string(documentAddress ? documentAddress : "") + "#" + (name ? name : "");
    ImageMap* map = nullptr;
    HashData data = 0;
    if (have_cache()) {
        if (Hash_Find(gMapCache, key.c_str(), nullptr, &data) >= 0) {
            map = reinterpret_cast<ImageMap*>(data);
            ImageMap_Reset(map);
        } else {
            map = new_map(key.c_str());
        }
    }
    if (!map) {
        ERR_OutOfMemory(kSource, "ImageMap_Begin");
        return;
    }
    gCollection.open = map;
    gCollection.areaCapacity = 0;
    gCollection.poolCapacity = 0;
    gCollection.reported = false;
    if (baseAddress && strlen(baseAddress) < sizeof gCollection.base) strcpy(gCollection.base, baseAddress);
}

void ImageMap_AddArea(const char* coords, const char* href, int nohref, const char* shape) {
    (void)nohref;   // an area without an address answers none all the same
    ImageMap* map = gCollection.open;
    if (!map || !coords || !*coords) return;
    if (!room_for_area(map)) {
        report_once("ImageMap_AddArea");
        return;
    }
    MapArea area;
    memset(&area, 0, sizeof area);
    area.shape = shape_of(shape);
    int32_t numbers[4] = {0, 0, 0, 0};
    read_coords(coords, numbers);
    if (area.shape == AREA_RECT) {
        area.at.rect = MapRect{numbers[0], numbers[1], numbers[2], numbers[3]};
        if (numbers[2] == 0 || numbers[3] == 0) area.shape = AREA_DISABLED;
    } else if (area.shape == AREA_CIRCLE) {
        area.at.circle = MapCircle{numbers[0], numbers[1], numbers[2]};
        if (numbers[2] == 0) area.shape = AREA_DISABLED;
    }
    area.address = add_address(map, href);
    if (area.address == -2) {
        report_once("ImageMap_AddArea");
        return;
    }
    map->areas[map->areaCount++] = area;
}

void ImageMap_End(void) {
    if (ImageMap* map = gCollection.open) {
        void* areas = map->areas;
        shrink(&areas, static_cast<size_t>(map->areaCount) * sizeof(MapArea));
        map->areas = static_cast<MapArea*>(areas);
        void* pool = map->pool;
        shrink(&pool, static_cast<size_t>(map->poolUsed));
        map->pool = static_cast<char*>(pool);
        map->state = MAP_READY;
        gCollection.open = nullptr;
        gCollection.areaCapacity = 0;
        gCollection.poolCapacity = 0;
    }
    gCollection.base[0] = '\0';
}

void ImageMap_Reset(ImageMap* map) {
    if (!map) return;
    HT_Free(map->areas);
    map->areas = nullptr;
    HT_Free(map->pool);
    map->pool = nullptr;
    map->areaCount = 0;
    map->poolUsed = 0;
    map->state = MAP_NOT_LOADED;
    // The open map starts its arrays again.
    if (map == gCollection.open) {
        gCollection.areaCapacity = 0;
        gCollection.poolCapacity = 0;
    }
}

const char* ImageMap_HitTest(const ImageMap* map, int32_t x, int32_t y) {
    if (!map || !map->areas) return nullptr;
    for (int32_t i = 0; i < map->areaCount; i++) {
        const MapArea& area = map->areas[i];
        if (!inside(area, x, y)) continue;
        if (area.address < 0 || area.address >= map->poolUsed || !map->pool) return nullptr;
        return map->pool + area.address;
    }
    return nullptr;
}

int ImageMap_Fetch(BrowserWindow* window, ImageMap* map) {
    if (!map) return 0;
    if (map->state != MAP_NOT_LOADED) return map->state == MAP_READY;
    std::string key = key_of(map);
    if (key.empty()) return 0;
    HTAnchor* anchor = HTAnchor_forAddress(key.c_str());
    HTDocumentAnchor* document = HTAnchor_document(anchor);
    if (!anchor || !document) return 0;
    // The maps read are filed under the address asked for, even when the document moves.
    std::string asked = key.substr(0, key.find('#'));
    std::string status = kLoadingMaps;
    char* full = HTAnchor_fullAddress(HTAnchor_ofDocument(document));
    status += full ? full : "";
    HT_Free(full);
    if (status.size() > kStatusMax) status.resize(kStatusMax);

    // The map stays in the cache while its document is read, whatever the maps it holds.
    map->references++;
    {
        LoadGlobals saved;
        gSourceBuffer = nullptr;
        const char* outer = gFetchAddress;
        gFetchAddress = asked.c_str();
        ProgressFrame frame;
        ProgressFrame* previous = Progress_Push(&frame, 0, status.c_str(), window);
        HTLoadRequest* request = HTLoadRequest_new();
        if (request) {
            HTConversions_setup(request->conversions);
            request->outputFormat = HTAtom_intern("www/map");
            HTLoad_fromAnchor(anchor, request);
            HTLoadRequest_free(request);
        }
        Progress_Pop(previous);
        gFetchAddress = outer;
    }
    map->references--;
    if (map->state == MAP_NOT_LOADED) map->state = MAP_NOT_FOUND;
    return map->state == MAP_READY;
}

HTDataStream* HTMLToMap(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output, HTDataStream* sink) {
    (void)command;
    (void)input;
    (void)output;
    (void)sink;
    const char* address = request && request->anchor && request->anchor->address ? request->anchor->address : "";
    HTMLToMapReader* r = static_cast<HTMLToMapReader*>(HT_Calloc(1, sizeof(HTMLToMapReader)));
    if (!r || !HTSACopy(&r->documentAddress, gFetchAddress ? gFetchAddress : address) ||
        !HTSACopy(&r->baseAddress, address)) {
        if (r) reader_free(r);
        ERR_OutOfMemory(kSource, "HTMLToMap");
        return nullptr;
    }
    r->isa = &kReaderClass;
    HTTagStream* target = reinterpret_cast<HTTagStream*>(r);
    HTDataStream* parser = SGML_new(&gHtmlDtd, target);
    if (!parser) reader_abort(target, nullptr);
    return parser;
}
