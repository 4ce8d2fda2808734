// Stand-in for the image streams and the image cache: Image_Fetch answers one record
// per address, not loaded, and never loads anything.
#include <string.h>

#include <map>
#include <string>

#include "browser/document/include/Image.h"
#include "StubLog.h"

// Logs image calls and answers Image_Fetch from a private table of records instead of loading.
// GIF_new and XBM_new return null streams, and nothing here assigns gCurrentImage or gImageCache.
// Image_CacheAdd and Image_FreeCache only log, so they neither add to nor empty the table behind
// Image_Fetch.
ImageInfo* gCurrentImage = nullptr;
HashTable* gImageCache = nullptr;

namespace {
std::map<std::string, ImageInfo*>& records() {
    static std::map<std::string, ImageInfo*> images;
    return images;
}
}  // namespace

// Deletes the records that Image_Fetch handed out, so no pointer from it may be used afterwards.
void Stub_FreeImages() {
    for (auto& entry : records()) delete entry.second;
    records().clear();
}

HTDataStream* GIF_new(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                      HTDataStream* sink) {
    StubCall("GIF_new").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

HTDataStream* XBM_new(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                      HTDataStream* sink) {
    StubCall("XBM_new").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

void Image_SetCurrent(uint8_t* pixels, int32_t width, int32_t height, HPALETTE palette, int32_t transparent,
                      int32_t state) {
    StubCall("Image_SetCurrent").arg(pixels).arg(width).arg(height).arg(palette).arg(transparent).arg(state);
}

ImageInfo* Image_Fetch(BrowserWindow* window, const char* address, HTDocumentAnchor* referer,
                       HTLoadRequest* request, int withoutNetwork) {
    StubCall("Image_Fetch").arg(window).arg(address).arg(referer).arg(request).arg(withoutNetwork);
    if (gStubControl.nullImages) return nullptr;
    std::string key = address ? address : "";
    // Looks up or inserts in one step: a new key gets a null slot, which the block below fills
    // through the reference. Repeated fetches of one address return the same record, with any
    // changes the caller made to it.
    ImageInfo*& image = records()[key];
    if (!image) {
        image = new ImageInfo();
        // strncpy adds no terminator when the address fills the count, so the last byte is left as
        // the record was initialised. Long addresses with the same start still get separate
        // records, since the table uses the whole key.
        strncpy(image->address, key.c_str(), IMAGE_ADDRESS_SIZE - 1);
        image->state = IMAGE_NOT_LOADED;
        image->transparent = -1;
    }
    return image;
}

void Image_CacheAdd(const char* address, ImageInfo* image) { StubCall("Image_CacheAdd").arg(address).arg(image); }

void Image_FreeBitmaps(ImageInfo* image) { StubCall("Image_FreeBitmaps").arg(image); }

void Image_FreeCache(void) { StubCall("Image_FreeCache"); }

int Image_LoadDocumentImages(BrowserWindow* window, int withoutNetwork) {
    StubCall("Image_LoadDocumentImages").arg(window).arg(withoutNetwork);
    return 0;
}

int Image_ForgetDocumentImages(Document* document, int resetMaps) {
    StubCall("Image_ForgetDocumentImages").arg(document).arg(resetMaps);
    return 0;
}

void Image_RebuildBitmaps(void) { StubCall("Image_RebuildBitmaps"); }

uint8_t* XBM_Parse(const char* text, int32_t length, int32_t* width, int32_t* height) {
    // Only the length is logged, as arg would read text up to a terminator whatever length says.
    StubCall("XBM_Parse").arg(length).arg(width).arg(height);
    (void)text;
    return nullptr;
}
