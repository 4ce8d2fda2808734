// The image cache: one record per image address, fetched through the load manager
// into gCurrentImage and given its display form, shared by every element that shows
// it; the missing images of a page loaded, a page's images dropped, and the display
// forms rebuilt after a colour change.
#include <string.h>

#include <string>

#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "Dither.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "Image.h"
#include "ImageMap.h"
#include "PaletteProvider.h"

// The record that the load under way fills. It owns nothing, and LoadGlobals puts the outer value
// back after each fetch.
ImageInfo* gCurrentImage = nullptr;
// Maps an address to its ImageInfo and owns the records. It is null until the first record is
// asked for or added, and again after Image_FreeCache.
HashTable* gImageCache = nullptr;

namespace {

const char kFileScheme[] = "file:///";   // loaded even when the network is not to be used
const char kLoadingImages[] = "Loading Images";
const char kFetchingImage[] = "Fetching image: ";

ImageInfo* record_at(int32_t index) {
    HashData data = 0;
    if (Hash_GetAt(gImageCache, index, nullptr, nullptr, &data) < 0) return nullptr;
    return reinterpret_cast<ImageInfo*>(data);
}

// Does not touch the table, so the caller must also delete the entry or the whole table.
void free_record(ImageInfo* image) {
    Image_FreeBitmaps(image);
    HT_Free(image);
}

bool is_image(const Element& e) { return e.type == ELE_IMAGE || e.type == ELE_FORMIMAGE; }

// The page a fetch is made for: the referring anchor, else the window's document.
const char* referer_of(BrowserWindow* window, HTDocumentAnchor* referer) {
    if (referer && referer->address) return referer->address;
    Document* shown = window ? window->currentDocument : nullptr;
    return shown && shown->anchor ? shown->anchor->address : nullptr;
}

// The load globals of a page that an image fetch runs inside; they come back as
// they were, and the image's load writes into no page's source.
class LoadGlobals {
public:
    // The address is kept as a copy of its text, not as a pointer, because the image's load sets
    // another one in the meantime.
    LoadGlobals()
        : window_(gLoadingWindow), referer_(gReferer), source_(gSourceBuffer), address_(gLoadingAddress),
          current_(gCurrentImage) {}
    // Runs when the block in fetch ends, on any way out, so a page load in progress goes on with
    // its own window, referer, source and address.
    ~LoadGlobals() {
        gLoadingWindow = window_;
        gReferer = referer_;
        gSourceBuffer = source_;
        HTLoad_setLoadingAddress(address_.c_str());
        gCurrentImage = current_;
    }
    // A copy would restore the globals a second time, perhaps after they had moved on.
    LoadGlobals(const LoadGlobals&) = delete;
    LoadGlobals& operator=(const LoadGlobals&) = delete;

private:
    BrowserWindow* window_;
    const char* referer_;
    ByteBuffer* source_;
    std::string address_;
    ImageInfo* current_;
};

// The display form of a decoded record; false when it cannot be had.
bool make_display(ImageInfo* image) {
    if (gDisplayBits == 8) {
        image->display = Dither_MakeDIB(image->width, image->height, image->pixels, image->palette, image->transparent);
        if (!image->display) return false;
        image->state |= IMAGE_DITHERED;
        // The dithered form no longer needs the image's own palette. Image_RebuildBitmaps leaves
        // such records alone because of the flag set above. On a failure the palette stays, and
        // the caller's drop_bitmaps frees it.
        GdiPalette_Delete(image->palette);
        image->palette = nullptr;
        return true;
    }
    image->display = DIB_MakeHeader(image->width, image->height, image->pixels, image->palette, image->transparent,
                                    image->state);
    return image->display != nullptr;
}

// Empties the record but keeps it and its address, as elements hold pointers to it. The new state
// replaces all former flags, IMAGE_DITHERED and IMAGE_XBM included, and -1 stands for no
// transparent colour.
void drop_bitmaps(ImageInfo* image, int state) {
    Image_FreeBitmaps(image);
    image->width = 0;
    image->height = 0;
    image->transparent = -1;
    image->state = state;
}

// Loads the address into the record through the window's image request.
void fetch(BrowserWindow* window, const char* address, HTDocumentAnchor* referer, HTLoadRequest* request,
           ImageInfo* image) {
    std::string text = std::string(kFetchingImage) + address;
    int loaded = 0;
    {
        // Must come before the assignments below, or it would save the image's values in place of
        // the page's.
        LoadGlobals saved;
        gCurrentImage = image;
        ProgressFrame frame;
        ProgressFrame* previous = Progress_Push(&frame, 1, text.c_str(), window);
        gLoadingWindow = window;
        gReferer = referer_of(window, referer);
        gSourceBuffer = nullptr;
        loaded = HTLoad_address(address, request);
        Progress_Pop(previous);
    }
    // A successful load is not enough: it may have brought something that was no image, so size
    // and pixels must be there too.
    if (loaded && image->width && image->height && image->pixels) {
        if (!make_display(image)) drop_bitmaps(image, IMAGE_FAILED);
        return;
    }
    int state = image->state;
    // A state still at IMAGE_READY means the load reported no reason for the missing image. After
    // an interruption the record becomes IMAGE_NOT_LOADED and can be tried again; otherwise it
    // becomes IMAGE_FAILED, which Image_Fetch returns without another try. A state set during the
    // load is kept.
    if (state == IMAGE_READY) state = gInterrupted ? IMAGE_NOT_LOADED : IMAGE_FAILED;
    drop_bitmaps(image, state);
}

}  // namespace

