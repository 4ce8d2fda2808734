// The image streams: the "GIF" and "XBM" converters collect a body whole and, at
// its end, decode it into the record being fetched; "-grab" keeps a copy of each body.
#include <stdio.h>
#include <string.h>

#include <string>

#include "browser/document/ImageGrab.h"
#include "browser/shell/include/App.h"
#include "Dither.h"
#include "GIF.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTProgress.h"
#include "Image.h"
#include "PaletteProvider.h"

namespace {

const char kLowMemory[] = "load an image";
const int32_t kGifSlack = 32;
const int32_t kXbmSlack = 1;
const int kColours = 256;

std::string gGrabDirectory;
int gGrabbedGifs = 0;
int gGrabbedXbms = 0;

ImageStream* self(HTDataStream* stream) { return reinterpret_cast<ImageStream*>(stream); }

bool is_gif(const ImageStream* s);

void release(ImageStream* s) {
    HT_Free(s->buffer);
    HT_Free(s);
}

// The body no longer fits: the GIF stream says so once; from then on both only count.
void run_out(ImageStream* s) {
    if (!s->outOfMemory && is_gif(s)) ERR_Report(0, kLowMemory, nullptr);
    s->outOfMemory = 1;
    HT_Free(s->buffer);
    s->buffer = nullptr;
    s->capacity = 0;
}

// Room for `need` bytes: the capacity doubles (at least to the need), up to the body
// limit and its slack.
bool make_room(ImageStream* s, int64_t need) {
    if (need <= s->capacity) return true;
    if (need > IMAGE_BODY_MAX) return false;
    int64_t capacity = static_cast<int64_t>(s->capacity) * 2;
    if (capacity < need) capacity = need;
    if (capacity > IMAGE_BODY_MAX) capacity = IMAGE_BODY_MAX;
    uint8_t* grown = static_cast<uint8_t*>(HT_Realloc(s->buffer, static_cast<size_t>(capacity)));
    if (!grown) return false;
    s->buffer = grown;
    s->capacity = static_cast<int32_t>(capacity);
    return true;
}

int image_putBlock(HTDataStream* stream, const char* bytes, int32_t length) {
    ImageStream* s = self(stream);
    if (length < 0) length = 0;
    if (!s->outOfMemory) {
        if (make_room(s, static_cast<int64_t>(s->received) + length)) {
            if (length) memcpy(s->buffer + s->received, bytes, static_cast<size_t>(length));
        } else {
            run_out(s);
        }
    }
    s->received = s->received > INT32_MAX - length ? INT32_MAX : s->received + length;
    int stop = Progress_Update(s->contentLength ? s->received : -1);
    gInterrupted = stop || gInterrupted ? 1 : 0;
    return s->outOfMemory ? 0 : 1;
}

int image_putChar(HTDataStream* stream, char c) { return image_putBlock(stream, &c, 1); }

int image_putString(HTDataStream*, const char*) { return 0; }

// The body into the grab folder and its line into the list: address, TAB, file name.
void grab(const ImageStream* s, const char* suffix, int* counter) {
    if (!gGrabImages) return;
    char name[32];
    snprintf(name, sizeof name, "img%d.%s", *counter, suffix);
    FILE* file = fopen(ImageGrab_Path(name).c_str(), "wb");
    if (!file) return;
    fwrite(s->buffer, 1, static_cast<size_t>(s->received), file);
    fclose(file);
    FILE* list = fopen(ImageGrab_Path("images.txt").c_str(), "a");
    if (list) {
        fprintf(list, "%s\t%s\n", gCurrentImage ? gCurrentImage->address : "", name);
        fclose(list);
    }
    (*counter)++;
}

// A 256-entry palette of the colour table, or none.
HPALETTE palette_of(const RGBQUAD* colors) {
    LOGPALETTE* entries = LogPalette_New(kColours);
    if (!entries) return nullptr;
    for (int i = 0; i < kColours; i++) {
        PALETTEENTRY& e = entries->palPalEntry[i];
        e.peRed = colors[i].rgbRed;
        e.peGreen = colors[i].rgbGreen;
        e.peBlue = colors[i].rgbBlue;
        e.peFlags = 0;
    }
    HPALETTE palette = GdiPalette_Create(entries);
    HT_Free(entries);
    return palette;
}

// A body that did not fit fails the image and frees the stream; false then.
bool has_body(ImageStream* s) {
    if (!s->outOfMemory) return true;
    Image_SetCurrent(nullptr, 0, 0, nullptr, -1, IMAGE_FAILED);
    release(s);
    return false;
}

void gif_finish(HTDataStream* stream) {
    ImageStream* s = self(stream);
    if (!has_body(s)) return;
    grab(s, "gif", &gGrabbedGifs);
    int32_t width = 0, height = 0, transparent = -1;
    RGBQUAD colors[kColours];
    uint8_t* pixels = GIF_Decode(s->buffer, s->received, &width, &height, colors, &transparent);
    HT_Free(s->buffer);
    s->buffer = nullptr;
    HPALETTE palette = pixels ? palette_of(colors) : nullptr;
    if (pixels && palette) {
        Image_SetCurrent(pixels, width, height, palette, transparent, IMAGE_READY);
    } else {
        HT_Free(pixels);
        Image_SetCurrent(nullptr, 0, 0, nullptr, -1, IMAGE_FAILED);
    }
    release(s);
}

void xbm_finish(HTDataStream* stream) {
    ImageStream* s = self(stream);
    if (!has_body(s)) return;
    grab(s, "xbm", &gGrabbedXbms);
    int32_t width = 0, height = 0;
    uint8_t* pixels = XBM_Parse(reinterpret_cast<const char*>(s->buffer), s->received, &width, &height);
    if (pixels) {
        Image_SetCurrent(pixels, width, height, nullptr, -1, IMAGE_XBM);
    } else {
        Image_SetCurrent(nullptr, 0, 0, nullptr, -1, IMAGE_FAILED);
    }
    release(s);
}

void image_abort(HTDataStream* stream, const char*) {
    release(self(stream));
    Image_SetCurrent(nullptr, 0, 0, nullptr, -1, IMAGE_NOT_LOADED);
}

const HTDataStreamClass kGifClass = {"GIF", gif_finish, image_abort, image_putChar, image_putString,
                                     image_putBlock};
const HTDataStreamClass kXbmClass = {"XBM", xbm_finish, image_abort, image_putChar, image_putString,
                                     image_putBlock};

bool is_gif(const ImageStream* s) { return s->isa == &kGifClass; }

// The first buffer: a known length (up to IMAGE_FIRST_BUFFER_MAX) and the slack, else
// IMAGE_UNKNOWN_FIRST_BUFFER; without it the stream fails as when the body outgrows memory.
HTDataStream* image_new(const HTDataStreamClass* type, int32_t slack) {
    ImageStream* s = static_cast<ImageStream*>(HT_Calloc(1, sizeof(ImageStream)));
    if (!s) {
        if (type == &kGifClass) ERR_Report(0, kLowMemory, nullptr);
        return nullptr;
    }
    s->isa = type;
    s->contentLength = gContentLength > 0 ? gContentLength : 0;
    int32_t first = IMAGE_UNKNOWN_FIRST_BUFFER;
    if (s->contentLength) {
        Progress_SetRange(0, 100, s->contentLength);
        first = (s->contentLength < IMAGE_FIRST_BUFFER_MAX ? s->contentLength : IMAGE_FIRST_BUFFER_MAX) + slack;
    }
    s->buffer = static_cast<uint8_t*>(HT_Malloc(static_cast<size_t>(first)));
    if (s->buffer) {
        s->capacity = first;
    } else {
        run_out(s);
    }
    return reinterpret_cast<HTDataStream*>(s);
}

}  // namespace

