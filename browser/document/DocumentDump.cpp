// The element chain of a document as lines of text, as built or as laid out.
#include "DocumentDump.h"

#include <stdio.h>
#include <string.h>

#include "Image.h"

namespace {

// Turns a document's element chain into readable lines, one line per element, for looking at
// either the built content or the laid-out boxes. Both dumps start at element 0 and follow the
// `next` indexes, appending to a new ByteBuffer that is handed to the caller. Type numbers become
// names through a table indexed by type, and pool texts pass a range check before being quoted. A
// null document gives an empty buffer, while a null result means that no buffer could be made.
const char* const kTypeNames[] = {
    "?",        "TEXT",   "IMAGE",    "VSPACE",   "HR",      "NEWLINE",   "BEGINLIST", "ENDLIST",
    "?",        "EDIT",   "PASSWORD", "CHECKBOX", "RADIO",   "SUBMIT",    "RESET",     "COMBO",
    "LIST",     "TEXTAREA", "INDENT", "OUTDENT",  "BEGINFORM", "ENDFORM", "MULTILIST", "HIDDEN",
    "TAB",      "BEGINITEM", "ENDITEM", "FORMIMAGE",
};

void put(ByteBuffer* out, const char* text) { ByteBuffer_Append(out, text, static_cast<int32_t>(strlen(text))); }

void put_quoted(ByteBuffer* out, const char* bytes, int32_t length) {
    ByteBuffer_PutByte(out, '"');
    for (int32_t i = 0; i < length; i++) {
        // Unsigned, so that bytes from 128 up print as two hex digits instead of a sign-extended
        // negative number: byte 233 comes out as \xE9.
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        char escaped[8];
        switch (c) {
        case '"': put(out, "\\\""); break;
        case '\\': put(out, "\\\\"); break;
        case '\r': put(out, "\\r"); break;
        case '\n': put(out, "\\n"); break;
        case '\t': put(out, "\\t"); break;
        default:
            if (c < 32 || c > 126) {
                snprintf(escaped, sizeof escaped, "\\x%02X", c);
                put(out, escaped);
            } else {
                ByteBuffer_PutByte(out, c);
            }
        }
    }
    ByteBuffer_PutByte(out, '"');
}

// A text of the pool, or the empty text when its offsets do not lie in the pool.
void put_pool_text(ByteBuffer* out, const Document* d, int32_t offset, int32_t length) {
    // The last test subtracts instead of adding offset and length, which could overflow. With
    // poolUsed 100, offset 90 and length 20, 20 > 10 makes the text empty.
    if (offset < 0 || length < 0 || offset > d->poolUsed || length > d->poolUsed - offset) length = 0;
    put_quoted(out, length ? d->pool + offset : "", length);
}

}  // namespace

const char* Document_TypeName(int type) {
    // The bound follows the table's size, but a new element type still needs its name at the
    // position equal to its number.
    if (type < 0 || type >= static_cast<int>(sizeof kTypeNames / sizeof kTypeNames[0])) return "?";
    return kTypeNames[type];
}

ByteBuffer* Document_Dump(const Document* d) {
    ByteBuffer* out = ByteBuffer_New();
    if (!out || !d) return out;
    int32_t steps = d->elementCount;
    // The step count ends the walk even if the chain loops: three elements linked 0, 1, 0 give
    // three lines. An index outside the array ends it too.
    for (int32_t i = d->elementCount > 0 ? 0 : -1; i >= 0 && i < d->elementCount && steps-- > 0; i = d->elements[i].next) {
        const Element& e = d->elements[i];
        char flags[8] = "";
        const struct {
            uint32_t bit;
            char letter;
        } letters[] = {{ELEFLAG_VISITED, 'V'}, {ELEFLAG_LINK, 'L'}, {ELEFLAG_NAMED, 'N'}, {ELEFLAG_ISMAP, 'I'},
                       {ELEFLAG_USEMAP, 'U'}};
        size_t n = 0;
        for (const auto& l : letters) {
            if (e.flags & l.bit) flags[n++] = l.letter;
        }
        // A dash stands for no flags, so the field is not left empty in the line.
        if (!n) flags[n++] = '-';
        flags[n] = '\0';
        char head[128];
        snprintf(head, sizeof head, "%ld %s s%u f%u %s v%u a%u ", static_cast<long>(i), Document_TypeName(e.type),
                 e.style, e.fontBits, flags, e.verticalSpace, e.verticalAlignment);
        put(out, head);
        put_pool_text(out, d, e.textOffset, e.textLength);
        if (e.flags & ELEFLAG_LINK) {
            put(out, " href=");
            put_pool_text(out, d, e.hrefOffset, e.hrefLength);
        }
        if (e.flags & ELEFLAG_NAMED) {
            put(out, " name=");
            put_pool_text(out, d, e.nameOffset, e.nameLength);
        }
        if (e.image) {
            put(out, " image=");
            // The length is bounded by the array size, so an address that fills its array without
            // a terminator is not read past its end.
            put_quoted(out, e.image->address, static_cast<int32_t>(strnlen(e.image->address, IMAGE_ADDRESS_SIZE)));
        }
        if (e.map) put(out, " map");
        ByteBuffer_PutByte(out, '\n');
    }
    return out;
}

// Walks the chain like Document_Dump, but prints each box as left, top, right, bottom and
// baseline. The closing line with the document's size is written even when there are no elements.
ByteBuffer* Document_DumpLayout(const Document* d) {
    ByteBuffer* out = ByteBuffer_New();
    if (!out || !d) return out;
    int32_t steps = d->elementCount;
    for (int32_t i = d->elementCount > 0 ? 0 : -1; i >= 0 && i < d->elementCount && steps-- > 0; i = d->elements[i].next) {
        const Element& e = d->elements[i];
        char head[160];
        snprintf(head, sizeof head, "%ld %s %ld,%ld,%ld,%ld b%ld a%u ", static_cast<long>(i), Document_TypeName(e.type),
                 static_cast<long>(e.left), static_cast<long>(e.top), static_cast<long>(e.right),
                 static_cast<long>(e.bottom), static_cast<long>(e.baseline), e.verticalAlignment);
        put(out, head);
        put_pool_text(out, d, e.textOffset, e.textLength);
        ByteBuffer_PutByte(out, '\n');
    }
    char tail[64];
    snprintf(tail, sizeof tail, "width %ld height %ld\n", static_cast<long>(d->width), static_cast<long>(d->height));
    put(out, tail);
    return out;
}
