// Anchors: one document anchor per address and one fragment anchor per "#" part of
// it, found through a hashed registry and kept until the program ends.
#ifndef HTANCHOR_H
#define HTANCHOR_H

#include <stdint.h>

#include "HTList.h"

struct HTSchemeHandler;
typedef struct HTDocumentAnchor HTDocumentAnchor;

// What both kinds begin with; a document anchor is its own parent.
typedef struct HTAnchor {
    HTDocumentAnchor* parent;
} HTAnchor;

struct HTDocumentAnchor {
    HTAnchor anchor;
    HTList* fragments;                 // of HTFragmentAnchor, made with the first one
    char* address;                     // without fragment; the new one after a move
    char* title;                       // or none
    struct HTSchemeHandler* scheme;    // set when the anchor is resolved
    char* physical;                    // what is fetched (with a proxy prefix), or none
    uint32_t key;                      // hash of the address as compared; kept by HTAnchor_setAddress
};

typedef struct HTFragmentAnchor {
    HTAnchor anchor;
    char* tag;                         // the part after "#"
} HTFragmentAnchor;

enum {
    ANCHOR_BUCKETS = 101,
    ANCHOR_DOCUMENTS_FIRST = 256,      // first sizes of the arrays that record every
    ANCHOR_FRAGMENTS_FIRST = 1024      // anchor for HTAnchor_freeAll; they double
};

void HTAnchor_init(void);
// The anchor of an address, made when absent: a fragment anchor when the address has
// a non-empty "#" part. Scheme and host compare without case, the rest exactly. None
// for none, or when memory runs out.
HTAnchor* HTAnchor_forAddress(const char* address);
HTFragmentAnchor* HTAnchor_fragmentFor(HTDocumentAnchor* parent, const char* tag);
HTDocumentAnchor* HTAnchor_document(const HTAnchor* anchor);
// The fragment anchor behind an anchor, or none for a document anchor.
HTFragmentAnchor* HTAnchor_asFragment(HTAnchor* anchor);
HTAnchor* HTAnchor_ofDocument(HTDocumentAnchor* document);
HTAnchor* HTAnchor_ofFragment(HTFragmentAnchor* fragment);
// A new text: "%s#%s" for a fragment anchor with a tag, else the address.
char* HTAnchor_fullAddress(const HTAnchor* anchor);
const char* HTAnchor_title(const HTDocumentAnchor* anchor);
// White space at both ends goes, TAB, LF, FF and CR inside become blanks.
void HTAnchor_setTitle(HTDocumentAnchor* anchor, const char* title);
struct HTSchemeHandler* HTAnchor_scheme(const HTDocumentAnchor* anchor);
void HTAnchor_setScheme(HTDocumentAnchor* anchor, struct HTSchemeHandler* handler);
// Gives a document anchor a new address (a move) without filing it anew.
void HTAnchor_setAddress(HTDocumentAnchor* anchor, const char* address);
const char* HTAnchor_physical(const HTDocumentAnchor* anchor);
void HTAnchor_setPhysical(HTDocumentAnchor* anchor, const char* physical);
// Equal ignoring the case of letters; none equals only none.
int HTAnchor_sameText(const char* a, const char* b);
// Frees every anchor; the registry starts afresh on the next lookup.
void HTAnchor_freeAll(void);

#endif
