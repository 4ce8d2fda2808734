// Three small streams: the HTML generator that writes what it is given back out as
// HTML text, PlainToHTML that wraps plain text in HTML, BODY and PRE, and the
// plain-text presenter that shows a plain body as a document in the Pre style.
#ifndef HTMLGEN_H
#define HTMLGEN_H

#include <stdint.h>

#include "Document.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTStream.h"
#include "SGML.h"

enum { HTMLGEN_LINE = 80 };

// The first field is the class: a tag-stream class "text/html", or the plain class
// "plaintexttoHTML" of PlainToHTML.
typedef struct HTMLGeneratorObject {
    const void* isa;
    HTDataStream* target;
    HTDataStreamClass targetClass;
    const DtdTable* dtd;
    char line[HTMLGEN_LINE];
    int position;
    int breakPosition;              // -1 none
    int cleanness;                  // 0 none, 1 a blank, 2-5 after , ; : .
    int dropBreak;
    int preformatted;
    int literal;                    // inside XMP, LISTING or PLAINTEXT: text is not escaped
    int inValue;                    // writing a quoted value: no break candidates
} HTMLGeneratorObject;

typedef struct PlainTextObject {
    const HTDataStreamClass* isa;   // "PlainText"
    int32_t contentLength;
    int32_t received;
    BuilderHandle* builder;
} PlainTextObject;

HTTagStream* HTMLGenerator(HTDataStream* target);
HTDataStream* PlainToHTML(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink);
HTDataStream* HTPlain_new(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink);

#endif
