// Stand-in for the image maps: ImageMap_Get answers one record per key, not loaded.
#include <map>
#include <string>

#include "browser/document/include/ImageMap.h"
#include "StubLog.h"

// Logs image map calls and keeps its own records behind ImageMap_Get, apart from gMapCache, which
// no function here sets. The other calls neither fill nor reset a record, so what a caller stores
// in one stays there until Stub_FreeMaps.
HashTable* gMapCache = nullptr;

namespace {
std::map<std::string, ImageMap*>& records() {
    static std::map<std::string, ImageMap*> maps;
    return maps;
}
}  // namespace

// Pointers handed out by ImageMap_Get dangle after this; the next call for a key makes a new
// record.
void Stub_FreeMaps() {
    for (auto& entry : records()) delete entry.second;
    records().clear();
}

ImageMap* ImageMap_Get(const char* key) {
    StubCall("ImageMap_Get").arg(key);
    if (gStubControl.nullMaps) return nullptr;
    // A new key gets a null slot, and the reference lets the block below fill it in place, so a
    // second call with the same key returns the same pointer. The null check is needed because a
    // std::string can't be built from a null pointer.
    ImageMap*& map = records()[key ? key : ""];
    if (!map) {
        map = new ImageMap();
        map->state = MAP_NOT_LOADED;
    }
    return map;
}

void ImageMap_Begin(const char* name, const char* documentAddress, const char* baseAddress) {
    StubCall("ImageMap_Begin").arg(name).arg(documentAddress).arg(baseAddress);
}

void ImageMap_AddArea(const char* coords, const char* href, int nohref, const char* shape) {
    StubCall("ImageMap_AddArea").arg(coords).arg(href).arg(nohref).arg(shape);
}

void ImageMap_End(void) { StubCall("ImageMap_End"); }

void ImageMap_Reset(ImageMap* map) { StubCall("ImageMap_Reset").arg(map); }

const char* ImageMap_HitTest(const ImageMap* map, int32_t x, int32_t y) {
    StubCall("ImageMap_HitTest").arg(map).arg(x).arg(y);
    return nullptr;
}

int ImageMap_Fetch(BrowserWindow* window, ImageMap* map) {
    StubCall("ImageMap_Fetch").arg(window).arg(map);
    return 0;
}

HTDataStream* HTMLToMap(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                        HTDataStream* sink) {
    StubCall("HTMLToMap").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}
