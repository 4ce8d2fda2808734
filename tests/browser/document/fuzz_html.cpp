// Fuzz target of the page road: byte 0 picks the type (HTML through the parser and
// the HTML object, or the plain-text presenter) and the piece size the rest is fed
// in; the document is then checked, exported and searched for its own first bytes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "browser/document/include/Find.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/HTMLGen.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "tests/browser/stubs/StubLog.h"

namespace {

[[noreturn]] void broken(const char* what, long index) {
    fprintf(stderr, "broken document: %s at element %ld\n", what, index);
    abort();
}

bool inside(const Document* d, int32_t offset, int32_t length) {
    return offset >= 0 && length >= 0 && offset <= d->poolUsed && length <= d->poolUsed - offset;
}

void check(const Document* d) {
    int32_t steps = 0;
    int32_t at = d->elementCount > 0 ? 0 : -1;
    for (; at != -1; at = d->elements[at].next) {
        if (at < 0 || at >= d->elementCount) broken("chain leaves the array", at);
        if (++steps > d->elementCount) broken("chain longer than the count", at);
        const Element& e = d->elements[at];
        if (e.type < ELE_TEXT || e.type > ELE_FORMIMAGE || e.type == 8) broken("type", at);
        if (e.style >= STYLE_COUNT) broken("style", at);
        if ((e.type == ELE_TEXT || e.textLength) && !inside(d, e.textOffset, e.textLength)) broken("text", at);
        if ((e.flags & ELEFLAG_LINK) && !inside(d, e.hrefOffset, e.hrefLength)) broken("href", at);
        if ((e.flags & ELEFLAG_NAMED) && !inside(d, e.nameOffset, e.nameLength)) broken("name", at);
    }
}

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
    for (size_t at = 0; at < length; at += piece) {
        size_t n = length - at < piece ? length - at : piece;
        stream->isa->putBlock(stream, text + at, static_cast<int32_t>(n));
    }
    stream->isa->finish(stream);
    Document* d = gLoadedDocument;
    gLoadedDocument = nullptr;
    if (!d) broken("no document", -1);
    check(d);
    ByteBuffer_Delete(Document_ToPlainText(d));
    std::string find(text, length < 6 ? length : 6);
    find = find.substr(0, strlen(find.c_str()));
    if (Document_FindText(d, find.c_str(), data[0] & 2) && (d->selStartElement < 0 || d->selEndElement < 0))
        broken("find without a selection", d->selStartElement);
    ByteBuffer_Delete(Document_SelectionToPlainText(d));
    Document_Free(nullptr, d);
    HT_Free(d);
    Stub_FreeRecords();
    Image_FreeCache();
    Stub_ClearLog();
    return 0;
}
