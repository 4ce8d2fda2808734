// Fuzz target of the page road: byte 0 picks the type (HTML through the parser and
// the HTML object, or the plain-text presenter) and the piece size the rest is fed
// in; the document is then checked, exported and searched for its own first bytes.
// HTML is fed to the map reader as well, and the maps both collected are checked.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "browser/document/include/Find.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/HTMLGen.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/ControlWindowFake.h"
#include "browser/shell/include/BrowserWindow.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "tests/browser/document/MapTestSupport.h"
#include "tests/browser/stubs/StubLog.h"

namespace {

// Aborting makes the fuzzer keep the input as a crash. The index is whatever position the caller
// was at, and -1 when there is no element to name.
[[noreturn]] void broken(const char* what, long index) {
    fprintf(stderr, "broken document: %s at element %ld\n", what, index);
    abort();
}

// The subtraction runs only once offset is known to be at most poolUsed, so it cannot overflow as
// offset + length could. With poolUsed 10, offset 10 and length 0 pass, while offset 8 and length
// 3 fail because only 2 bytes are left.
bool inside(const Document* d, int32_t offset, int32_t length) {
    return offset >= 0 && length >= 0 && offset <= d->poolUsed && length <= d->poolUsed - offset;
}

// Follows next from element 0 to the closing -1, checking each index before the element is read.
// An empty document has no chain to walk.
void check(const Document* d) {
    int32_t steps = 0;
    int32_t at = d->elementCount > 0 ? 0 : -1;
    for (; at != -1; at = d->elements[at].next) {
        if (at < 0 || at >= d->elementCount) broken("chain leaves the array", at);
        // A walk longer than the array must have visited an element twice: with 3 elements, the
        // fourth step proves a cycle, which would otherwise never end.
        if (++steps > d->elementCount) broken("chain longer than the count", at);
        const Element& e = d->elements[at];
        if (e.type < ELE_TEXT || e.type > ELE_FORMIMAGE || e.type == 8) broken("type", at);
        if (e.style >= STYLE_COUNT) broken("style", at);
        // A text element needs a valid offset even when it is empty; other types are checked only
        // when they carry text.
        if ((e.type == ELE_TEXT || e.textLength) && !inside(d, e.textOffset, e.textLength)) broken("text", at);
        if ((e.flags & ELEFLAG_LINK) && !inside(d, e.hrefOffset, e.hrefLength)) broken("href", at);
        if ((e.flags & ELEFLAG_NAMED) && !inside(d, e.nameOffset, e.nameLength)) broken("name", at);
    }
}

// Every area of every map: a known shape, an address of none or a text in its pool.
void check_maps() {
    for (int32_t i = 0; gMapCache && i < Hash_Count(gMapCache); i++) {
        HashData data = 0;
        if (Hash_GetAt(gMapCache, i, nullptr, nullptr, &data) != 0) broken("map cache", i);
        const ImageMap* map = reinterpret_cast<const ImageMap*>(data);
        if (map->state != MAP_READY && map->state != MAP_NOT_LOADED) broken("map state", i);
        // The closing NUL lets an address that starts anywhere below poolUsed be read as a C
        // string without leaving the pool.
        if (map->poolUsed < 0 || (map->poolUsed > 0 && (!map->pool || map->pool[map->poolUsed - 1] != '\0')))
            broken("map pool", i);
        for (int32_t a = 0; a < map->areaCount; a++) {
            const MapArea& area = map->areas[a];
            if (area.shape < AREA_DISABLED || area.shape > AREA_CIRCLE) broken("area shape", a);
            if (area.address != -1 && (area.address < 0 || area.address >= map->poolUsed)) broken("area address", a);
            // The point is read through the rectangle whatever the shape is, so it need not hit
            // this area. The answer only has to be null or point into this map's own pool.
            const char* hit = ImageMap_HitTest(map, area.at.rect.left, area.at.rect.top);
            if (hit && (hit < map->pool || hit >= map->pool + map->poolUsed)) broken("hit outside the pool", a);
        }
    }
}

// piece must be at least 1 or the loop never advances. Ten bytes in pieces of 4 go out as 4, 4 and
// 2; no bytes at all still get their finish.
void feed(HTDataStream* stream, const char* text, size_t length, size_t piece) {
    for (size_t at = 0; at < length; at += piece) {
        size_t n = length - at < piece ? length - at : piece;
        stream->isa->putBlock(stream, text + at, static_cast<int32_t>(n));
    }
    stream->isa->finish(stream);
}

// One process runs many inputs, so the style sheet is registered only on the first.
bool gReady = false;

void set_up() {
    if (gReady) return;
    gReady = true;
    StyleSheet* sheet = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    StyleSheet_SetDefaults(sheet);
    StyleSheet_Add(gPrefs.defaultStyleSheet, sheet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    set_up();
    bool plain = data[0] & 1;
    // Gives pieces of 1 to 128 bytes. A first byte of 7 means plain text, pieces of 4, and bit 1
    // set for the search below.
    size_t piece = 1 + data[0] / 2;
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1;
    gLoadingWindow = nullptr;
    gContentLength = 0;
    HTDataStream* stream = nullptr;
    if (plain) {
        stream = HTPlain_new(nullptr, nullptr, 0, 0, nullptr);
    } else {
        HTTagStream* html = HTML_new(nullptr, nullptr, 0, HTAtom_intern("www/present"), nullptr);
        stream = html ? SGML_new(&gHtmlDtd, html) : nullptr;
    }
    if (!stream) abort();
    feed(stream, text, length, piece);
    Document* d = gLoadedDocument;
    // Cleared so that a later run which leaves no document is seen as null and not as this freed
    // one.
    gLoadedDocument = nullptr;
    if (!d) broken("no document", -1);
    check(d);
    ByteBuffer_Delete(Document_ToPlainText(d));
    std::string find(text, length < 6 ? length : 6);
    // The search takes a C string, so the text is cut at its first NUL.
    find = find.substr(0, strlen(find.c_str()));
    if (Document_FindText(d, find.c_str(), data[0] & 2) && (d->selStartElement < 0 || d->selEndElement < 0))
        broken("find without a selection", d->selStartElement);
    // Runs after the search so that a hit's selection is what gets exported.
    ByteBuffer_Delete(Document_SelectionToPlainText(d));
    Document_Free(nullptr, d);
    // The struct is released separately, after Document_Free has finished with its contents.
    HT_Free(d);
    // Every control goes with its document, once.
    for (const FakeControl& control : ControlWindow_FakeControls()) {
        if (control.destroyed != 1) broken("control not destroyed once", control.userData);
    }
    ControlWindow_FakeReset();
    if (!plain) {
        HTDataStream* maps = HTMLToMap(nullptr, nullptr, 0, HTAtom_intern("www/map"), nullptr);
        if (!maps) abort();
        feed(maps, text, length, piece);
    }
    check_maps();
    // Caches, log and controls are emptied after each run, so that a failing input fails on its
    // own and not because of earlier ones.
    FreeMapCache();
    Image_FreeCache();
    Stub_ClearLog();
    return 0;
}
