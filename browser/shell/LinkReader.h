// What the hotlist's and the global history's readers share: their records have the
// same fields (class, DTD, in-anchor, href, title, base), so one template serves both
// for making the record, freeing it, passing text on character by character and
// reading the file of the configuration directory through the load manager.
#ifndef LINKREADER_H
#define LINKREADER_H

#include <string.h>

#include "browser/document/include/SGML.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTOutOfMemory.h"
#include "generic/shared/HTStream.h"
#include "generic/shared/HTString.h"

// Loads the named file of the configuration directory with the output format; a path or
// an address that does not fit counts as no file.
void LinkReader_LoadConfigFile(const char* name, const char* outputFormat);

template <class Record>
Record* LinkReader_record(HTTagStream* s) {
    return reinterpret_cast<Record*>(s);
}

template <class Record>
void LinkReader_free(HTTagStream* s) {
    HT_Free(LinkReader_record<Record>(s)->base);
    HT_Free(LinkReader_record<Record>(s));
}

template <class Record>
void LinkReader_abort(HTTagStream* s, const char*) {
    LinkReader_free<Record>(s);
}

// The parser hands runs of text over whole, and entities by number: each character
// goes through the reader's putChar.
template <class Record>
int LinkReader_putBlock(HTTagStream* s, const char* bytes, int32_t length) {
    for (int32_t i = 0; bytes && i < length; i++) s->isa->putChar(s, bytes[i]);
    return 1;
}

template <class Record>
int LinkReader_putString(HTTagStream* s, const char* text) {
    return text ? LinkReader_putBlock<Record>(s, text, static_cast<int32_t>(strlen(text))) : 1;
}

template <class Record>
void LinkReader_putEntity(HTTagStream* s, int entity) {
    if (entity >= 0 && entity < HTML_ENTITIES && gEntityText[entity]) LinkReader_putString<Record>(s, gEntityText[entity]);
}

// The SGML parser over the HTML DTD feeding a new zeroed record whose base is the
// request anchor's address.
template <class Record>
HTDataStream* LinkReader_new(HTLoadRequest* request, const HTTagStreamClass* isa, const char* source,
                             const char* routine) {
    const char* base = request && request->anchor && request->anchor->address ? request->anchor->address : "";
    Record* r = static_cast<Record*>(HT_Calloc(1, sizeof(Record)));
    if (!r || !HTSACopy(&r->base, base)) {
        HT_Free(r);
        ERR_OutOfMemory(source, routine);
        return nullptr;
    }
    r->isa = isa;
    r->dtd = &gHtmlDtd;
    HTTagStream* target = reinterpret_cast<HTTagStream*>(r);
    HTDataStream* parser = SGML_new(&gHtmlDtd, target);
    if (!parser) LinkReader_free<Record>(target);
    return parser;
}

#endif
