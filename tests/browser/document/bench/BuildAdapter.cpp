// Elements to builder calls, the few that a benchmark page and a dump need.
#include "BuildAdapter.h"

#include <new>

#include "Document.h"
#include "SGML.h"
#include "StyleSheet.h"

namespace {

// Translates a structured stream's callbacks into builder calls on a single document.
// BuildAdapter_New begins the document and keeps its handle; begin and end map element numbers to
// calls, while strings and blocks pass through put_char one byte at a time. finish ends the
// document and abort_ aborts it, and both delete the adapter, so the stream must not be used after
// either.
struct Adapter {
    const HTTagStreamClass* isa;
    BuilderHandle* builder;
};

Adapter* self(HTTagStream* s) { return reinterpret_cast<Adapter*>(s); }

// Null stands both for an absent attribute and for one given without a value.
const char* value(const int* present, const char** values, int index) { return present[index] ? values[index] : nullptr; }

void finish(HTTagStream* s) {
    Builder_EndDocument(self(s)->builder);
    delete self(s);
}

void abort_(HTTagStream* s, const char*) {
    Builder_AbortDocument(self(s)->builder);
    delete self(s);
}

int put_char(HTTagStream* s, char c) {
    // The cast keeps bytes above 127 positive: 0xE9 goes on as 233, where a signed char would give
    // -23.
    Builder_PutCharacter(self(s)->builder, static_cast<unsigned char>(c));
    return 1;
}

int put_string(HTTagStream* s, const char* text) {
    // A null text counts as empty.
    for (const char* t = text; t && *t; t++) put_char(s, *t);
    return 1;
}

int put_block(HTTagStream* s, const char* bytes, int32_t length) {
    for (int32_t i = 0; i < length; i++) put_char(s, bytes[i]);
    return 1;
}

void begin(HTTagStream* s, int element, const int* present, const char** values) {
    BuilderHandle* b = self(s)->builder;
    switch (element) {
    case HTML_H1: case HTML_H2: case HTML_H3: case HTML_H4: case HTML_H5: case HTML_H6: case HTML_H7:
        // Needs the heading elements and their styles numbered consecutively in the same order:
        // HTML_H3 gives STYLE_H1 + 2.
        Builder_SetStyle(b, STYLE_H1 + element - HTML_H1);
        break;
    case HTML_PRE: Builder_SetStyle(b, STYLE_PRE); break;
    case HTML_XMP: Builder_SetStyle(b, STYLE_XMP); break;
    case HTML_LISTING: Builder_SetStyle(b, STYLE_LISTING); break;
    // end has no case for this element, so the style holds until another element sets one.
    case HTML_PLAINTEXT: Builder_SetStyle(b, STYLE_PLAINTEXT); break;
    case HTML_ADDRESS: Builder_SetStyle(b, STYLE_ADDRESS); break;
    case HTML_BLOCKQUOTE: Builder_SetStyle(b, STYLE_BLOCKQUOTE); break;
    case HTML_P: Builder_Paragraph(b); break;
    case HTML_BR: Builder_LineBreak(b); break;
    case HTML_HR: Builder_HorizontalRule(b); break;
    case HTML_A:
        Builder_BeginAnchor(b, value(present, values, HTML_A_HREF), value(present, values, HTML_A_NAME));
        break;
    case HTML_IMG:
        // An image without SRC adds nothing, not even its ALT text. ISMAP is passed as its
        // presence flag, since its value does not matter.
        if (present[HTML_IMG_SRC])
            Builder_AddImage(b, values[HTML_IMG_SRC], value(present, values, HTML_IMG_ALIGN), present[HTML_IMG_ISMAP],
                             value(present, values, HTML_IMG_USEMAP), value(present, values, HTML_IMG_ALT));
        break;
    // Four kinds of list share this call, so the element number goes along to tell them apart.
    case HTML_UL: case HTML_OL: case HTML_DIR: case HTML_MENU: Builder_BeginList(b, element); break;
    case HTML_LI: Builder_ListItem(b); break;
    case HTML_DL: Builder_BeginDefinitionList(b); break;
    case HTML_DT: Builder_DefinitionTerm(b); break;
    case HTML_DD: Builder_DefinitionData(b); break;
    case HTML_B: case HTML_STRONG: Builder_BoldOn(b); break;
    case HTML_I: case HTML_EM: Builder_ItalicOn(b); break;
    case HTML_TT: case HTML_CODE: Builder_FixedOn(b); break;
    case HTML_U: Builder_UnderlineOn(b); break;
    // Other elements are ignored, but the text inside them still reaches the document through
    // put_char.
    default: break;
    }
}

void end(HTTagStream* s, int element) {
    BuilderHandle* b = self(s)->builder;
    switch (element) {
    case HTML_H1: case HTML_H2: case HTML_H3: case HTML_H4: case HTML_H5: case HTML_H6: case HTML_H7:
    case HTML_PRE: case HTML_XMP: case HTML_LISTING: case HTML_ADDRESS: case HTML_BLOCKQUOTE:
        // Goes back to the normal style, not to the one before: after a heading inside a
        // BLOCKQUOTE, the text that follows is normal.
        Builder_SetStyle(b, STYLE_NORMAL);
        break;
    case HTML_A: Builder_EndAnchor(b); break;
    case HTML_UL: case HTML_OL: case HTML_DIR: case HTML_MENU: Builder_EndList(b); break;
    case HTML_DL: Builder_EndDefinitionList(b); break;
    // Each switch turned on in begin needs its counterpart here, under the same element names.
    case HTML_B: case HTML_STRONG: Builder_BoldOff(b); break;
    case HTML_I: case HTML_EM: Builder_ItalicOff(b); break;
    case HTML_TT: case HTML_CODE: Builder_FixedOff(b); break;
    case HTML_U: Builder_UnderlineOff(b); break;
    default: break;
    }
}

void entity(HTTagStream* s, int number) {
    // The range check protects the table lookup; a number outside it adds no text.
    if (number >= 0 && number < HTML_ENTITIES) Builder_PutString(self(s)->builder, gEntityText[number]);
}

const HTTagStreamClass kClass = {"BuildAdapter", finish, abort_, put_char, put_string, put_block, begin, end, entity};

}  // namespace

HTTagStream* BuildAdapter_New(void) {
    // Allocated before the document begins, so a failure here returns null with no document left
    // open.
    Adapter* a = new (std::nothrow) Adapter{&kClass, nullptr};
    if (!a) return nullptr;
    a->builder = Builder_BeginDocument(nullptr, nullptr);
    return reinterpret_cast<HTTagStream*>(a);
}
