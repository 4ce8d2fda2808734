// Inline images: the collecting streams of GIF and X bitmap bodies that decode into
// the image being fetched, and the cache of images by address.
#ifndef IMAGE_H
#define IMAGE_H

#include <stdint.h>

#include "Document.h"
#include "generic/shared/HashTable.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTStream.h"
#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;

// State bits.
enum {
    IMAGE_READY = 0,
    IMAGE_FAILED = 1,
    IMAGE_SECOND_PLACEHOLDER = 2,   // never set
    IMAGE_NOT_LOADED = 4,
    IMAGE_DITHERED = 8,             // with ready: the display form uses the screen palette
    IMAGE_XBM = 0x10                // with ready: one bit per pixel
};

enum { IMAGE_ADDRESS_SIZE = 1028 };

typedef struct ImageInfo {
    int32_t references;             // elements pointing to it
    int32_t width;
    int32_t height;
    int32_t state;
    char address[IMAGE_ADDRESS_SIZE];   // also the cache key
    HPALETTE palette;
    BITMAPINFO* display;
    uint8_t* pixels;                // bottom-up rows padded to 4 bytes
    int32_t transparent;            // -1 none
} ImageInfo;

// 1 when the image can be drawn as it is: no failed or not-loaded bit (a dithered
// image and an X bitmap are ready).
inline int Image_IsReady(const ImageInfo* image) { return image && (image->state & 7) == 0; }

// The "GIF" and "XBM" streams: the body collected whole (at most
// IMAGE_BODY_MAX bytes), decoded at its end into gCurrentImage.
typedef struct ImageStream {
    const HTDataStreamClass* isa;
    int32_t received;
    int32_t contentLength;          // 0 unknown
    int32_t capacity;
    uint8_t* buffer;
    int32_t outOfMemory;            // the body did not fit: the image fails
} ImageStream;

enum {
    IMAGE_FIRST_BUFFER_MAX = 1024 * 1024,     // of a known length
    IMAGE_UNKNOWN_FIRST_BUFFER = 32768,
    IMAGE_BODY_MAX = 128 * 1024 * 1024
};

extern ImageInfo* gCurrentImage;    // the record being fetched
extern HashTable* gImageCache;      // address -> ImageInfo, made on first use

HTDataStream* GIF_new(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                      HTDataStream* sink);
HTDataStream* XBM_new(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                      HTDataStream* sink);
// Fills gCurrentImage: with a width the six values; with width 0 the state (1 for 0)
// and nothing else. Without a record being fetched the pixels and palette are freed.
void Image_SetCurrent(uint8_t* pixels, int32_t width, int32_t height, HPALETTE palette, int32_t transparent,
                      int32_t state);
// The cached record for the address (fetched when allowed); none for no or an empty
// address, or when memory runs out. Without a window or a request nothing is fetched.
ImageInfo* Image_Fetch(struct BrowserWindow* window, const char* address, HTDocumentAnchor* referer,
                       HTLoadRequest* request, int withoutNetwork);
void Image_CacheAdd(const char* address, ImageInfo* image);
void Image_FreeBitmaps(ImageInfo* image);
void Image_FreeCache(void);
int Image_LoadDocumentImages(struct BrowserWindow* window, int withoutNetwork);
int Image_ForgetDocumentImages(Document* document, int resetMaps);
void Image_RebuildBitmaps(void);
// One bit per pixel, or none; never reads past the length.
uint8_t* XBM_Parse(const char* text, int32_t length, int32_t* width, int32_t* height);

#endif
