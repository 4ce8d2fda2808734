// The HTML object: the structured stream that the SGML parser drives when a page is
// shown, turning elements, entities and text into builder, form and map calls; and
// the HTML converters.
#ifndef HTML_H
#define HTML_H

#include <stdint.h>

#include "Document.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTChunk.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoadError.h"
#include "generic/shared/HTStream.h"
#include "SGML.h"

enum { HTML_BASE_SIZE = 1028, HTML_STACK_DEPTH = 64 };

typedef struct HTMLStackEntry {
    int style;
    int element;                    // -1 for the base entry
} HTMLStackEntry;

typedef struct HTMLObject {
    const HTTagStreamClass* isa;    // "text/html"
    HTDocumentAnchor* anchor;       // the document; receives the title
    char base[HTML_BASE_SIZE];
    BuilderHandle* builder;         // none until the document is begun
    HTDataStream* sink;             // may be none
    HTDataStreamClass sinkClass;
    HTChunk* title;
    const DtdTable* dtd;
    int stylePending;               // 1 at creation
    int currentStyle;
    HTMLStackEntry stack[HTML_STACK_DEPTH];
    int top;
    int overflow;                   // open elements beyond the stack, counted only
} HTMLObject;

// The converter: an HTML object for text/plain and www/present, else an HTML
// generator over the stream to the request's output; none after message 41.
HTTagStream* HTML_new(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                      HTDataStream* sink);
// SGML_new over gHtmlDtd and HTML_new; the two are the same code.
HTDataStream* HTML_toPresent(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                             HTDataStream* sink);
HTDataStream* HTML_toPlain(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                           HTDataStream* sink);
// Puts HTML_toPresent, HTML_toPlain, PlainToHTML, HTPlain_new and the image streams
// GIF_new and XBM_new into the load manager's converter slots of those names.
void HTML_InstallConverters(void);
// Begins A on any structured stream: NAME present when a name is given, HREF when
// an address is.
void HTML_StartAnchor(HTTagStream* target, const char* name, const char* href);

#endif