HTDataStream* GIF_new(HTLoadRequest*, const char*, HTAtom, HTAtom, HTDataStream*) {
    return image_new(&kGifClass, kGifSlack);
}

HTDataStream* XBM_new(HTLoadRequest*, const char*, HTAtom, HTAtom, HTDataStream*) {
    return image_new(&kXbmClass, kXbmSlack);
}

void Image_SetCurrent(uint8_t* pixels, int32_t width, int32_t height, HPALETTE palette, int32_t transparent,
                      int32_t state) {
    ImageInfo* image = gCurrentImage;
    if (!image) {
        // Nobody is waiting for the picture.
        HT_Free(pixels);
        GdiPalette_Delete(palette);
        return;
    }
    // What the record held before goes; a picture without a size is not kept.
    bool kept = width > 0 && height > 0;
    if (image->pixels != pixels) HT_Free(image->pixels);
    if (image->palette != palette) GdiPalette_Delete(image->palette);
    HT_Free(image->display);
    image->display = nullptr;
    if (!kept) {
        HT_Free(pixels);
        GdiPalette_Delete(palette);
    }
    image->pixels = kept ? pixels : nullptr;
    image->palette = kept ? palette : nullptr;
    image->width = kept ? width : 0;
    image->height = kept ? height : 0;
    image->transparent = kept ? transparent : -1;
    image->state = kept || state ? state : IMAGE_FAILED;
}

void ImageGrab_SetDirectory(const char* directory) {
    gGrabDirectory = directory ? directory : "";
    gGrabbedGifs = 0;
    gGrabbedXbms = 0;
}

std::string ImageGrab_Path(const char* name) {
    std::string path = gGrabDirectory.empty() ? ImageGrab_PlatformDirectory() : gGrabDirectory;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += ImageGrab_Separator();
    return path + (name ? name : "");
}
