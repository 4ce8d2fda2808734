// The document builder: the one writer of a document's element chain while a page
// loads. Its state is global, since one document is built at a time.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "browser/shell/include/BrowserWindow.h"
#include "Document.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTOutOfMemory.h"
#include "generic/shared/HTString.h"
#include "Image.h"
#include "ImageMap.h"
#include "SGML.h"
#include "StyleSheet.h"

BuilderState gBuilder;

struct BuilderHandle {
    int unused;
};

namespace {

const char kSource[] = "generic/shared/HTML";

// The first failure is reported; from then on the builder does nothing, and what is
// built so far stays a valid document.
void fail(const char* routine) {
    if (gBuilder.failed) return;
    gBuilder.failed = 1;
    ERR_OutOfMemory(kSource, routine);
}

bool usable() { return gBuilder.document && !gBuilder.failed; }

const StyleEntry* entry_of(int style) {
    const Document* d = gBuilder.document;
    if (!d || !d->styleSheet || style < 0 || style >= STYLE_COUNT) return nullptr;
    return d->styleSheet->styles[style];
}

// Without a sheet the default styles' rule: only the four literal styles keep blanks.
bool collapses(int style) {
    if (const StyleEntry* e = entry_of(style)) return e->collapse != 0;
    return style < STYLE_LISTING || style > STYLE_PRE;
}

int indent_of(int style) {
    const StyleEntry* e = entry_of(style);
    return e ? e->indent : 0;
}

// The pool and the element array grow in place where the heap can, since a copy would
// hold the old block and the new one at once. Their new part is left as it comes: the
// pool is read only up to its used length, and every element is cleared when made.
void* grown(void* block, size_t size) { return block ? HT_Realloc(block, size) : HT_Calloc(size, 1); }

bool append(Document* d, const char* bytes, int32_t length) {
    if (length <= 0) return true;
    if (d->poolUsed > INT32_MAX - length) {
        fail("Builder_AppendText");
        return false;
    }
    int32_t capacity = d->poolCapacity > 0 ? d->poolCapacity : DOCUMENT_POOL_INITIAL;
    while (d->poolUsed + length >= capacity) {
        if (capacity > INT32_MAX / 2) {
            fail("Builder_AppendText");
            return false;
        }
        capacity *= 2;
    }
    if (capacity != d->poolCapacity || !d->pool) {
        char* pool = static_cast<char*>(grown(d->pool, static_cast<size_t>(capacity)));
        if (!pool) {
            fail("Builder_AppendText");
            return false;
        }
        d->pool = pool;
        d->poolCapacity = capacity;
    }
    memcpy(d->pool + d->poolUsed, bytes, static_cast<size_t>(length));
    d->poolUsed += length;
    return true;
}

// Appends a text that an element refers to, cut to what its u16 length can hold.
bool append_field(const char* text, int32_t* offset, uint16_t* length) {
    size_t n = strlen(text);
    if (n > ELEMENT_LENGTH_MAX) n = ELEMENT_LENGTH_MAX;
    int32_t at = gBuilder.document->poolUsed;
    if (!append(gBuilder.document, text, static_cast<int32_t>(n))) return false;
    *offset = at;
    *length = static_cast<uint16_t>(n);
    return true;
}

Element* current() {
    if (!usable() || gBuilder.currentElement < 0) return nullptr;
    return &gBuilder.document->elements[gBuilder.currentElement];
}

// Characters that go into the open run as they stand, with what an append one by one
// would leave behind: a run that reaches its longest is closed and a new one opened,
// and a pool that cannot grow keeps what fitted before.
void append_span(const char* bytes, int32_t length) {
    while (length > 0 && usable()) {
        Element* run = gBuilder.textOpen ? current() : nullptr;
        if (!run || run->textLength >= ELEMENT_LENGTH_MAX) {
            if (Builder_NewElement(ELE_TEXT) < 0) return;
            gBuilder.textOpen = 1;
            run = current();
        }
        const Document* d = gBuilder.document;
        int32_t n = ELEMENT_LENGTH_MAX - run->textLength;
        if (n > length) n = length;
        int32_t fits = d->poolCapacity - 1 - d->poolUsed;
        if (fits > 0 && fits < n) n = fits;
        if (!append(gBuilder.document, bytes, n)) return;
        run->textLength = static_cast<uint16_t>(run->textLength + n);
        bytes += n;
        length -= n;
    }
}

// Only characters up to the blank are white space in the default locale.
bool is_blank_class(unsigned char c) { return c <= 32 && isspace(c); }

// White space in a folding style: one blank, dropped at line start and after another
// blank of the same run.
void put_folded_blank() {
    if (!gBuilder.atLineStart && (!gBuilder.textOpen || gBuilder.lastCharacter != ' ')) append_span(" ", 1);
    gBuilder.lastCharacter = ' ';
}

// How many characters from the start Builder_PutCharacter would append as they stand
// and do nothing else with: in a folding style words and the single blanks between
// them, in a preformatted one all but the line and tab characters.
int32_t plain_span(const char* bytes, int32_t length, bool folding) {
    int32_t n = 0;
    if (folding) {
        for (; n < length; n++) {
            unsigned char c = static_cast<unsigned char>(bytes[n]);
            if (is_blank_class(c) && (c != ' ' || n == 0 || bytes[n - 1] == ' ')) break;
        }
    } else {
        for (; n < length; n++) {
            unsigned char c = static_cast<unsigned char>(bytes[n]);
            if (c == '\t' || c == '\n' || c == '\f' || c == '\r') break;
        }
    }
    return n;
}

void new_element(int type) { Builder_NewElement(type); }

void capture_option(unsigned char c) {
    if (c == '\r' || c == '\n') return;
    if (c == ' ' && gBuilder.optionTextLength == 0) return;
    if (gBuilder.optionTextLength >= BUILDER_OPTION_MAX) return;
    gBuilder.optionText[gBuilder.optionTextLength++] = static_cast<char>(c);
    gBuilder.optionText[gBuilder.optionTextLength] = '\0';
}

void capture_text_area(unsigned char c) {
    ByteBuffer* buffer = gBuilder.textAreaBuffer;
    if (!buffer) return;
    if (c == '\n' && gBuilder.textAreaAfterCR) {
        gBuilder.textAreaAfterCR = 0;
        return;
    }
    gBuilder.textAreaAfterCR = c == '\r';
    if (c == '\r' || c == '\n') {
        ByteBuffer_Append(buffer, "\r\n", 2);
    } else {
        ByteBuffer_PutByte(buffer, c);
    }
}

BuilderList* innermost_list() {
    int depth = gBuilder.listDepth;
    if (depth <= 0 || depth > BUILDER_LIST_DEPTH) return nullptr;
    return &gBuilder.lists[depth - 1];
}

void close_definition_data() {
    if (!gBuilder.definitionDataOpen) return;
    new_element(ELE_OUTDENT);
    gBuilder.definitionDataOpen = 0;
}

void font_on(int bit) {
    gBuilder.fontBits = static_cast<uint8_t>(gBuilder.fontBits | bit);
    gBuilder.textOpen = 0;
}

void font_off(int bit) {
    gBuilder.fontBits = static_cast<uint8_t>(gBuilder.fontBits & ~bit);
    gBuilder.textOpen = 0;
}

bool same_word(const char* a, const char* b) { return a && HTStrCaseCompare(a, b) == 0; }

}  // namespace

