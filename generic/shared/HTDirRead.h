// The head and the entries of a directory page, written to a structured stream (the FTP
// listing uses them).
#ifndef HTDIRREAD_H
#define HTDIRREAD_H

#include "HTAnchor.h"
#include "HTStream.h"

// TITLE and H1 from the last segment of the anchor's path, and a link up to its parent.
void DirRead(HTTagStream* target, const HTDocumentAnchor* anchor);
// One link "directory/entry" (the entry escaped) with the entry's text as it came.
void DirRead_entry(HTTagStream* target, const char* directory, const char* entry);

#endif
