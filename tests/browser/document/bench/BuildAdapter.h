// A stand-in for the HTML object until it is built: a structured stream that turns
// the parser's elements, entities and text into plain builder calls, so that the
// benchmark and docdump can build documents. The HTML object takes its place.
#ifndef BUILDADAPTER_H
#define BUILDADAPTER_H

#include "HTStream.h"

// Begins a document (for gLoadingWindow, none in the tools); its finish ends it and
// leaves it in gLoadedDocument, its abort drops it.
HTTagStream* BuildAdapter_New(void);

#endif