BuilderHandle* Builder_BeginDocument(HTDocumentAnchor*, HTDataStream*) {
    memset(&gBuilder, 0, sizeof gBuilder);
    gBuilder.window = gLoadingWindow;
    gBuilder.atLineStart = 1;
    gBuilder.currentElement = -1;
    gBuilder.formStart = -1;
    gBuilder.selectElement = -1;
    gBuilder.textAreaElement = -1;
    BuilderHandle* handle = static_cast<BuilderHandle*>(HT_Calloc(1, sizeof(BuilderHandle)));
    gBuilder.handle = handle;
    BrowserWindow* window = gBuilder.window;
    // Without a window (tools, fuzzing) the document stays out of every window and cache.
    if (window) Document_Detach(window->currentDocument, window);
    gBuilder.document = Document_new(window, gLoadingAddress, gLoadingAnchor, gSourceBuffer);
    if (!handle || !gBuilder.document) {
        fail("Builder_BeginDocument");
    }
    if (window && gBuilder.document) Document_Attach(gBuilder.document, window);
    return handle;
}

void Builder_EndDocument(BuilderHandle* handle) {
    HT_Free(handle);
    if (gBuilder.handle == handle) gBuilder.handle = nullptr;
    if (BrowserWindow* window = gBuilder.window) {
        window->scrollX = 0;
        window->scrollY = 0;
    }
    if (gBuilder.document) gBuilder.document->needsRelayout = 1;
    gLoadedDocument = gBuilder.document;
    gBuilder.window = nullptr;
}

