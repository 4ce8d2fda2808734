// Browser windows: the state of one document window apart from its screen window,
// its requests, history and document cache, the navigation path through the load
// manager, and the life of the documents it shows.
#ifndef BROWSERWINDOW_H
#define BROWSERWINDOW_H

#include <stdint.h>

#include "browser/document/include/Document.h"
#include "generic/shared/HashTable.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTList.h"
#include "generic/shared/HTLoad.h"
#include "platform/wintypes/PlatformTypes.h"
#include "PrefsPaths.h"   // Path_ToURLPath

struct MenuDescriptor;

enum {
    BROWSER_DOCUMENT_WINDOW = 1,    // the only kind that is made
    BROWSER_ALIVE = 0x818DD520,
    BROWSER_CLOSED = 0x1AD7CA,
    BROWSER_ADDRESS_MAX = 1023
};

typedef struct BrowserWindow {
    int16_t kind;
    int32_t scrollX;
    int32_t scrollY;
    uint32_t validity;
    int32_t selecting;                  // the mouse is captured for a selection
    HWND window;                        // the MDI child
    HDC dc;                             // painting and layout measure with it
    struct MenuDescriptor* menus;
    HTLoadRequest* presentRequest;      // "www/present"
    HTLoadRequest* imageRequest;        // "www/inline_image"
    HTLoadRequest* postRequest;
    HTList* history;                    // owned address copies, newest first
    int32_t historyIndex;
    int32_t loading;
    HashTable documentCache;            // address -> Document, least recently shown first
    Document* currentDocument;
    struct BrowserWindow* next;
} BrowserWindow;

extern BrowserWindow* gWindowList;
extern BrowserWindow* gCurrentWindow;

BrowserWindow* BrowserWindow_New(int kind);
int BrowserWindow_OpenNew(const char* address);
void BrowserWindow_Open(const char* address);
int BrowserWindow_LoadURL(BrowserWindow* window, const char* address, int addToHistory, int post, int reload,
                          int reloadImages);
void BrowserWindow_Load(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target, int addToHistory,
                        int post, int reload, int reloadImages);
void BrowserWindow_Fetch(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                         int addToHistory, int post, int reload, int reloadImages);
void BrowserWindow_ShowSameDocument(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                                    int reloadImages);
void BrowserWindow_ShowCachedDocument(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                                      int32_t cacheIndex, int reloadImages, int addToHistory);
int BrowserWindow_PushHistory(BrowserWindow* window, const char* address);
// The document window's history commands: -1 when not allowed or nothing is shown after.
int BrowserWindow_Back(BrowserWindow* window);
int BrowserWindow_Forward(BrowserWindow* window);
int BrowserWindow_Reload(BrowserWindow* window);
// The home page, else the fallback page when that is another.
int BrowserWindow_Home(BrowserWindow* window);
int BrowserWindow_Download(const char* address);
int Plan_close(BrowserWindow* window);
int BrowserWindow_CloseAll(void);
void BrowserWindow_Unlink(BrowserWindow* window);
void BrowserWindow_SetTitle(BrowserWindow* window, const char* text);
void BrowserWindow_CacheDocument(BrowserWindow* window, const char* address, Document* document);
void BrowserWindow_FreeDocumentCache(BrowserWindow* window);

// None when memory runs out. A window of none keeps the document out of every cache.
Document* Document_new(BrowserWindow* window, const char* address, HTDocumentAnchor* anchor,
                       ByteBuffer* source);
// Frees what the document holds and zeroes it; the caller frees the record.
void Document_Free(BrowserWindow* window, Document* document);
void Document_Attach(Document* document, BrowserWindow* window);
void Document_Detach(Document* document, BrowserWindow* window);
int Document_HasMissingImages(const Document* document);
int32_t Document_FindNamedAnchor(const Document* document, const char* name);
int Document_IsLinkVisited(const Document* document, const Element* element);

void URL_FixUp(char* address);

#endif