// Returns null only for an empty address or when memory runs out; a failed image still has a
// record, and its state tells. The cache owns the record. A new one comes back with no reference
// counted here, so the caller must count its own before another add can evict it.
ImageInfo* Image_Fetch(BrowserWindow* window, const char* address, HTDocumentAnchor* referer, HTLoadRequest* request,
                       int withoutNetwork) {
    if (!address || !*address) return nullptr;
    if (!gImageCache && !(gImageCache = Hash_New())) return nullptr;
    HashData data = 0;
    ImageInfo* cached = Hash_Find(gImageCache, address, nullptr, &data) >= 0 ? reinterpret_cast<ImageInfo*>(data)
                                                                             : nullptr;
    // withoutNetwork still lets file addresses through, but window and request are needed for
    // those as well.
    bool network = window && request && (!withoutNetwork || strncmp(address, kFileScheme, strlen(kFileScheme)) == 0);
    // The comparison is strict to leave room for the terminator in image->address.
    bool fits = strlen(address) < IMAGE_ADDRESS_SIZE;
    if (cached) {
        // Only a record marked IMAGE_NOT_LOADED is fetched again; ready and failed ones are
        // returned as they are.
        if (!(cached->state & IMAGE_NOT_LOADED) || gInterrupted || !network || !fits) return cached;
        // Starts from IMAGE_READY so that fetch can tell whether the load set a state of its own.
        drop_bitmaps(cached, IMAGE_READY);
        // The load may add other images, and Image_CacheAdd evicts records without references.
        // This count keeps the record alive until fetch is done.
        cached->references++;
        fetch(window, address, referer, request, cached);
        cached->references--;
        return cached;
    }
    ImageInfo* image = static_cast<ImageInfo*>(HT_Calloc(1, sizeof(ImageInfo)));
    if (!image) return nullptr;
    image->transparent = -1;
    if (!fits) {
        // Kept under its whole text, so that it is asked for once.
        snprintf(image->address, sizeof image->address, "%.*s", IMAGE_ADDRESS_SIZE - 1, address);
        image->state = IMAGE_FAILED;
    } else {
        snprintf(image->address, sizeof image->address, "%s", address);
        if (!gInterrupted && network) {
            fetch(window, address, referer, request, image);
        } else {
            // The record is made even without a fetch, so that Image_LoadDocumentImages can find
            // it through its element and load it later.
            image->state = IMAGE_NOT_LOADED;
        }
    }
    // Added only after the fetch, so no eviction can reach the new record while it loads. The key
    // is the full address, even where the record holds a shortened one.
    Image_CacheAdd(address, image);
    return image;
}

// The cache takes over the record, and Image_FreeCache or a later eviction frees it.
void Image_CacheAdd(const char* address, ImageInfo* image) {
    if (!address || !image) return;
    if (!gImageCache && !(gImageCache = Hash_New())) return;
    // At most one unreferenced record makes room, the oldest; when every record is
    // shown somewhere the cache grows.
    if (Hash_Count(gImageCache) >= gPrefs.imageCacheSize) {
        for (int32_t i = 0; i < Hash_Count(gImageCache); i++) {
            ImageInfo* old = record_at(i);
            if (old && old != image && old->references == 0) {
                free_record(old);
                Hash_DeleteAt(gImageCache, i);
                break;
            }
        }
    }
    Hash_Insert(gImageCache, address, nullptr, reinterpret_cast<HashData>(image));
}

