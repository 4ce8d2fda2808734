// The plain-text presenter: a text/plain body shown as a document in the Pre style,
// with the busy pump's progress and stop.
#include "HTMLGen.h"

#include <string.h>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "StyleSheet.h"

namespace {

// Feeds a text stream to a document builder without reading any markup in it. HTPlain_new opens
// the document and sets its style before the first character comes; the put functions pass text
// on, count it and end in progress, whose result they return. Either finish or abort_ ends the
// document and frees the stream object, so nothing may be put after them.
const char kSource[] = "generic/shared/HTMLGEN";

PlainTextObject* plain(HTDataStream* s) { return reinterpret_cast<PlainTextObject*>(s); }

// Progress after each put; the pump's abort stops the transfer.
int progress(PlainTextObject* p) {
    // With no content length the meter gets -1 in place of a count. Once gInterrupted is set the
    // meter is left alone and each later put returns 0, though its text has still gone to the
    // builder.
    if (!gInterrupted && Progress_Update(p->contentLength ? p->received : -1)) gInterrupted = 1;
    return gInterrupted ? 0 : 1;
}

int put_char(HTDataStream* s, char c) {
    PlainTextObject* p = plain(s);
    // The cast keeps bytes above 127 from turning negative where char is signed.
    Builder_PutCharacter(p->builder, static_cast<unsigned char>(c));
    p->received++;
    return progress(p);
}

int put_string(HTDataStream* s, const char* text) {
    PlainTextObject* p = plain(s);
    if (text) {
        p->received += static_cast<int32_t>(strlen(text));
        Builder_PutString(p->builder, text);
    }
    return progress(p);
}

int put_block(HTDataStream* s, const char* bytes, int32_t length) {
    PlainTextObject* p = plain(s);
    for (int32_t i = 0; i < length; i++) Builder_PutCharacter(p->builder, static_cast<unsigned char>(bytes[i]));
    if (length > 0) p->received += length;
    return progress(p);
}

void finish(HTDataStream* s) {
    Builder_EndDocument(plain(s)->builder);
    HT_Free(s);
}

void abort_(HTDataStream* s, const char*) {
    Builder_AbortDocument(plain(s)->builder);
    HT_Free(s);
}

const HTDataStreamClass kClass = {"PlainText", finish, abort_, put_char, put_string, put_block};

}  // namespace

HTDataStream* HTPlain_new(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink) {
    (void)command;
    (void)input;
    (void)output;
    PlainTextObject* p = static_cast<PlainTextObject*>(HT_Calloc(1, sizeof(PlainTextObject)));
    if (!p) {
        ERR_OutOfMemory(kSource, "HTPlain_new");
        return nullptr;
    }
    p->isa = &kClass;
    p->builder = Builder_BeginDocument(request ? request->anchor : nullptr, sink);
    p->contentLength = gContentLength;
    if (p->contentLength) Progress_SetRange(0, 100, p->contentLength);
    Builder_SetStyle(p->builder, STYLE_PRE);
    return reinterpret_cast<HTDataStream*>(p);
}
