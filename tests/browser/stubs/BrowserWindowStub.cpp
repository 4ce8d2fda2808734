// Stand-in for the browser windows and navigation (the document life is built).
#include <string>

#include "browser/shell/include/BrowserWindow.h"
#include "StubLog.h"

// Calls to open windows, navigate and keep history are written to the stub log with their
// arguments and otherwise change nothing, so document code can be tested without a browser window.
// Functions with a result answer null, 0 or -1. Two answers can be steered through gStubControl:
// its loadURL hook takes over BrowserWindow_LoadURL, and its visitedLinks decide which links count
// as visited. Both window pointers start null and are not set here, so a test that needs a current
// window has to supply one.
BrowserWindow* gWindowList = nullptr;
BrowserWindow* gCurrentWindow = nullptr;

// The null sends the caller down its path for a window that could not be made.
BrowserWindow* BrowserWindow_New(int kind) {
    StubCall("BrowserWindow_New").arg(kind);
    return nullptr;
}

int BrowserWindow_OpenNew(const char* address) {
    StubCall("BrowserWindow_OpenNew").arg(address);
    return -1;
}

void BrowserWindow_Open(const char* address) { StubCall("BrowserWindow_Open").arg(address); }

int BrowserWindow_LoadURL(BrowserWindow* window, const char* address, int addToHistory, int post, int reload,
                          int reloadImages) {
    // Logged before the hook is asked, so the call appears in the log whether or not a test
    // answers it.
    StubCall("BrowserWindow_LoadURL").arg(window).arg(address).arg(addToHistory).arg(post).arg(reload).arg(reloadImages);
    // The hook gets the same arguments and its result is passed on unchanged. Without a hook the
    // answer is -1.
    if (gStubControl.loadURL) return gStubControl.loadURL(window, address, addToHistory, post, reload, reloadImages);
    return -1;
}

void BrowserWindow_Load(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target, int addToHistory,
                        int post, int reload, int reloadImages) {
    StubCall("BrowserWindow_Load").arg(window).arg(document).arg(target).arg(addToHistory).arg(post).arg(reload)
        .arg(reloadImages);
}

void BrowserWindow_Fetch(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target, int addToHistory,
                         int post, int reload, int reloadImages) {
    StubCall("BrowserWindow_Fetch").arg(window).arg(document).arg(target).arg(addToHistory).arg(post).arg(reload)
        .arg(reloadImages);
}

void BrowserWindow_ShowSameDocument(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                                    int reloadImages) {
    StubCall("BrowserWindow_ShowSameDocument").arg(window).arg(document).arg(target).arg(reloadImages);
}

void BrowserWindow_ShowCachedDocument(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                                      int32_t cacheIndex, int reloadImages, int addToHistory) {
    StubCall("BrowserWindow_ShowCachedDocument").arg(window).arg(document).arg(target).arg(cacheIndex)
        .arg(reloadImages).arg(addToHistory);
}

int BrowserWindow_PushHistory(BrowserWindow* window, const char* address) {
    StubCall("BrowserWindow_PushHistory").arg(window).arg(address);
    return 0;
}

int BrowserWindow_Download(const char* address) {
    StubCall("BrowserWindow_Download").arg(address);
    return -1;
}

int Plan_close(BrowserWindow* window) {
    StubCall("Plan_close").arg(window);
    return 0;
}

int BrowserWindow_CloseAll(void) {
    StubCall("BrowserWindow_CloseAll");
    return 0;
}

void BrowserWindow_Unlink(BrowserWindow* window) { StubCall("BrowserWindow_Unlink").arg(window); }

void BrowserWindow_SetTitle(BrowserWindow* window, const char* text) {
    StubCall("BrowserWindow_SetTitle").arg(window).arg(text);
}

void BrowserWindow_CacheDocument(BrowserWindow* window, const char* address, Document* document) {
    StubCall("BrowserWindow_CacheDocument").arg(window).arg(address).arg(document);
}

void BrowserWindow_FreeDocumentCache(BrowserWindow* window) {
    StubCall("BrowserWindow_FreeDocumentCache").arg(window);
}

int Document_HasMissingImages(const Document* document) {
    StubCall("Document_HasMissingImages").arg(document);
    return 0;
}

int32_t Document_FindNamedAnchor(const Document* document, const char* name) {
    StubCall("Document_FindNamedAnchor").arg(document).arg(name);
    return 0;
}

int Document_IsLinkVisited(const Document* document, const Element* element) {
    StubCall("Document_IsLinkVisited").arg(document).arg(element);
    // A link without a usable href counts as unvisited. The span must lie within the used part of
    // the pool: with poolUsed 20, offset 15 and length 5 end exactly at 20 and pass, while length
    // 6 does not.
    if (!document || !element || !document->pool || element->hrefOffset < 0 ||
        element->hrefOffset + element->hrefLength > document->poolUsed)
        return 0;
    // The length comes from the element, so the text needs no terminator in the pool.
    std::string href(document->pool + element->hrefOffset, element->hrefLength);
    for (const std::string& visited : gStubControl.visitedLinks) {
        // An exact comparison with the href as the document spells it. Relative links are not
        // resolved, so visitedLinks must hold the same spelling.
        if (visited == href) return 1;
    }
    return 0;
}

// The address is logged and left unchanged in the caller's buffer.
void URL_FixUp(char* address) { StubCall("URL_FixUp").arg(address); }
