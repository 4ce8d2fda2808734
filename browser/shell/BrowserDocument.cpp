// The life of a document: made for a load and filed in its window's cache, attached
// to and detached from the windows that show it, freed with what it holds.
#include <string.h>

#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/StyleSheet.h"
#include "BrowserWindow.h"
#include "ControlWindow.h"
#include "DocWin.h"
#include "generic/shared/HashTable.h"
#include "generic/shared/HTAlloc.h"
#include "Preferences.h"

// Builds a document, ties it to a window while it is shown, and releases what it holds.
// Document_new files the new document in the window's cache, so a null address or window leaves it
// owned by the caller. Attach and Detach work as a pair: they keep the windowsShowing count that
// protects a shown page from eviction, and carry the scroll position between window and document.
// Document_Free empties the record but leaves the record itself to its caller.
Document* Document_new(BrowserWindow* window, const char* address, HTDocumentAnchor* anchor, ByteBuffer* source) {
    Document* d = static_cast<Document*>(HT_Calloc(1, sizeof(Document)));
    if (!d) return nullptr;
    d->pool = static_cast<char*>(HT_Calloc(DOCUMENT_POOL_INITIAL, 1));
    d->elements = static_cast<Element*>(HT_Calloc(DOCUMENT_ELEMENTS_INITIAL, sizeof(Element)));
    if (!d->pool || !d->elements) {
        HT_Free(d->pool);
        HT_Free(d->elements);
        HT_Free(d);
        return nullptr;
    }
    // A document of no window (a tool's) is kept out of every cache.
    if (window) BrowserWindow_CacheDocument(window, address, d);
    d->anchor = anchor;
    d->source = source;
    d->poolCapacity = DOCUMENT_POOL_INITIAL;
    d->poolUsed = 0;
    d->elementCapacity = DOCUMENT_ELEMENTS_INITIAL;
    d->elementCount = 0;
    d->lastElement = -1;
    d->elements[0].next = -1;
    d->firstPainted = 0;
    d->nextControlId = DOCUMENT_FIRST_CONTROL_ID;
    d->styleSheet = StyleSheet_Find(gPrefs.defaultStyleSheet);
    d->selStartElement = d->selStartOffset = -1;
    d->selEndElement = d->selEndOffset = -1;
    d->selForward = 1;
    d->scrollUnitY = 1;
    return d;
}

void Document_Free(BrowserWindow*, Document* document) {
    if (!document) return;
    HT_Free(document->pool);
    Element* elements = document->elements;
    // The chain visits each element once; the count bounds the walk all the same.
    int32_t steps = document->elementCount;
    // An empty document starts the walk at -1, so elements[0] is not read.
    for (int32_t i = document->elementCount > 0 ? 0 : -1; i >= 0 && i < document->elementCount && steps-- > 0;
         i = elements[i].next) {
        Element& e = elements[i];
        if (e.type == ELE_IMAGE || e.type == ELE_FORMIMAGE) {
            // Images and maps are shared, so only this document's reference is given up here; the
            // image itself stays.
            if (e.image) e.image->references--;
            if (e.map) e.map->references--;
        }
        if (FormControl* control = e.control) {
            ControlWindow_Destroy(control->window);
            Hash_Delete(control->options);
            HT_Free(control->positions);
            HT_Free(control);
        }
    }
    HT_Free(elements);
    ByteBuffer_Delete(document->source);
    // The zeroed record has no pool, elements or source left to be freed twice. The caller still
    // frees the record.
    memset(document, 0, sizeof *document);
}

void Document_Attach(Document* document, BrowserWindow* window) {
    if (!document || !window) return;
    document->windowsShowing++;
    window->currentDocument = document;
    window->scrollX = document->savedScrollX;
    window->scrollY = document->savedScrollY;
    Form_ShowControls(document, 1);
}

void Document_Detach(Document* document, BrowserWindow* window) {
    if (!document || !window) return;
    // Plan_close clears the window handle before it detaches, so a closing window skips the
    // control and layout calls but still saves its scroll position.
    if (window->window) {
        Form_ShowControls(document, 0);
        // BrowserWindow_ShowCachedDocument compares this rectangle with the window's later one to
        // decide whether the page needs a new layout.
        DocWin_GetLayoutRect(window, &document->savedClient);
    }
    document->savedScrollX = window->scrollX;
    document->savedScrollY = window->scrollY;
    document->windowsShowing--;
    window->currentDocument = nullptr;
}