void Builder_AbortDocument(BuilderHandle* handle) {
    HT_Free(handle);
    if (gBuilder.handle == handle) gBuilder.handle = nullptr;
    // A document of no window has no one else to free it.
    if (!gBuilder.window && gBuilder.document) {
        Document_Free(nullptr, gBuilder.document);
        HT_Free(gBuilder.document);
    }
    gBuilder.document = nullptr;
    gLoadedDocument = nullptr;
    gBuilder.window = nullptr;
}

int Document_MakeRoom(Document* d) {
    if (d->elementCount < d->elementCapacity) return 1;
    if (d->elementCapacity > INT32_MAX / 2 / static_cast<int32_t>(sizeof(Element))) return 0;
    int32_t capacity = d->elementCapacity > 0 ? d->elementCapacity * 2 : DOCUMENT_ELEMENTS_INITIAL;
    // Grown in place where the heap can: a copy of a page's worth of elements at every
    // doubling costs more than the parse.
    Element* elements = static_cast<Element*>(grown(d->elements, static_cast<size_t>(capacity) * sizeof(Element)));
    if (!elements) return 0;
    d->elements = elements;
    d->elementCapacity = capacity;
    return 1;
}

int32_t Builder_NewElement(int type) {
    if (!usable()) return -1;
    Document* d = gBuilder.document;
    if (!Document_MakeRoom(d)) {
        fail("Builder_NewElement");
        return -1;
    }
    gBuilder.textOpen = 0;
    int32_t index = d->elementCount++;
    Element* e = &d->elements[index];
    memset(e, 0, sizeof *e);
    if (d->lastElement >= 0) d->elements[d->lastElement].next = index;
    e->next = -1;
    d->lastElement = index;
    gBuilder.currentElement = index;
    e->type = static_cast<uint8_t>(type);
    if (gBuilder.inAnchor) {
        e->flags |= ELEFLAG_LINK;
        e->hrefOffset = gBuilder.hrefOffset;
        e->hrefLength = static_cast<uint16_t>(gBuilder.hrefLength);
    }
    if (gBuilder.pendingName[0] && (type == ELE_TEXT || type == ELE_IMAGE)) {
        if (append_field(gBuilder.pendingName, &e->nameOffset, &e->nameLength)) e->flags |= ELEFLAG_NAMED;
        gBuilder.pendingName[0] = '\0';
    }
    if (type == ELE_TEXT) {
        e->textOffset = d->poolUsed;
        e->textLength = 0;
    }
    e->style = gBuilder.style;
    e->fontBits = gBuilder.fontBits;
    return index;
}

void Builder_PutCharacter(BuilderHandle*, int character) {
    unsigned char c = static_cast<unsigned char>(character);
    if (gBuilder.optionCapture) {
        capture_option(c);
        return;
    }
    if (gBuilder.textAreaCapture) {
        capture_text_area(c);
        return;
    }
    if (!usable()) return;
    char text = static_cast<char>(c);
    if (collapses(gBuilder.style)) {
        if (is_blank_class(c)) {
            put_folded_blank();
            return;
        }
        gBuilder.atLineStart = 0;
        append_span(&text, 1);
    } else if (c == '\t') {
        new_element(ELE_TAB);
        return;
    } else if (c == '\n' || c == '\f' || c == '\r') {
        if (!(c == '\n' && gBuilder.lastCharacter == '\r')) Builder_LineBreak(gBuilder.handle);
    } else {
        append_span(&text, 1);
    }
    gBuilder.lastCharacter = c;
}

