// A document's element chain as text, for tests and tools: one line per element in
// display order, as built,
//   <index> <TYPE> s<style> f<font bits> <flags> v<space> a<alignment> "<text>"
// then href="...", name="...", image="<address>" and map when the element has them.
// Flags are letters (V visited, L link, N named, I ismap, U usemap) or "-"; texts
// are quoted with \" \\ \r \n \t and \xHH for other bytes outside 32-126.
#ifndef DOCUMENTDUMP_H
#define DOCUMENTDUMP_H

#include "Document.h"
#include "generic/shared/ByteBuffer.h"

// A new buffer (the caller deletes it), or none when memory runs out.
ByteBuffer* Document_Dump(const Document* document);
// The chain as laid out, one line per element,
//   <index> <TYPE> <left>,<top>,<right>,<bottom> b<baseline> a<alignment> "<text>"
// then "width <w> height <h>"; a new buffer as above.
ByteBuffer* Document_DumpLayout(const Document* document);
// The name of an element type ("TEXT", "IMAGE", ...), "?" for other values.
const char* Document_TypeName(int type);

#endif