// Pointers are cleared as they are freed, so a second call finds nothing left. Size and state stay
// as they were; drop_bitmaps resets those.
void Image_FreeBitmaps(ImageInfo* image) {
    if (!image) return;
    GdiPalette_Delete(image->palette);
    image->palette = nullptr;
    HT_Free(image->pixels);
    image->pixels = nullptr;
    HT_Free(image->display);
    image->display = nullptr;
}

// Frees records whatever their reference count, so no element may use its image pointer
// afterwards. The records go first because record_at needs the table.
void Image_FreeCache(void) {
    if (!gImageCache) return;
    for (int32_t i = 0; i < Hash_Count(gImageCache); i++) free_record(record_at(i));
    Hash_Delete(gImageCache);
    gImageCache = nullptr;
    gCurrentImage = nullptr;
}

int Image_LoadDocumentImages(BrowserWindow* window, int withoutNetwork) {
    // An earlier stop must not keep this run from starting.
    gInterrupted = 0;
    Document* document = window ? window->currentDocument : nullptr;
    if (!document || !document->elements) return 0;
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, kLoadingImages, window);
    int changed = 0;
    for (int32_t i = 0; i < document->elementCount && !gInterrupted; i++) {
        Element& e = document->elements[i];
        if (is_image(e) && e.image && (e.image->state & IMAGE_NOT_LOADED)) {
            Image_Fetch(window, e.image->address, document->anchor, window->imageRequest, withoutNetwork);
            // Counts a failed image too, since it is no longer waiting. Elements that share the
            // record find it settled and do not fetch it again.
            if (!(e.image->state & IMAGE_NOT_LOADED)) changed = 1;
        }
        // The map is asked for only once its image is ready, and also for images that were ready
        // before this run.
        if ((e.flags & ELEFLAG_USEMAP) && e.map && Image_IsReady(e.image)) ImageMap_Fetch(window, e.map);
    }
    if (changed) {
        document->needsRelayout = 1;
        document->missingImages = Document_HasMissingImages(document);
    }
    // The stop ends this run only; left set, it would make the next Image_Fetch skip its load.
    gInterrupted = 0;
    Progress_Pop(previous);
    return changed;
}

// Failed images are reset as well, which lets a later load try them again. Records are shared, so
// another page showing the same address loses its picture too.
int Image_ForgetDocumentImages(Document* document, int resetMaps) {
    if (!document || !document->elements) return 0;
    int dropped = 0;
    for (int32_t i = 0; i < document->elementCount; i++) {
        Element& e = document->elements[i];
        // A record shared by several elements is dropped at the first of them and passed over at
        // the others.
        if (is_image(e) && e.image && !(e.image->state & IMAGE_NOT_LOADED)) {
            drop_bitmaps(e.image, IMAGE_NOT_LOADED);
            dropped = 1;
        }
        if (resetMaps && (e.flags & ELEFLAG_USEMAP) && e.map) ImageMap_Reset(e.map);
    }
    if (dropped) document->needsRelayout = 1;
    return dropped;
}

void Image_RebuildBitmaps(void) {
    for (int32_t i = 0; i < Hash_Count(gImageCache); i++) {
        ImageInfo* image = record_at(i);
        // Dithered forms draw through the screen palette, whose entries follow by themselves.
        if (!image || !Image_IsReady(image) || (image->state & IMAGE_DITHERED) || !image->pixels) continue;
        bool bitmap = (image->state & IMAGE_XBM) != 0;
        // Other images do not depend on the window colour, so only XBM bitmaps and palette images
        // with a transparent index go on.
        if (!bitmap && !(image->palette && image->transparent >= 0)) continue;
        HT_Free(image->display);
        image->display = nullptr;
        if (!bitmap) {
            COLORREF background = Prefs_WindowColor();
            PALETTEENTRY entry = {GetRValue(background), GetGValue(background), GetBValue(background), 0};
            // The transparent index gets the window's background colour: with index 5, entry 5 is
            // overwritten, and those pixels blend into the page. This has to precede
            // DIB_MakeHeader, which builds the new form from the palette.
            GdiPalette_Set(image->palette, static_cast<uint32_t>(image->transparent), 1, &entry);
        }
        image->display = DIB_MakeHeader(image->width, image->height, image->pixels, image->palette,
                                        image->transparent, image->state);
        // The old form is already gone, so on failure the whole record is emptied and marked
        // failed.
        if (!image->display) drop_bitmaps(image, IMAGE_FAILED);
    }
}