void Builder_PutBlock(BuilderHandle* handle, const char* bytes, int32_t length) {
    if (length <= 0) return;
    if (gBuilder.optionCapture || gBuilder.textAreaCapture || !usable()) {
        for (int32_t i = 0; i < length; i++) Builder_PutCharacter(handle, static_cast<unsigned char>(bytes[i]));
        return;
    }
    bool folding = collapses(gBuilder.style);
    for (int32_t at = 0; at < length;) {
        int32_t n = plain_span(bytes + at, length - at, folding);
        if (n > 0) {
            if (folding) gBuilder.atLineStart = 0;
            append_span(bytes + at, n);
            gBuilder.lastCharacter = static_cast<unsigned char>(bytes[at + n - 1]);
            at += n;
        } else if (folding) {
            put_folded_blank();
            at++;
        } else {
            Builder_PutCharacter(handle, static_cast<unsigned char>(bytes[at++]));
        }
    }
}

void Builder_PutString(BuilderHandle* handle, const char* text) {
    gBuilder.textOpen = 0;
    for (const char* t = text; t && *t; t++) Builder_PutCharacter(handle, *t);
}

void Builder_AppendText(Document* document, const char* bytes, int32_t length) {
    if (!document || !bytes || gBuilder.failed) return;
    if (length < 0) length = static_cast<int32_t>(strlen(bytes));
    append(document, bytes, length);
}

void Builder_LineBreak(BuilderHandle*) {
    new_element(ELE_NEWLINE);
    gBuilder.atLineStart = 1;
}

void Builder_Paragraph(BuilderHandle* handle) {
    Builder_VerticalSpace(handle, 1);
    gBuilder.atLineStart = 1;
}

void Builder_VerticalSpace(BuilderHandle*, int units) {
    if (units <= 0) return;
    if (Builder_NewElement(ELE_VSPACE) < 0) return;
    current()->verticalSpace = static_cast<uint8_t>(units > 255 ? 255 : units);
}

void Builder_HorizontalRule(BuilderHandle*) {
    new_element(ELE_HR);
    gBuilder.atLineStart = 1;
}

void Builder_BoldOn(BuilderHandle*) { font_on(FONT_BOLD); }
void Builder_BoldOff(BuilderHandle*) { font_off(FONT_BOLD); }
void Builder_ItalicOn(BuilderHandle*) { font_on(FONT_ITALIC); }
void Builder_ItalicOff(BuilderHandle*) { font_off(FONT_ITALIC); }
void Builder_UnderlineOn(BuilderHandle*) { font_on(FONT_UNDERLINE); }
void Builder_UnderlineOff(BuilderHandle*) { font_off(FONT_UNDERLINE); }
void Builder_FixedOn(BuilderHandle*) { font_on(FONT_FIXED); }
void Builder_FixedOff(BuilderHandle*) { font_off(FONT_FIXED); }
void Builder_StrikeOn(BuilderHandle*) { font_on(FONT_STRIKEOUT); }
void Builder_StrikeOff(BuilderHandle*) { font_off(FONT_STRIKEOUT); }

void Builder_SetStyle(BuilderHandle* handle, int style) {
    if (gBuilder.markerPending) {
        // The item's text goes on the marker's line, in the list's style.
        gBuilder.markerPending = 0;
        return;
    }
    int old = gBuilder.style;
    Builder_LineBreak(handle);
    if (const StyleEntry* e = entry_of(old)) Builder_VerticalSpace(handle, e->spaceAfter);
    for (int i = indent_of(old); i > 0; i--) new_element(ELE_OUTDENT);
    if (style >= 0 && style < STYLE_COUNT) {
        for (int i = indent_of(style); i > 0; i--) new_element(ELE_INDENT);
        if (const StyleEntry* e = entry_of(style)) Builder_VerticalSpace(handle, e->spaceBefore);
    }
    gBuilder.style = static_cast<uint8_t>(style);
    gBuilder.fontBits = 0;
    gBuilder.textOpen = 0;
}

void Builder_BeginAnchor(BuilderHandle*, const char* href, const char* name) {
    if (href && usable()) {
        int32_t offset = 0;
        uint16_t length = 0;
        if (append_field(href, &offset, &length)) {
            gBuilder.hrefOffset = offset;
            gBuilder.hrefLength = length;
            gBuilder.inAnchor = 1;
        }
        gBuilder.textOpen = 0;
    }
    if (name) {
        snprintf(gBuilder.pendingName, sizeof gBuilder.pendingName, "%s", name);
        gBuilder.textOpen = 0;
    } else {
        gBuilder.pendingName[0] = '\0';
    }
}

void Builder_EndAnchor(BuilderHandle*) {
    if (!gBuilder.inAnchor) return;
    gBuilder.inAnchor = 0;
    gBuilder.hrefOffset = 0;
    gBuilder.hrefLength = 0;
    gBuilder.textOpen = 0;
}

void Builder_AddImage(BuilderHandle*, const char* src, const char* align, int ismap, const char* usemap,
                      const char* alt) {
    if (Builder_NewElement(ELE_IMAGE) < 0) return;
    Element* e = current();
    if (alt) append_field(alt, &e->textOffset, &e->textLength);
    if (ismap) e->flags |= ELEFLAG_ISMAP;
    e->verticalAlignment = same_word(align, "top") ? VALIGN_TOP : same_word(align, "middle") ? VALIGN_MIDDLE : VALIGN_BOTTOM;
    if (usemap && *usemap) {
        if (ImageMap* map = ImageMap_Get(usemap)) {
            e->flags |= ELEFLAG_USEMAP;
            e->map = map;
            map->references++;
        }
    }
    // Without a window there is no request to fetch with.
    BrowserWindow* window = gBuilder.window;
    if (!window) return;
    ImageInfo* image = Image_Fetch(window, src, gBuilder.document->anchor, window->imageRequest, 1);
    e = current();
    if (image && e) {
        e->image = image;
        image->references++;
    }
}

void Builder_BeginList(BuilderHandle* handle, int element) {
    close_definition_data();
    Builder_LineBreak(handle);
    new_element(ELE_BEGINLIST);
    // Lists nested deeper than the stack are written but not counted.
    if (gBuilder.listDepth < BUILDER_LIST_DEPTH) {
        BuilderList& list = gBuilder.lists[gBuilder.listDepth];
        list.element = element;
        list.counter = 0;
    }
    gBuilder.listDepth++;
}

void Builder_ListItem(BuilderHandle* handle) {
    if (gBuilder.listDepth <= 0) return;
    Builder_LineBreak(handle);
    BuilderList* list = innermost_list();
    if (!list) return;
    if (list->counter != 0) new_element(ELE_ENDITEM);
    list->counter++;
    switch (list->element) {
    case HTML_OL: {
        // The counter as "%ld" writes it, without the formatter's cost on every item.
        char number[24];
        char* at = number + sizeof number;
        *--at = '\0';
        long value = list->counter;
        unsigned long rest = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            *--at = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0) *--at = '-';
        Builder_PutString(handle, at);
        gBuilder.markerPending = 1;
        break;
    }
    case HTML_UL:
        Builder_PutCharacter(handle, 0x95);
        gBuilder.markerPending = 1;
        break;
    case BUILDER_DL_LIST:
        gBuilder.markerPending = 1;
        break;
    default:
        break;
    }
    new_element(ELE_BEGINITEM);
    gBuilder.atLineStart = 1;
}

void Builder_EndList(BuilderHandle* handle) {
    if (gBuilder.listDepth <= 0) return;
    BuilderList* list = innermost_list();
    if (list && list->counter != 0) {
        new_element(ELE_ENDITEM);
        gBuilder.markerPending = 0;
    }
    Builder_LineBreak(handle);
    new_element(ELE_ENDLIST);
    gBuilder.listDepth--;
}

void Builder_BeginDefinitionList(BuilderHandle* handle) {
    Builder_BeginList(handle, BUILDER_DL_LIST);
    gBuilder.definitionDataOpen = 0;
}

void Builder_EndDefinitionList(BuilderHandle* handle) {
    close_definition_data();
    Builder_EndList(handle);
}

void Builder_DefinitionTerm(BuilderHandle* handle) {
    Builder_LineBreak(handle);
    close_definition_data();
}

void Builder_DefinitionData(BuilderHandle* handle) {
    Builder_LineBreak(handle);
    if (gBuilder.definitionDataOpen) return;
    new_element(ELE_INDENT);
    gBuilder.definitionDataOpen = 1;
}
